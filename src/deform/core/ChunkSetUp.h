#pragma once
// ChunkSetUp: divides a mesh's vertices into spatial chunks once, at start-up: a regular grid
// of cells over the (slightly enlarged) mesh box, then recursive halving of over-full cells.
//
// Contract: the result is exactly what visiting the grid cells from the maximum corner (x
// outermost, then y, then z, each from the maximum side) and giving each vertex to the first
// cell whose box holds it, faces included, produces; over-full cells are replaced by their
// split pieces at the end of the list. It runs in time linear in the vertex count. Vertices
// no cell holds (non-finite positions) belong to no chunk. Any thread; the inputs are only
// read.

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

/// Builds the chunks of `currentVertices`; `meshBounds` is the undeformed mesh's box. With
/// `minChunksCubed` below 2 there is one chunk: that box, holding every vertex.
std::vector<DeformChunk> ChunkSetUp(DeformBox meshBounds, std::span<const glm::vec3> currentVertices,
                                    int minChunksCubed, int maxVertsPerChunk);

/// The pieces of one over-full chunk that together own exactly its indexes, none holding more
/// than `maxVertsPerChunk` unless `depth` (the chunk's own depth below its grid cell) reaches
/// `maxSplitDepth`. Halves are 1/1.8 of the chunk along its longest axis (ties: x, then y),
/// overlapping in the middle; a vertex in the overlap goes to the first (upper) half.
std::vector<DeformChunk> SplitChunk(const DeformChunk& _chunkToSplit, std::span<const glm::vec3> currentVertices,
                                    int maxVertsPerChunk, int depth = 0);

} // namespace game
