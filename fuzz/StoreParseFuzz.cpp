// The store file's parser on any bytes. The first byte chooses what the rest is: a whole file
// as read from disk (odd), or a body put under a matching header (even), which is how most
// inputs get past the checksum to the lines. Checks: nothing crashes or reads out of bounds,
// and whatever parses holds only valid keys and is written back byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "platform/store/StoreFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = (data[0] & 1) ? std::string(rest) : fuzzinput::withValidHeader(rest);

    platform::storeFormat::Entries entries;
    std::string why;
    if (!platform::storeFormat::parse(text, entries, why)) {
        if (why.empty()) fuzzinput::fail("a refused file gives no reason");
        if (!entries.empty()) fuzzinput::fail("a refused file left entries behind");
        return 0;
    }
    for (const auto& [key, value] : entries) {
        if (platform::storeFormat::keyProblem(key)) fuzzinput::fail("a loaded key is one the store refuses");
        (void)platform::storeFormat::renderValue(value);
    }
    if (platform::storeFormat::serialize(entries) != text)
        fuzzinput::fail("a loaded file is not written back as it was");
    return 0;
}
