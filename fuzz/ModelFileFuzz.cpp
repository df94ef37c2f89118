// The deform demo's model reader on any bytes. The first byte picks the format (OBJ, OFF or
// PLY), the rest is the file. Checks: nothing crashes or reads out of bounds; a model it
// accepts has finite positions, whole triangles and indexes below the vertex count; a file it
// refuses says why in one line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "ModelFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const formats[] = {"obj", "off", "ply"};
    const std::string format = formats[data[0] % 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string why;
    const auto model = deformdemo::parseModel(text, format, why);
    if (!model) {
        if (why.empty()) fuzzinput::fail("a refused file gives no reason");
        if (why.find('\n') != std::string::npos) fuzzinput::fail("a reason runs over one line");
        return 0;
    }
    if (model->triangles.empty() || model->triangles.size() % 3 != 0) fuzzinput::fail("not whole triangles");
    for (std::uint32_t index : model->triangles)
        if (index >= model->positions.size()) fuzzinput::fail("an index past the vertices");
    for (const platform::Vec3& p : model->positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) fuzzinput::fail("a position not finite");
    return 0;
}
