// The demo's model files: what the loader reads, and one clear line for every kind of bad
// file, after which the demo goes on without the model.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoFixture.h"
#include "ModelFile.h"
#include "support/TestSupport.h"

namespace demotest {
namespace {

// One triangle in binary form: 36 bytes of coordinates, one count byte and 12 bytes of indexes
// after the text header. The numbers are copied as the host stores them, so the header's byte
// order holds on a little-endian host.
std::string binaryPly(bool truncate) {
    std::string s = "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
                    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n";
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    s.append(reinterpret_cast<const char*>(v), sizeof v);
    s.push_back(3);
    const int f[3] = {0, 1, 2};
    // Eight bytes are two of the three indexes, so the truncated file breaks off inside its only
    // face.
    s.append(reinterpret_cast<const char*>(f), truncate ? 8 : sizeof f);
    return s;
}

// `triangles` counts what is left after polygons are cut up, so a file with one quad expects 2.
TEST(ModelFile, ReadsObjOffAndPly) {
    struct Case {
        const char* format;
        std::string text;
        std::size_t vertices, triangles;
    };
    // Between them the texts use slashed OBJ corners, negative indexes counted back from the last
    // vertex, a carriage return, OFF counts on the header line, colours after a face and an extra
    // PLY vertex property. The parser has to step over what it does not keep.
    const Case cases[] = {
        {"obj", "# a quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1 4/4/1\n", 4, 2},
        {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\r\n", 3, 1},
        {"off", "OFF\n# comment\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2 255 0 0\n3 0 2 3\n", 4, 2},
        {"off", "OFF 3 1 0\n0 0 0 1 0 0 0 1 0\n3 0 1 2\n", 3, 1},
        {"ply",
         "ply\nformat ascii 1.0\ncomment x\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
         "property uchar red\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
         "0 0 0 9\n1 0 0 9\n1 1 0 9\n0 1 0 9\n4 0 1 2 3\n",
         4, 2},
        {"ply", binaryPly(false), 3, 1},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto model = deformdemo::parseModel(c.text, c.format, error);
        ASSERT_TRUE(model) << c.format << ": " << error;
        EXPECT_EQ(model->positions.size(), c.vertices) << c.format;
        // The index list is flat, three entries to a triangle: the quad's 2 triangles make 6
        // entries.
        EXPECT_EQ(model->triangles.size(), 3 * c.triangles) << c.format;
    }
    std::string error;
    // OBJ counts from 1 and the model from 0, so corners 1 2 3 4 become 0 1 2 and 0 2 3, both
    // starting at the first corner and keeping the winding.
    const auto quad = deformdemo::parseModel(cases[0].text, "obj", error);
    EXPECT_EQ(quad->triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3})) << "a fan";
}

TEST(ModelFile, BadFilesSayWhatIsWrongInOneLine) {
    struct Case {
        const char* format;
        std::string text;
        const char* says;
    };
    // Messages give face indexes counted from 0 even for OBJ, so the 9 in the first case is
    // reported as 8, while text lines are counted from 1.
    const Case cases[] = {
        {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "face index 8 is out of range (3 vertices)"},
        {"obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n", "line 2: a vertex coordinate is not a finite number"},
        {"obj", "v 0 0 0\nv 1 0\nf 1 2 3\n", "line 2: a vertex needs three numbers"},
        {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no faces"},
        {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 x\n", "'x' is not a vertex index"},
        {"off", "OFF\n4 2 0\n0 0 0\n1 0 0\n", "the file ends after 2 of 4 vertices"},
        {"off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "face index 3 is out of range"},
        {"off", "OFF\n3 1 0\n0 0 0\n1 inf 0\n0 1 0\n3 0 1 2\n", "not a finite number"},
        {"off", "OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "after 1 of 2 faces"},
        {"off", "3 1 0\n", "starts with 'OFF'"},
        {"off", "OFF\n99999999 1 0\n0 0 0\n", "the file ends after 1 of 99999999 vertices"}, // no huge reserve
        {"ply", binaryPly(true), "the file ends or breaks in face 0"},
        {"ply", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\n", "no 'end_header'"},
        {"ply",
         "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 1 1\n3 0 1 5\n",
         "face 0: face index 5 is out of range (2 vertices)"},
        // Counts and indexes in a float type that are not whole numbers: named, never cast.
        {"ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list float int vertex_indices\nend_header\n0 0 0\n1 1 1\n0 1 0\nnan 0 1 2\n",
         "the file ends or breaks in face 0"},
        {"ply",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar float vertex_indices\nend_header\n0 0 0\n1 1 1\n0 1 0\n3 0 1 nan\n",
         "face 0 has an index that is not a whole number"},
        {"stl", "solid", "unknown model format 'stl'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(deformdemo::parseModel(c.text, c.format, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << "'" << error << "' should say '" << c.says << "'";
        // The demo prints the message as a single line, so a line break inside it would break the
        // one-line count checked in the next test.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ModelFile, TheDemoGoesOnWithoutAModelItCannotRead) {
    const std::filesystem::path folder = testsupport::freshFolder("models");
    // The header promises 100 vertices and the file holds one. The next file is complete in form
    // and only has a bad value.
    std::ofstream(folder / "broken.off") << "OFF\n100 10 0\n0 0 0\n";
    std::ofstream(folder / "nan.obj") << "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n";
    // missing.ply is never written, and the last entry is the folder itself, a path that exists
    // but is not a file.
    for (const std::filesystem::path& file :
         {folder / "missing.ply", folder / "broken.off", folder / "nan.obj", folder}) {
        DemoOptions options;
        options.model = file.string();
        // A fresh demo for each path keeps the error text and the strikes of one case out of the
        // next.
        Demo d(options);
        const std::string said = d.errors.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        // The three built-in targets must be there, and the model that failed adds none.
        ASSERT_EQ(d.scene.targets.size(), 3u) << said;
        // The chunks must be built and the deformers settled before the shot.
        d.ready();
        // The aim point lies 0.8 in front of the sphere's centre along z, on its near side.
        aimAt(d.scene, d.target("sphere").object->transform().position() + Vec3(0.f, 0.f, -0.8f));
        d.click();
        // At 20 units a second, the speed for the starting power of 2, the bullet covers about 12
        // units in this time.
        d.rt.runFor(0.6f);
        EXPECT_FALSE(d.scene.strikes->strikes().empty()) << "the rest of the room still works";
    }
}

} // namespace
} // namespace demotest
