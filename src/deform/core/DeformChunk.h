#pragma once
// DeformChunk: one spatial chunk of a deformable mesh: a box and the vertices it owns, so an
// impact only visits the vertices near it.
//
// Contract: after the build every vertex index of the mesh belongs to exactly one chunk and no
// chunk is empty; boxes may overlap (the halves of a split do). Pure value; any thread.

#include <cstdint>
#include <vector>

#include "deform/core/DeformBox.h"

namespace game {

struct DeformChunk {
    /// Indexes into the deformer's working vertex list, in build order.
    std::vector<std::int32_t> vertexIndexes;
    DeformBox chunkBounds;

    bool operator==(const DeformChunk&) const = default;
};

} // namespace game
