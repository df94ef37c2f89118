#pragma once
// ModelFile: reads a triangle mesh from a Wavefront OBJ, OFF or PLY file (ASCII, or PLY's
// binary little- and big-endian forms): positions and faces, polygons split into fans.
// Everything else in the file (normals, texture coordinates, materials, colours) is skipped.
//
// Contract: on success the positions are all finite, every index is below the vertex count
// and there is at least one triangle; otherwise nothing is returned and `error` says what is
// wrong and where, in one line ("... line 12: face index 900 is out of range (35947
// vertices)"). The format is chosen by the file's extension, case aside. Pure; any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace deformdemo {

struct ModelData {
    std::vector<platform::Vec3> positions;
    std::vector<std::uint32_t> triangles;
};

std::optional<ModelData> loadModel(const std::filesystem::path& file, std::string& error);
/// The same from text already read; `format` is "obj", "off" or "ply".
std::optional<ModelData> parseModel(const std::string& bytes, const std::string& format, std::string& error);

} // namespace deformdemo
