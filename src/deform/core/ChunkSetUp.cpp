#include "deform/core/ChunkSetUp.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace game {

namespace {

// Vertices travel with their positions, so the recursive halving reads memory in order.
struct Item {
    float x, y, z;
    std::int32_t index;
};

// A finished chunk: its box and its run of items.
struct Leaf {
    DeformBox box;
    std::size_t begin;
    std::size_t count;
};

// Signed, so a negative limit makes every chunk over-full, as "more than" says.
bool overFull(std::size_t count, int maxVerts) { return static_cast<long long>(count) > maxVerts; }

int splitAxis(const glm::vec3& size) {
    int k = 0;
    if (size.y > size[k]) k = 1;
    if (size.z > size[k]) k = 2;
    return k;
}

struct Halves {
    DeformBox a, b;
};

Halves halvesOf(const DeformBox& box) {
    const int k = splitAxis(box.size);
    const float s = box.size[k];
    Halves h{box, box};
    h.a.size[k] = s / 1.8f;
    h.b.size[k] = s / 1.8f;
    h.a.center[k] = box.center[k] + 0.25f * s;
    h.b.center[k] = box.center[k] - 0.25f * s;
    return h;
}

class Splitter {
public:
    Splitter(std::vector<Item>& items, int maxVerts) : items(items), scratch(items.size()), maxVerts(maxVerts) {}

    // Appends the pieces of the over-full run [begin, begin + count) in the order the
    // recursive definition gives: kept halves first (A, then B), then A's pieces, then B's.
    void split(const DeformBox& box, std::size_t begin, std::size_t count, int depth, std::vector<Leaf>& out) {
        const Halves h = halvesOf(box);
        const glm::vec3 lo = h.a.min();
        const glm::vec3 hi = h.a.max();
        Item* run = items.data() + begin;
        std::size_t countA = 0;
        std::size_t countB = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Item it = run[i];
            const bool inA =
                it.x >= lo.x && it.x <= hi.x && it.y >= lo.y && it.y <= hi.y && it.z >= lo.z && it.z <= hi.z;
            if (inA)
                run[countA++] = it; // never overtakes i, so compacting in place is safe
            else
                scratch[countB++] = it;
        }
        if (countB > 0) std::memcpy(run + countA, scratch.data(), countB * sizeof(Item));

        const bool splitA = overFull(countA, maxVerts) && depth + 1 < maxSplitDepth;
        const bool splitB = overFull(countB, maxVerts) && depth + 1 < maxSplitDepth;
        if (!splitA && countA > 0) out.push_back({h.a, begin, countA});
        if (!splitB && countB > 0) out.push_back({h.b, begin + countA, countB});
        if (splitA) split(h.a, begin, countA, depth + 1, out);
        if (splitB) split(h.b, begin + countA, countB, depth + 1, out);
    }

private:
    std::vector<Item>& items;
    std::vector<Item> scratch;
    int maxVerts;
};

// [first, last) of the cells in one run along an axis (centres non-increasing, as the walk
// goes from the maximum side) whose interval holds p. Faces are monotone because every step
// subtracts a non-negative size and rounding is monotone, so both ends are binary searches.
inline void cellsHolding(const float* centres, int n, float half, float p, int& first, int& last) {
    last =
        static_cast<int>(std::partition_point(centres, centres + n, [=](float c) { return c + half >= p; }) - centres);
    first =
        static_cast<int>(std::partition_point(centres, centres + n, [=](float c) { return c - half > p; }) - centres);
}

std::vector<DeformChunk> toChunks(const std::vector<Leaf>& leaves, const std::vector<Item>& items) {
    std::vector<DeformChunk> chunks(leaves.size());
    for (std::size_t c = 0; c < leaves.size(); ++c) {
        chunks[c].chunkBounds = leaves[c].box;
        chunks[c].vertexIndexes.resize(leaves[c].count);
        const Item* run = items.data() + leaves[c].begin;
        for (std::size_t i = 0; i < leaves[c].count; ++i) chunks[c].vertexIndexes[i] = run[i].index;
    }
    return chunks;
}

} // namespace

