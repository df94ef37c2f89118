#pragma once
// ChunkSetUp: divides a mesh's vertices into spatial chunks once, at start-up: a regular grid
// of cells over the (slightly enlarged) mesh box, then recursive halving of over-full cells.
//
// Contract: the result is exactly what visiting the grid cells from the maximum corner (x
// outermost, then y, then z, each from the maximum side) and giving each vertex to the first
// cell whose box holds it, faces included, produces; over-full cells are replaced by their
// split pieces at the end of the list. It runs in time linear in the vertex count.
//
// The walk steps the cell centre by repeated float adds and subtracts, so far from the mesh's
// origin the cells creep by rounding and can leave gaps between them. A finite vertex that no
// walked cell holds joins the cell whose index by plain arithmetic holds it (clamped to the
// grid), after that cell's own vertices, in vertex order, before the split pass; every other
// vertex goes exactly where the walk puts it. Only non-finite vertices belong to no chunk
// (below two cells per axis the one chunk holds every vertex). The grid's size is limited to
// the largest finite float, so a box that would overflow when enlarged still has cells.
// Any thread; the inputs are only read.

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "deform/core/DeformChunk.h"

namespace game {

/// Splits stop at this depth below a grid cell: vertices that share one position cannot be
/// separated, so an over-full chunk that deep is kept as it is. Each split shortens one axis to
/// 1 / 1.8, so 64 splits shrink a cell by about 1.8^21 per axis, far below what a float
/// resolves inside a cell; meshes that can be split never get there.
inline constexpr int maxSplitDepth = 64;

/// Grids finer than this per axis are built at this size (the cell tables grow as its cube).
inline constexpr int maxChunksCubed = 128;

/// The smallest box holding every finite vertex (non-finite ones left out); a zero box at the
/// origin when there is none. Its centre is (lo + hi) / 2, or lo / 2 + hi / 2 where that sum
/// would overflow.
DeformBox finiteBounds(std::span<const glm::vec3> vertices);

/// Builds the chunks of `currentVertices`; `meshBounds` is the undeformed mesh's box. With
/// `minChunksCubed` below 2 there is one chunk: that box, holding every vertex. `cancel`, when
/// given and raised, stops the build between its passes (and every few thousand vertices
/// inside them); the result is then empty.
std::vector<DeformChunk> ChunkSetUp(DeformBox meshBounds, std::span<const glm::vec3> currentVertices,
                                    int minChunksCubed, int maxVertsPerChunk,
                                    const std::atomic<bool>* cancel = nullptr);

/// The pieces of one over-full chunk that together own exactly its indexes, none holding more
/// than `maxVertsPerChunk` unless `depth` (the chunk's own depth below its grid cell) reaches
/// `maxSplitDepth`. Halves are 1/1.8 of the chunk along its longest axis (ties: x, then y),
/// overlapping in the middle; a vertex in the overlap goes to the first (upper) half.
std::vector<DeformChunk> SplitChunk(const DeformChunk& _chunkToSplit, std::span<const glm::vec3> currentVertices,
                                    int maxVertsPerChunk, int depth = 0);

} // namespace game
