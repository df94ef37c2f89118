#include "deform/core/ChunkSetUp.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

// The split's partition loop keeps an item in one SSE register where there is SSE.
#if defined(__SSE2__)
#include <immintrin.h>
#define WF_SPLIT_SSE 1
#else
#define WF_SPLIT_SSE 0
#endif

namespace game {

namespace {

// Vertices travel with their positions, so the recursive halving reads memory in order.
struct Item {
    float x, y, z;
    std::int32_t index;
};
static_assert(sizeof(Item) == 4 * sizeof(float), "an item is one 128-bit register");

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

// `backwards`: the run's first item is in its last slot.
DeformChunk chunkOf(const DeformBox& box, const Item* run, std::size_t count, bool backwards) {
    DeformChunk chunk;
    chunk.chunkBounds = box;
    chunk.vertexIndexes.resize(count);
    std::int32_t* indexes = chunk.vertexIndexes.data();
    if (backwards)
        for (std::size_t i = 0; i < count; ++i) indexes[i] = run[count - 1 - i].index;
    else
        for (std::size_t i = 0; i < count; ++i) indexes[i] = run[i].index;
    return chunk;
}

// Splits over-full runs, turning each piece into its chunk as soon as it is final. Each pass
// reads a run from one buffer and writes both halves into the same slots of the other, the
// first half from the front and the second from the back, so no half is ever copied twice; a
// run written from the back is read back to front, which restores its order.
class Splitter {
public:
    // `largestRun`: the most items any run given to `split` holds (the scratch never needs more).
    Splitter(std::size_t largestRun, int maxVerts) : scratch(new Item[largestRun]), maxVerts(maxVerts) {}

    // Appends the pieces of the over-full run `run[0, count)` (which it overwrites) in the order
    // the recursive definition gives: kept halves first (A, then B), then A's pieces, then B's.
    void split(const DeformBox& box, Item* run, std::size_t count, int depth, std::vector<DeformChunk>& out) {
        splitRun(box, run, scratch.get(), count, false, depth, out);
    }

private:
    // `from` and `to` are the run's slots in the two buffers; `backwards`: the run's first item
    // is in its last slot.
    void splitRun(const DeformBox& box, Item* from, Item* to, std::size_t count, bool backwards, int depth,
                  std::vector<DeformChunk>& out) {
        const Halves h = halvesOf(box);
        const glm::vec3 lo = h.a.min();
        const glm::vec3 hi = h.a.max();
        const std::ptrdiff_t step = backwards ? -1 : 1;
        const Item* in = backwards ? from + count - 1 : from;
        Item* front = to;
        Item* back = to + count - 1;
        // Branch-free: which half a vertex falls in is a coin toss to the branch predictor.
#if WF_SPLIT_SSE
        // One item is one register: the six face tests are two compares. NaN fails every
        // compare, as in the scalar test.
        const __m128 low = _mm_setr_ps(lo.x, lo.y, lo.z, 0.f);
        const __m128 high = _mm_setr_ps(hi.x, hi.y, hi.z, 0.f);
        for (std::size_t i = 0; i < count; ++i, in += step) {
            const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128 it = _mm_castsi128_ps(bits);
            const int faces = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(it, low), _mm_cmple_ps(it, high)));
            // The index's lane is not a coordinate. (faces & 7) + 1 reaches 8 only when all three
            // face bits are set; doubled and masked, that is the 16 bytes the front moves by, with
            // no compare-and-set in the loop.
            const std::size_t toFront = static_cast<std::size_t>((((faces & 7) + 1) << 1) & 16);
            // Both ends are written; the end that does not move is overwritten later, or by
            // this same item when it is that end's last.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(front), bits);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(back), bits);
            front = reinterpret_cast<Item*>(reinterpret_cast<char*>(front) + toFront);
            back = reinterpret_cast<Item*>(reinterpret_cast<char*>(back) - (sizeof(Item) - toFront));
        }
#else
        for (std::size_t i = 0; i < count; ++i, in += step) {
            const Item it = *in;
            const bool inA =
                (it.x >= lo.x) & (it.x <= hi.x) & (it.y >= lo.y) & (it.y <= hi.y) & (it.z >= lo.z) & (it.z <= hi.z);
            *front = it; // see above: the end that does not move is overwritten later
            *back = it;
            front += inA;
            back -= !inA;
        }
#endif
        const std::size_t countA = static_cast<std::size_t>(front - to);
        const std::size_t countB = count - countA;