std::vector<DeformChunk> ChunkSetUp(DeformBox meshBounds, std::span<const glm::vec3> currentVertices,
                                    int minChunksCubed, int maxVertsPerChunk) {
    const std::size_t vertexCount = currentVertices.size();
    assert(vertexCount <= static_cast<std::size_t>(INT32_MAX) && "vertex indexes are 32-bit");
    if (minChunksCubed < 2) {
        if (vertexCount == 0) return {};
        DeformChunk all;
        all.chunkBounds = meshBounds;
        all.vertexIndexes.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i) all.vertexIndexes[i] = static_cast<std::int32_t>(i);
        return {std::move(all)};
    }
    const int n = std::min(minChunksCubed, maxChunksCubed);
    const std::size_t nn = static_cast<std::size_t>(n);

    // Enlarged so vertices on the mesh's outer faces fall inside the grid.
    DeformBox enlarged = meshBounds;
    enlarged.size *= 1.01f;
    const glm::vec3 cell = enlarged.size / static_cast<float>(n);
    const glm::vec3 half = cell * 0.5f;

    // Walk the cells once exactly as the visiting order steps its centre. The walk moves the
    // centre by repeated float steps, so centres drift by rounding from row to row; keeping
    // each run's own values makes the result match the walk bit for bit. x changes per layer,
    // y per row (reset per layer), z per cell (reset per row).
    std::vector<float> cx(nn), cy(nn * nn), cz(nn * nn * nn);
    glm::vec3 p = enlarged.center + enlarged.size / 2.f - cell / 2.f;
    for (std::size_t i = 0; i < nn; ++i) {
        cx[i] = p.x;
        for (std::size_t j = 0; j < nn; ++j) {
            const std::size_t row = i * nn + j;
            cy[row] = p.y;
            for (std::size_t k = 0; k < nn; ++k) {
                cz[row * nn + k] = p.z;
                p.z -= cell.z;
            }
            p.y -= cell.y;
            p.z += static_cast<float>(n) * cell.z;
        }
        p.x -= cell.x;
        p.y += static_cast<float>(n) * cell.y;
    }

    // The first cell in visiting order that holds each vertex: the lowest x layer holding it
    // that has a row holding it that has a cell holding it.
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> cellOf(vertexCount, none);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const glm::vec3 q = currentVertices[v];
        int x0, x1;
        cellsHolding(cx.data(), n, half.x, q.x, x0, x1);
        for (int i = x0; i < x1 && cellOf[v] == none; ++i) {
            const std::size_t rows = static_cast<std::size_t>(i) * nn;
            int y0, y1;
            cellsHolding(cy.data() + rows, n, half.y, q.y, y0, y1);
            for (int j = y0; j < y1; ++j) {
                const std::size_t cells = (rows + static_cast<std::size_t>(j)) * nn;
                int z0, z1;
                cellsHolding(cz.data() + cells, n, half.z, q.z, z0, z1);
                if (z0 < z1) {
                    cellOf[v] = static_cast<std::uint32_t>(cells + static_cast<std::size_t>(z0));
                    break;
                }
            }
        }
    }

    // Counting sort by cell keeps each cell's vertices in ascending index order.
    std::vector<std::size_t> start(nn * nn * nn + 1, 0);
    for (std::uint32_t c : cellOf)
        if (c != none) ++start[c + 1];
    for (std::size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    std::vector<Item> items(start.back());
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t v = 0; v < vertexCount; ++v) {
            const std::uint32_t c = cellOf[v];
            if (c == none) continue;
            const glm::vec3 q = currentVertices[v];
            items[next[c]++] = {q.x, q.y, q.z, static_cast<std::int32_t>(v)};
        }
    }

    std::vector<Leaf> kept;
    std::vector<Leaf> pieces;
    Splitter splitter(items, maxVertsPerChunk);
    for (std::size_t i = 0; i < nn; ++i) {
        for (std::size_t j = 0; j < nn; ++j) {
            for (std::size_t k = 0; k < nn; ++k) {
                const std::size_t c = (i * nn + j) * nn + k;
                const std::size_t count = start[c + 1] - start[c];
                if (count == 0) continue;
                const DeformBox box{{cx[i], cy[i * nn + j], cz[c]}, cell};
                if (overFull(count, maxVertsPerChunk))
                    splitter.split(box, start[c], count, 0, pieces);
                else
                    kept.push_back({box, start[c], count});
            }
        }
    }
    kept.insert(kept.end(), pieces.begin(), pieces.end());
    return toChunks(kept, items);
}

std::vector<DeformChunk> SplitChunk(const DeformChunk& _chunkToSplit, std::span<const glm::vec3> currentVertices,
                                    int maxVertsPerChunk, int depth) {
    std::vector<Item> items;
    items.reserve(_chunkToSplit.vertexIndexes.size());
    for (std::int32_t index : _chunkToSplit.vertexIndexes) {
        const glm::vec3 q = currentVertices[static_cast<std::size_t>(index)];
        items.push_back({q.x, q.y, q.z, index});
    }
    std::vector<Leaf> leaves;
    Splitter splitter(items, maxVertsPerChunk);
    splitter.split(_chunkToSplit.chunkBounds, 0, items.size(), depth, leaves);
    return toChunks(leaves, items);
}

} // namespace game
