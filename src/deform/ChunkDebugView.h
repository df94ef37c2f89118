#pragma once
// ChunkDebugView: what the deformer's debug overlay shows of one chunk, as data a backend can
// draw: the chunk's box as a solid box and each of its vertices as a small sphere.
//
// Contract: everything is in the mesh's own (local) coordinates, with no transform to world
// space. Plain data; main thread only.

#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace game {

struct ChunkDebugView {
    platform::Bounds box;
    platform::Color boxColour;
    /// The chunk's vertices at their current working positions.
    std::vector<platform::Vec3> vertices;
    float vertexRadius = 0.01f;
    platform::Color vertexColour;
};

} // namespace game