        const bool splitA = overFull(countA, maxVerts) && depth + 1 < maxSplitDepth;
        const bool splitB = overFull(countB, maxVerts) && depth + 1 < maxSplitDepth;
        if (!splitA && countA > 0) out.push_back(chunkOf(h.a, to, countA, false));
        if (!splitB && countB > 0) out.push_back(chunkOf(h.b, to + countA, countB, true));
        if (splitA) splitRun(h.a, to, from, countA, false, depth + 1, out);
        if (splitB) splitRun(h.b, to + countA, from + countA, countB, true, depth + 1, out);
    }

    std::unique_ptr<Item[]> scratch; // not value-initialised: every slot is written before it is read
    int maxVerts;
};

// The cells along one axis of one run of the walk (centres non-increasing, as the walk goes
// from the maximum side) and the first of them whose interval holds p, or n. Faces are
// monotone because every step subtracts a non-negative size and rounding is monotone, so
// starting from an arithmetic guess and stepping to where the lower face first drops to p
// gives the exact first cell whatever rounding the walk did.
class AxisRun {
public:
    AxisRun(const float* centres, int n, float half, float cell)
        : centres(centres), n(n), half(half), top(centres[0] + half), perCell(cell > 0.f ? 1.f / cell : 0.f) {}

    [[gnu::always_inline]] int firstHolding(float p) const {
        const float guess = (top - p) * perCell;
        int i = guess > 0.f ? (guess < static_cast<float>(n - 1) ? static_cast<int>(guess) : n - 1) : 0;
        while (i > 0 && centres[i - 1] - half <= p) --i;
        while (i < n && centres[i] - half > p) ++i;
        return i < n && centres[i] + half >= p ? i : n;
    }
    bool holds(int i, float p) const { return centres[i] - half <= p && centres[i] + half >= p; }

private:
    const float* centres;
    int n;
    float half, top, perCell;
};

// The faces of runs of cells along one axis (each run's centres non-increasing), as flat
// tables: the guess from arithmetic and the check that a cell is the first of its run holding p,
// both without branches.
class FaceTable {
public:
    FaceTable(const float* centres, std::size_t runs, int n, float half, float cell)
        : n(static_cast<std::size_t>(n)), lastCell(static_cast<float>(n - 1)), perCell(cell > 0.f ? 1.f / cell : 0.f),
          lower(runs * (this->n + 1)), upper(runs * this->n) {
        for (std::size_t r = 0; r < runs; ++r) {
            lower[r * (this->n + 1)] = std::numeric_limits<float>::infinity();
            for (std::size_t i = 0; i < this->n; ++i) {
                lower[r * (this->n + 1) + 1 + i] = centres[r * this->n + i] - half;
                upper[r * this->n + i] = centres[r * this->n + i] + half;
            }
        }
    }

    // In [0, n) for any p, NaN included. The first run's faces serve for every run: the runs
    // differ only by rounding, and a wrong guess only fails the check. So the three axes'
    // guesses do not wait for one another.
    [[gnu::always_inline]] std::size_t guess(float p) const {
        const float g = std::min(std::max(0.f, (upper[0] - p) * perCell), lastCell);
        return static_cast<std::size_t>(static_cast<int>(g)); // int: no unsigned conversion's branch
    }
    // 1 or 0, to be combined without branches.
    [[gnu::always_inline]] int isFirstHolding(std::size_t run, std::size_t i, float p) const {
        const float* low = lower.data() + run * (n + 1) + i; // low[0]: the face of the cell before
        return (low[1] <= p) & (low[0] > p) & (upper[run * n + i] >= p);
    }

private:
    std::size_t n;
    float lastCell, perCell;
    std::vector<float> lower, upper;
};

// The walk-order cell along one axis that holds p by plain arithmetic, clamped to the grid:
// `top` is the grid's maximum face. NaN (a cell of no size at its own face) gives the first.
int arithmeticCell(float top, float p, float cell, int n) {
    const float t = (top - p) / cell;
    if (!(t >= 1.f)) return 0;
    return t < static_cast<float>(n) ? static_cast<int>(t) : n - 1;
}

