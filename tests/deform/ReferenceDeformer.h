/*
 * Groups a mesh's vertex indexes into boxed chunks, then moves the vertices that a request
 * reaches. ChunkSetUp lays a grid over slightly enlarged bounds, hands the vertices out to its
 * cells and passes overfull cells to SplitChunk, which halves them recursively. DoDeformation
 * takes that chunk list and looks chunks up by position, so the order of the list is part of the
 * result. Nothing is kept between calls: the state is the caller's chunk list and the vertex
 * array, which DoDeformation changes in place.
 */
#pragma once
// The chunk build and the deformation request written plainly, step by step, the slow obvious
// way: every remaining vertex against every cell, indexes removed from the remaining list one
// by one. The tests and benchmarks hold the fast core to exactly these results.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformChunk.h"
#include "deform/core/DeformRequest.h"

namespace reference {

using game::DeformBox;
using game::DeformChunk;

inline std::vector<DeformChunk> SplitChunk(const DeformChunk& parent, std::span<const glm::vec3> vertices,
                                           int maxVertsPerChunk, int depth) {
    // The split runs across the longest side. The strict comparisons let x win a tie over y and z,
    // and y win over z.
    const glm::vec3 size = parent.chunkBounds.size;
    int k = 0;
    if (size.y > size[k]) k = 1;
    if (size.z > size[k]) k = 2;
    const float s = size[k];

    DeformChunk a, b;
    a.chunkBounds = b.chunkBounds = parent.chunkBounds;
    // The halves overlap a little: with s = 1.8 each is 1 wide and centred 0.45 from the middle,
    // so they share the 0.1 around it.
    a.chunkBounds.size[k] = s / 1.8f;
    b.chunkBounds.size[k] = s / 1.8f;
    a.chunkBounds.center[k] = parent.chunkBounds.center[k] + 0.25f * s;
    b.chunkBounds.center[k] = parent.chunkBounds.center[k] - 0.25f * s;

    // The first half takes what lies in the overlap. The second gets the rest without a test of
    // its own box, so no index is lost or listed twice.
    for (std::int32_t index : parent.vertexIndexes) {
        if (a.chunkBounds.contains(vertices[static_cast<std::size_t>(index)]))
            a.vertexIndexes.push_back(index);
        else
            b.vertexIndexes.push_back(index);
    }

    std::vector<DeformChunk> result{a, b};
    std::vector<bool> marked{false, false};
    // Vertices at the same position never separate, so the depth limit is what ends the recursion
    // for them. A piece at that depth may stay above maxVertsPerChunk.
    const bool canSplit = depth + 1 < game::maxSplitDepth;
    if (static_cast<long long>(a.vertexIndexes.size()) > maxVertsPerChunk && canSplit) {
        // The qualified name turns off argument-dependent lookup, which would also search
        // namespace game because of DeformChunk.
        for (DeformChunk& piece : reference::SplitChunk(a, vertices, maxVertsPerChunk, depth + 1)) {
            result.push_back(std::move(piece));
            marked.push_back(false);
        }
        marked[0] = true;
    }
    if (static_cast<long long>(b.vertexIndexes.size()) > maxVertsPerChunk && canSplit) {
        for (DeformChunk& piece : reference::SplitChunk(b, vertices, maxVertsPerChunk, depth + 1)) {
            result.push_back(std::move(piece));
            marked.push_back(false);
        }
        marked[1] = true;
    }
    // Halves that were split again drop out here, replaced by their pieces. Unsplit halves come
    // first, then the pieces of a, then those of b.
    std::vector<DeformChunk> kept;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (!marked[i]) kept.push_back(std::move(result[i]));
    std::erase_if(kept, [](const DeformChunk& c) { return c.vertexIndexes.empty(); });
    return kept;
}

inline std::vector<DeformChunk> ChunkSetUp(DeformBox meshBounds, std::span<const glm::vec3> vertices, int n,
                                           int maxVertsPerChunk) {
    std::vector<DeformChunk> deformChunks;
    const std::size_t count = vertices.size();
    // Without a grid all vertices share one chunk, non-finite ones included, and maxVertsPerChunk
    // is not applied.
    if (n < 2) {
        DeformChunk all;
        all.chunkBounds = meshBounds;
        for (std::size_t i = 0; i < count; ++i) all.vertexIndexes.push_back(static_cast<std::int32_t>(i));
        if (!all.vertexIndexes.empty()) deformChunks.push_back(std::move(all));
        return deformChunks;
    }
    n = std::min(n, game::maxChunksCubed);

    // The margin keeps vertices on the mesh's own faces inside the outer cells: a side of 10
    // becomes 10.1, which is 0.05 more at each end.
    meshBounds.size *= 1.01f;
    // The enlargement can overflow to infinity, which would make the cell size and the start
    // position infinite too.
    for (int k = 0; k < 3; ++k) meshBounds.size[k] = std::min(meshBounds.size[k], std::numeric_limits<float>::max());
    const glm::vec3 c = meshBounds.size / static_cast<float>(n);
    // The walk starts at the centre of the maximum corner cell and steps down, with z fastest. A
    // cell's place in the list is therefore (x * n + y) * n + z.
    glm::vec3 p = meshBounds.center + meshBounds.size / 2.f - c / 2.f;
    std::vector<std::int32_t> remaining(count);
    std::iota(remaining.begin(), remaining.end(), 0);

    // Every cell is kept until the strays have joined theirs; empty ones are dropped after.
    std::vector<DeformChunk> cells;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z) {
                DeformChunk chunk;
                chunk.chunkBounds = {p, c};
                for (std::int32_t index : remaining)
                    if (chunk.chunkBounds.contains(vertices[static_cast<std::size_t>(index)]))
                        chunk.vertexIndexes.push_back(index);
                // Taken indexes leave the list before the next cell looks, so a vertex that two
                // cells contain belongs to the one visited first.
                for (std::int32_t index : chunk.vertexIndexes)
                    remaining.erase(std::find(remaining.begin(), remaining.end(), index));
                cells.push_back(std::move(chunk));
                p.z -= c.z;
            }
            p.y -= c.y;
            p.z += static_cast<float>(n) * c.z;
        }
        p.x -= c.x;
        p.y += static_cast<float>(n) * c.y;
    }

    // A finite vertex the walk left in no cell (rounding made the cells creep apart) joins the
    // cell whose index by plain arithmetic holds it, clamped to the grid, counted in visiting
    // order from the maximum face.
    const glm::vec3 top = meshBounds.center + meshBounds.size / 2.f;
    for (std::int32_t index : remaining) {
        const glm::vec3 q = vertices[static_cast<std::size_t>(index)];
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) continue;
        int cell[3];
        for (int k = 0; k < 3; ++k) {
            // Distance from the maximum face in cells: with top 2 and cell size 1, q = -0.5 gives
            // t = 2.5 and so cell 2. A flat axis can give 0 / 0, and that NaN fails the comparison
            // and stays in cell 0. The range is checked before the cast because a huge t does not
            // fit an int.
            const float t = (top[k] - q[k]) / c[k];
            cell[k] = 0;
            if (t >= 1.f) cell[k] = t < static_cast<float>(n) ? static_cast<int>(std::floor(t)) : n - 1;
        }
        cells[static_cast<std::size_t>((cell[0] * n + cell[1]) * n + cell[2])].vertexIndexes.push_back(index);
    }
    for (DeformChunk& chunk : cells)
        if (!chunk.vertexIndexes.empty()) deformChunks.push_back(std::move(chunk));

    std::vector<bool> marked(deformChunks.size(), false);
    std::vector<DeformChunk> collected;
    for (std::size_t i = 0; i < deformChunks.size(); ++i) {
        // The signed cast keeps a negative limit from turning into a huge unsigned number.
        if (static_cast<long long>(deformChunks[i].vertexIndexes.size()) > maxVertsPerChunk) {
            marked[i] = true;
            for (DeformChunk& piece : reference::SplitChunk(deformChunks[i], vertices, maxVertsPerChunk, 0))
                collected.push_back(std::move(piece));
        }
    }
    std::vector<DeformChunk> result;
    for (std::size_t i = 0; i < deformChunks.size(); ++i)
        if (!marked[i]) result.push_back(std::move(deformChunks[i]));
    // Pieces go after all the untouched chunks, not into the place of the chunk they came from.
    for (DeformChunk& piece : collected) result.push_back(std::move(piece));
    return result;
}