bool isFinite(const glm::vec3& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

bool raised(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Vertices between two looks at the cancel flag inside a pass.
constexpr std::size_t cancelStride = 1 << 16;

} // namespace

DeformBox finiteBounds(std::span<const glm::vec3> vertices) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    glm::vec3 lo(inf), hi(-inf);
    for (const glm::vec3& q : vertices) {
        if (!isFinite(q)) continue;
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    if (!(lo.x <= hi.x)) return {};
    glm::vec3 centre = (lo + hi) * 0.5f;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(centre[k])) centre[k] = lo[k] * 0.5f + hi[k] * 0.5f;
    return {centre, hi - lo};
}

std::vector<DeformChunk> ChunkSetUp(DeformBox meshBounds, std::span<const glm::vec3> currentVertices,
                                    int minChunksCubed, int maxVertsPerChunk, const std::atomic<bool>* cancel) {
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
    for (int k = 0; k < 3; ++k)
        if (enlarged.size[k] > std::numeric_limits<float>::max()) enlarged.size[k] = std::numeric_limits<float>::max();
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
    const AxisRun alongX(cx.data(), n, half.x, cell.x);
    std::vector<AxisRun> alongY, alongZ; // per layer, per row: made once, not per vertex
    alongY.reserve(nn);
    alongZ.reserve(nn * nn);
    for (std::size_t i = 0; i < nn; ++i) alongY.emplace_back(cy.data() + i * nn, n, half.y, cell.y);
    for (std::size_t row = 0; row < nn * nn; ++row) alongZ.emplace_back(cz.data() + row * nn, n, half.z, cell.z);
    // The faces of every run as the walk's tests compute them, for a check without branches:
    // `lower` has one slot before each run's first cell holding +infinity, so "the cell before
    // does not hold p" needs no test for the first cell.
    const FaceTable facesX(cx.data(), 1, n, half.x, cell.x);
    const FaceTable facesY(cy.data(), nn, n, half.y, cell.y);
    const FaceTable facesZ(cz.data(), nn * nn, n, half.z, cell.z);
    // Finite vertices no walked cell holds, in vertex order, and the cell each joins.
    std::vector<std::uint32_t> strays, strayCells;
    const glm::vec3 top = enlarged.center + enlarged.size / 2.f;
    for (std::size_t block = 0; block < vertexCount; block += cancelStride) {
        if (raised(cancel)) return {};
        const std::size_t blockEnd = std::min(vertexCount, block + cancelStride);
        for (std::size_t v = block; v < blockEnd; ++v) {
            const glm::vec3 q = currentVertices[v];
            // The arithmetic guess along each axis is nearly always the first cell holding the
            // vertex, and then checking it settles the vertex; rounding near a face fails the check
            // and leaves the vertex to the searches below.
            {
                const std::size_t i = facesX.guess(q.x);
                const std::size_t j = facesY.guess(q.y);
                const std::size_t k = facesZ.guess(q.z);
                const std::size_t row = i * nn + j;
                if ((facesX.isFirstHolding(0, i, q.x) & facesY.isFirstHolding(i, j, q.y) &
                     facesZ.isFirstHolding(row, k, q.z)) != 0) {
                    cellOf[v] = static_cast<std::uint32_t>(row * nn + k);
                    continue;
                }
            }
            // Nearly always the first layer holding the vertex has a row holding it that has a cell
            // holding it; only then is it settled at once. Otherwise the search below goes on.
            const int firstLayer = alongX.firstHolding(q.x);
            if (firstLayer < n) {
                const std::size_t rows = static_cast<std::size_t>(firstLayer) * nn;
                const int j = alongY[static_cast<std::size_t>(firstLayer)].firstHolding(q.y);
                if (j < n) {
                    const std::size_t row = rows + static_cast<std::size_t>(j);
                    const int k = alongZ[row].firstHolding(q.z);
                    if (k < n) {
                        cellOf[v] = static_cast<std::uint32_t>(row * nn + static_cast<std::size_t>(k));
                        continue;
                    }
                }
            }
            for (int i = firstLayer; i < n && alongX.holds(i, q.x) && cellOf[v] == none; ++i) {
                const std::size_t rows = static_cast<std::size_t>(i) * nn;
                const AxisRun& layer = alongY[static_cast<std::size_t>(i)];
                for (int j = layer.firstHolding(q.y); j < n && layer.holds(j, q.y); ++j) {
                    const std::size_t cells = (rows + static_cast<std::size_t>(j)) * nn;
                    const int k = alongZ[rows + static_cast<std::size_t>(j)].firstHolding(q.z);
                    if (k < n) {
                        cellOf[v] = static_cast<std::uint32_t>(cells + static_cast<std::size_t>(k));
                        break;
                    }
                }
            }
            if (cellOf[v] == none && isFinite(q)) {
                const std::size_t i = static_cast<std::size_t>(arithmeticCell(top.x, q.x, cell.x, n));
                const std::size_t j = static_cast<std::size_t>(arithmeticCell(top.y, q.y, cell.y, n));
                const std::size_t k = static_cast<std::size_t>(arithmeticCell(top.z, q.z, cell.z, n));
                strays.push_back(static_cast<std::uint32_t>(v));
                strayCells.push_back(static_cast<std::uint32_t>((i * nn + j) * nn + k));
            }
        }
    }
    if (raised(cancel)) return {};

    // Counting sort by cell keeps each cell's vertices in ascending index order.
    std::vector<std::size_t> start(nn * nn * nn + 1, 0);
    for (std::uint32_t c : cellOf)
        if (c != none) ++start[c + 1];
    for (std::uint32_t c : strayCells) ++start[c + 1];
    for (std::size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    // Uninitialised on purpose: the sort writes every item, and zeroing 16 bytes a vertex first
    // (with a scratch as large) took most of the sort's time at a million vertices.
    std::unique_ptr<Item[]> items(new Item[start.back()]);
    std::size_t largestCell = 0;
    for (std::size_t c = 0; c + 1 < start.size(); ++c) largestCell = std::max(largestCell, start[c + 1] - start[c]);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t v = 0; v < vertexCount; ++v) {
            const std::uint32_t c = cellOf[v];
            if (c == none) continue;
            const glm::vec3 q = currentVertices[v];
            items[next[c]++] = {q.x, q.y, q.z, static_cast<std::int32_t>(v)};
        }
        // After each cell's own vertices.
        for (std::size_t s = 0; s < strays.size(); ++s) {
            const glm::vec3 q = currentVertices[strays[s]];
            items[next[strayCells[s]]++] = {q.x, q.y, q.z, static_cast<std::int32_t>(strays[s])};
        }
    }
    if (raised(cancel)) return {};

    // Kept cells become chunks at once; split pieces wait for the end of the list.
    std::vector<DeformChunk> chunks;
    std::vector<DeformChunk> pieces;
    Splitter splitter(largestCell, maxVertsPerChunk);
    for (std::size_t i = 0; i < nn; ++i) {
        if (raised(cancel)) return {};
        for (std::size_t j = 0; j < nn; ++j) {
            for (std::size_t k = 0; k < nn; ++k) {
                const std::size_t c = (i * nn + j) * nn + k;
                const std::size_t count = start[c + 1] - start[c];
                if (count == 0) continue;
                const DeformBox box{{cx[i], cy[i * nn + j], cz[c]}, cell};
                if (overFull(count, maxVertsPerChunk))
                    splitter.split(box, items.get() + start[c], count, 0, pieces);
                else
                    chunks.push_back(chunkOf(box, items.get() + start[c], count, false));
            }
        }
    }
    chunks.insert(chunks.end(), std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    return chunks;
}

std::vector<DeformChunk> SplitChunk(const DeformChunk& _chunkToSplit, std::span<const glm::vec3> currentVertices,
                                    int maxVertsPerChunk, int depth) {
    std::vector<Item> items;
    items.reserve(_chunkToSplit.vertexIndexes.size());
    for (std::int32_t index : _chunkToSplit.vertexIndexes) {
        const glm::vec3 q = currentVertices[static_cast<std::size_t>(index)];
        items.push_back({q.x, q.y, q.z, index});
    }
    std::vector<DeformChunk> pieces;
    if (items.empty()) return pieces;
    Splitter splitter(items.size(), maxVertsPerChunk);
    splitter.split(_chunkToSplit.chunkBounds, items.data(), items.size(), depth, pieces);
    return pieces;
}

} // namespace game