/// One request applied to mesh-order positions, vertex by vertex.
inline void DoDeformation(const std::vector<DeformChunk>& chunks, std::vector<glm::vec3>& vertices,
                          const game::DeformRequest& request) {
    const glm::vec3 p = request._deformPoint;
    const glm::vec3 v = request._relativeVelocity;
    const float r = glm::length(v);
    for (int position : request.inRangeChunkIndexes) {
        const DeformChunk& chunk = chunks[static_cast<std::size_t>(position)];
        for (std::int32_t index : chunk.vertexIndexes) {
            glm::vec3& q = vertices[static_cast<std::size_t>(index)];
            const float d = glm::distance(p, q);
            // A zero velocity gives r = 0 and ends here for any distance, before the division by
            // r.
            if (d >= r) continue;
            // The push fades linearly: a velocity of length 2 at distance 0.5 leaves 1.5.
            // Rewriting this as v * (1 - d / r) could round differently and change the exact
            // results.
            glm::vec3 u = v - v * d / r;
            const float length = glm::length(u);
            if (length > request.deformationClampValue) u = u * (request.deformationClampValue / length);
            // The nearest point of the box is stored as it is (q + (t - q) could round outside).
            q = request.limitDeformationToChunks ? chunk.chunkBounds.closestPoint(q + u) : q + u;
        }
    }
}

} // namespace reference
