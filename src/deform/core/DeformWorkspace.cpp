#include "deform/core/DeformWorkspace.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformPushLoops.h"

namespace game {

namespace {

// How far ahead of the chunk being pushed its successors' records and positions are asked
// for: several on the way at once keeps the push from waiting on each in turn, and a record
// must be there before its positions can be asked for.
constexpr std::size_t recordsAhead = 16;
constexpr std::size_t positionsAhead = 4;

// A request holds the vertex lock for one chunk: well under a microsecond. A waiter that goes to
// sleep at once pays a wake-up of several microseconds for every chunk, which is what made more
// workers slower than one. Trying again at once is little better: the lock then changes cores
// on every chunk. So a waiter tries with growing pauses (leaving the holder time to take its
// next chunk while its data is still in cache) for a few microseconds, then sleeps.
void acquire(std::mutex& m) {
    int pauses = 1;
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (m.try_lock()) return;
        for (int i = 0; i < pauses; ++i) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        pauses = std::min(pauses * 2, 256);
    }
    m.lock();
}

} // namespace

void DeformWorkspace::build(std::span<const glm::vec3> currentVertices, const DeformBox& meshBounds, int minChunksCubed,
                            int maxVertsPerChunk) {
    std::vector<DeformChunk> built =
        ChunkSetUp(meshBounds, currentVertices, minChunksCubed, maxVertsPerChunk, &buildCancelled);
    if (buildCancelled.load(std::memory_order_relaxed)) return;
    const std::size_t chunkCount = built.size();

    std::vector<Span> boxes;
    boxes.reserve(chunkCount);
    for (const DeformChunk& chunk : built) boxes.push_back({chunk.chunkBounds.min(), chunk.chunkBounds.max()});

    // Each chunk's run is padded to whole vector widths with vertices that are never in reach
    // (NaN is at no distance below any radius), so the push loops never fall back to a scalar
    // tail on the typical chunk of a few dozen vertices. Padding slots map to no mesh vertex.
    // The chunks lie in memory in list order: the build's split pieces of one cell follow each
    // other in the list, so the chunks one impact reaches, visited in list order, lie in a few
    // long stretches read front to back.
    std::vector<std::size_t> begins(chunkCount + 1, 0);
    for (std::size_t c = 0; c < chunkCount; ++c)
        begins[c + 1] = begins[c] + (built[c].vertexIndexes.size() + laneWidth - 1) / laneWidth * laneWidth;
    const std::size_t slotTotal = begins.back();
    constexpr float never = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::int32_t> slots(slotTotal, -1);
    std::vector<float> x(slots.size(), never), y(slots.size(), never), z(slots.size(), never);
    for (std::size_t c = 0; c < chunkCount; ++c) {
        std::size_t s = begins[c];
        for (std::int32_t index : built[c].vertexIndexes) {
            const glm::vec3 q = currentVertices[static_cast<std::size_t>(index)];
            slots[s] = index;
            x[s] = q.x;
            y[s] = q.y;
            z[s] = q.z;
            ++s;
        }
    }
    if (buildCancelled.load(std::memory_order_relaxed)) return;

    // The coarse grid: cells as long as nearly every chunk on each axis, at most about two per
    // chunk. Each chunk no larger than a cell on any axis is listed once, in the cell of its
    // lowest corner, so a search reads each nearby chunk once, row by row. Only finite boxes
    // set the grid's extent.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    std::vector<float> sizes[3];
    const auto finiteBox = [](const Span& box) {
        return std::isfinite(box.lo.x) && std::isfinite(box.lo.y) && std::isfinite(box.lo.z) &&
               std::isfinite(box.hi.x) && std::isfinite(box.hi.y) && std::isfinite(box.hi.z);
    };
    for (const Span& box : boxes) {
        if (!finiteBox(box)) continue;
        lo = glm::min(lo, box.lo);
        hi = glm::max(hi, box.hi);
        for (int k = 0; k < 3; ++k) sizes[k].push_back(box.hi[k] - box.lo[k]);
    }
    std::size_t cells[3] = {1, 1, 1};
    glm::vec3 scale(0.f);
    if (!sizes[0].empty()) {
        double total = 1.0;
        for (int k = 0; k < 3; ++k) {
            // A cell at least as long as all but the longest twentieth of the chunks.
            auto nearLongest = sizes[k].begin() + static_cast<std::ptrdiff_t>((sizes[k].size() - 1) * 19 / 20);
            std::nth_element(sizes[k].begin(), nearLongest, sizes[k].end());
            const double extent = static_cast<double>(hi[k]) - static_cast<double>(lo[k]);
            const double typical = static_cast<double>(*nearLongest);
            double wanted = typical > 0.0 ? extent / typical : 1.0;
            if (!std::isfinite(wanted)) wanted = 1.0;
            cells[k] = static_cast<std::size_t>(std::clamp(std::floor(wanted), 1.0, 1024.0));
            total *= static_cast<double>(cells[k]);
        }
        const double most = std::max(64.0, 2.0 * static_cast<double>(chunkCount));
        if (total > most) {
            const double shrink = std::cbrt(most / total);
            for (std::size_t& n : cells)
                n = static_cast<std::size_t>(std::max(1.0, std::floor(static_cast<double>(n) * shrink)));
        }
        for (int k = 0; k < 3; ++k) {
            const float extent = hi[k] - lo[k];
            scale[k] = extent > 0.f && std::isfinite(extent) ? static_cast<float>(cells[k]) / extent : 0.f;
        }
    }
    gridLo = lo;
    gridHi = hi;
    gridScale = scale;
    for (int k = 0; k < 3; ++k) gridCells[k] = cells[k];
    const auto cellOf = [&](const Span& box) {
        std::size_t first[3], last[3];
        gridRange(box.lo, box.lo, first, last);
        return (first[0] * cells[1] + first[1]) * cells[2] + first[2];
    };
    const auto small = [&](const Span& box) {
        if (!finiteBox(box)) return false;
        for (int k = 0; k < 3; ++k)
            if (!((box.hi[k] - box.lo[k]) * scale[k] <= 1.f)) return false;
        return true;
    };
    // A finite chunk longer than a cell but within a few cells is listed in every cell it
    // overlaps instead: any point it shares with a query lies in one of those cells, and the
    // query reads every cell its own box touches (a hit found twice sets the same bit).
    // Only what is left is tested by every search.
    constexpr std::size_t mostCellsListed = 8;
    const auto listIn = [&](const Span& box, auto&& visit) {
        if (small(box)) {
            visit(cellOf(box));
            return true;
        }
        if (!finiteBox(box)) return false;
        std::size_t first[3], last[3];
        gridRange(box.lo, box.hi, first, last);
        if ((last[0] - first[0] + 1) * (last[1] - first[1] + 1) * (last[2] - first[2] + 1) > mostCellsListed)
            return false;
        for (std::size_t i = first[0]; i <= last[0]; ++i)
            for (std::size_t j = first[1]; j <= last[1]; ++j)
                for (std::size_t k = first[2]; k <= last[2]; ++k) visit((i * cells[1] + j) * cells[2] + k);
        return true;
    };
    std::vector<std::uint32_t> starts(cells[0] * cells[1] * cells[2] + 1, 0);
    std::vector<CellEntry> largeEntries;
    for (std::size_t c = 0; c < chunkCount; ++c)
        if (!listIn(boxes[c], [&starts](std::size_t g) { ++starts[g + 1]; }))
            largeEntries.push_back({boxes[c], static_cast<std::uint32_t>(c)});
    for (std::size_t g = 0; g + 1 < starts.size(); ++g) starts[g + 1] += starts[g];
    std::vector<CellEntry> listed(starts.back());
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t c = 0; c < chunkCount; ++c)
            listIn(boxes[c], [&](std::size_t g) { listed[next[g]++] = {boxes[c], static_cast<std::uint32_t>(c)}; });
    }
    if (buildCancelled.load(std::memory_order_relaxed)) return;

    chunkList = std::move(built);
    runs = std::make_unique<ChunkRun[]>(chunkCount);
    for (std::size_t c = 0; c < chunkCount; ++c) {
        runs[c].firstGroup = static_cast<std::uint32_t>(begins[c] / laneWidth);
        runs[c].groups = static_cast<std::uint32_t>((begins[c + 1] - begins[c]) / laneWidth);
    }
    // The lines a typical chunk's run spans on each axis, one more for a start inside a line.
    const std::size_t typicalSlots = chunkCount > 0 ? slotTotal / chunkCount : 0;
    prefetchLines = std::clamp<std::size_t>((typicalSlots * sizeof(float) + 63) / 64 + 1, 1, 8);
    chunkBoxes = std::move(boxes);
    slotVertex = std::move(slots);
    cellStart = std::move(starts);
    cellChunks = std::move(listed);
    largeChunks = std::move(largeEntries);
    {
        std::lock_guard<std::mutex> guard(lock);
        xs = std::move(x);
        ys = std::move(y);
        zs = std::move(z);
        for (std::size_t c = 0; c < chunkCount; ++c) setLiveBox(runs[c], measure(c));
    }
    isReady.store(true, std::memory_order_release);
}

void DeformWorkspace::gridRange(const glm::vec3& lo, const glm::vec3& hi, std::size_t first[3],
                                std::size_t last[3]) const {
    // Rounding is monotone, so a point inside two boxes maps into both boxes' ranges: any chunk
    // box that overlaps the query shares a cell with it. NaN maps to the first cell.
    for (int k = 0; k < 3; ++k) {
        const float top = static_cast<float>(gridCells[k] - 1);
        const float a = (lo[k] - gridLo[k]) * gridScale[k];
        const float b = (hi[k] - gridLo[k]) * gridScale[k];
        first[k] = a >= 0.f ? static_cast<std::size_t>(std::min(a, top)) : 0;
        last[k] = b >= 0.f ? static_cast<std::size_t>(std::min(b, top)) : 0;
        if (last[k] < first[k]) last[k] = first[k]; // NaN in one end only
    }
}

void DeformWorkspace::interiorCells(const glm::vec3& lo, const glm::vec3& hi, std::size_t first[3],
                                    std::size_t last[3]) const {
    // A chunk listed in cell g on an axis has its lowest corner at a cell coordinate a in
    // [g, g + 1) (computed as in `gridRange`; the top cell also takes a >= its end) or, when it
    // is listed in every cell it overlaps, its corners at a_lo < g + 1 (below the top cell) and
    // a_hi >= g. Rounding is monotone, so g > (the query's lo in cell units) proves box.hi >
    // query.lo, and g + 1 <= (the query's hi) below the top cell proves box.lo < query.hi. A
    // query reaching past every finite box on a side proves its side for every cell.
    for (int k = 0; k < 3; ++k) {
        const std::size_t top = gridCells[k] - 1;
        const float qa = (lo[k] - gridLo[k]) * gridScale[k];
        const float qb = (hi[k] - gridLo[k]) * gridScale[k];
        bool lowProved = true, highProved = true;
        std::size_t from = 0, to = 0;
        if (lo[k] <= gridLo[k] || qa < 0.f)
            from = 0;
        else if (qa < static_cast<float>(top)) // false for NaN
            from = static_cast<std::size_t>(qa) + 1;
        else
            lowProved = false;
        if (hi[k] >= gridHi[k])
            to = top;
        else if (qb >= 1.f && top > 0) // false for NaN
            to = static_cast<std::size_t>(std::min(qb, static_cast<float>(top))) - 1;
        else
            highProved = false;
        const bool any = lowProved && highProved && from <= to;
        first[k] = any ? from : 1;
        last[k] = any ? to : 0;
    }
}

DeformWorkspace::Span DeformWorkspace::liveBox(const ChunkRun& run) {
    const auto at = [&run](int i) { return run.live[i].load(std::memory_order_relaxed); };
    return {{at(0), at(1), at(2)}, {at(3), at(4), at(5)}};
}

void DeformWorkspace::setLiveBox(ChunkRun& run, const Span& box) {
    const float values[6] = {box.lo.x, box.lo.y, box.lo.z, box.hi.x, box.hi.y, box.hi.z};
    for (int i = 0; i < 6; ++i) run.live[i].store(values[i], std::memory_order_relaxed);
}

DeformWorkspace::Span DeformWorkspace::measure(std::size_t chunk) const {
    Span box;
    const std::size_t s = runs[chunk].slotBegin();
    boundsOfRun(xs.data() + s, ys.data() + s, zs.data() + s, runs[chunk].slotCount(), box.lo, box.hi);
    return box;
}

std::vector<int> DeformWorkspace::chunksNear(const DeformBox& impactBox) const {
    std::vector<int> out;
    out.reserve(64);
    chunksNear(impactBox, out);
    return out;
}

void DeformWorkspace::chunksNear(const DeformBox& impactBox, std::vector<int>& out) const {
    out.clear();
    if (!ready() || chunkList.empty()) return;
    const Span query{impactBox.min(), impactBox.max()};
    // The hits, gathered in a bitmap so they come out in list order whichever cells listed
    // them. Kept per thread and left all zero after each search, so a search neither
    // allocates nor clears one as large as the chunk list.
    thread_local std::vector<std::uint64_t> hits;
    const std::size_t words = (chunkList.size() + 63) / 64;
    if (hits.size() < words) hits.assign(words, 0);
    std::uint64_t* bits = hits.data();
    std::size_t lowWord = words, highWord = 0;
    // Sets the chunk's bit when `hit`, and widens the stretch of words read back (and cleared).
    const auto mark = [&](std::uint32_t chunk, bool hit) {
        const std::size_t w = chunk / 64;
        bits[w] |= std::uint64_t{hit} << (chunk % 64);
        lowWord = w < lowWord ? w : lowWord;
        highWord = w > highWord ? w : highWord;
    };
    const auto test = [&](const CellEntry& entry) {
        // Whether a chunk is hit is as good as random to the branch predictor, so the six
        // comparisons are joined without branches.
        const Span& box = entry.box;
        mark(entry.chunk, (box.lo.x <= query.hi.x) & (query.lo.x <= box.hi.x) & (box.lo.y <= query.hi.y) &
                              (query.lo.y <= box.hi.y) & (box.lo.z <= query.hi.z) & (query.lo.z <= box.hi.z));
    };
    for (const CellEntry& entry : largeChunks) test(entry);
    std::size_t first[3], last[3];
    gridRange(query.lo, query.hi, first, last);
    // A listed chunk is at most one cell long on each axis, so one that reaches the query has
    // its lowest corner at most one cell below the query's: in cell units, its corner c and
    // the query's q are within 2^-23 of their exact values times at most the grid's 1024 cells,
    // and c >= q - 1 - 2^-23 exactly, so c >= q - 1.001 as computed.
    for (int k = 0; k < 3; ++k) {
        const float below = (query.lo[k] - gridLo[k]) * gridScale[k] - 1.001f;
        const float top = static_cast<float>(gridCells[k] - 1);
        first[k] = below >= 0.f ? static_cast<std::size_t>(std::min(below, top)) : 0; // NaN: 0
        if (last[k] < first[k]) first[k] = last[k];
    }
    // Every row's entries are asked for first, so the cache fetches them side by side.
    for (std::size_t i = first[0]; i <= last[0]; ++i)
        for (std::size_t j = first[1]; j <= last[1]; ++j) {
            const std::size_t row = (i * gridCells[1] + j) * gridCells[2];
            const char* from = reinterpret_cast<const char*>(cellChunks.data() + cellStart[row + first[2]]);
            const char* to = reinterpret_cast<const char*>(cellChunks.data() + cellStart[row + last[2] + 1]);
            for (; from < to; from += 64) __builtin_prefetch(from, 0);
        }
    // Every chunk listed in a cell that lies inside the query on all three axes is a hit and
    // is taken without its test; the query's rim is tested as before.
    std::size_t inFirst[3], inLast[3];
    interiorCells(query.lo, query.hi, inFirst, inLast);
    for (std::size_t i = first[0]; i <= last[0]; ++i)
        for (std::size_t j = first[1]; j <= last[1]; ++j) {
            // The cells of one row follow each other in the list: one stretch of entries.
            const std::size_t row = (i * gridCells[1] + j) * gridCells[2];
            const std::uint32_t end = cellStart[row + last[2] + 1];
            std::uint32_t e = cellStart[row + first[2]];
            const bool inside = inFirst[0] <= i && i <= inLast[0] && inFirst[1] <= j && j <= inLast[1] &&
                                first[2] <= inFirst[2] && inFirst[2] <= inLast[2] && inLast[2] <= last[2];
            if (inside) {
                const std::uint32_t takeFrom = cellStart[row + inFirst[2]];
                const std::uint32_t takeTo = cellStart[row + inLast[2] + 1];
                for (; e < takeFrom; ++e) test(cellChunks[e]);
                for (; e < takeTo; ++e) mark(cellChunks[e].chunk, true);
            }
            for (; e < end; ++e) test(cellChunks[e]);
        }
    if (lowWord > highWord) return;
    for (std::size_t w = lowWord; w <= highWord; ++w) {
        for (std::uint64_t b = bits[w]; b != 0; b &= b - 1)
            out.push_back(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(b))));
        bits[w] = 0;
    }
}

// Both are forced inline into the request loop. GCC counts a prefetch as no effect at all, so a
// call to a function that only prefetches looks useless to it and is deleted: out of line,
// these calls were silently dropped and nothing was asked for ahead.
[[gnu::always_inline]] inline void DeformWorkspace::prefetchRecord(const std::vector<int>& positions,
                                                                   std::size_t i) const {
    if (i >= positions.size() || positions[i] < 0 || static_cast<std::size_t>(positions[i]) >= chunkList.size()) return;
    __builtin_prefetch(&runs[static_cast<std::size_t>(positions[i])], 0);
}

[[gnu::always_inline]] inline void DeformWorkspace::prefetchRun(const std::vector<int>& positions,
                                                                std::size_t i) const {
    // Only addresses are formed here; the positions themselves are read under the lock.
    if (i >= positions.size() || positions[i] < 0 || static_cast<std::size_t>(positions[i]) >= chunkList.size()) return;
    const ChunkRun& run = runs[static_cast<std::size_t>(positions[i])];
    // The same number of lines for every chunk, so the loop's end is foreseen: a count that
    // changes from chunk to chunk cost a mispredicted branch each. Lines past a shorter chunk
    // are usually the next chunk's, read soon after; a prefetch past the arrays is harmless
    // (it never faults), which is why the addresses are formed as integers.
    const std::uintptr_t offset = run.slotBegin() * sizeof(float);
    const std::uintptr_t x = reinterpret_cast<std::uintptr_t>(xs.data()) + offset;
    const std::uintptr_t y = reinterpret_cast<std::uintptr_t>(ys.data()) + offset;
    const std::uintptr_t z = reinterpret_cast<std::uintptr_t>(zs.data()) + offset;
    for (std::size_t line = 0; line < prefetchLines; ++line) {
        __builtin_prefetch(reinterpret_cast<const void*>(x + 64 * line), 1);
        __builtin_prefetch(reinterpret_cast<const void*>(y + 64 * line), 1);
        __builtin_prefetch(reinterpret_cast<const void*>(z + 64 * line), 1);
    }
}

// The request loop. The push of each chunk is inlined into it, the loop is built for every
// kind of push (kept in the chunk's box or not, clamp able to bite or not) and, on x86-64, once
// more for AVX2; a request picks its copy once. A chunk then costs its vertices and little else:
// no call, no dispatch, the impact's constants kept in registers from chunk to chunk.
struct DeformWorkspace::Dent {
    template <bool InBox, bool MayClamp>
    [[gnu::always_inline]] static inline void run(DeformWorkspace& ws, const DeformRequest& request,
                                                  const DeformImpact& impact) {
        const DeformImpact im = impact;
        // After a push the chunk's box grows by |v| per axis instead of being measured again: a
        // push within reach is never longer than v on any axis (|u_i| <= |v_i|, and a clamp of 0
        // or more only shortens it), and rounding x + u keeps that order; with the chunk limit a
        // vertex may also land on the chunk's box. A negative clamp reverses and lengthens
        // pushes, so then the box is measured (and joined with the one before, see `ChunkRun`).
        const glm::vec3 reach = glm::abs(im.velocity);
        const bool exactBoundsAfterPush = im.clampLength < 0.f;
        const float farBound = squaredReachBound(im.radius);
        const std::vector<int>& chunksToVisit = request.inRangeChunkIndexes;
        const std::size_t visits = chunksToVisit.size();
        const std::size_t chunkCount = ws.chunkList.size();
        for (std::size_t ahead = 0; ahead < std::min(recordsAhead, visits); ++ahead)
            ws.prefetchRecord(chunksToVisit, ahead);
        for (std::size_t ahead = 0; ahead < std::min(positionsAhead, visits); ++ahead)
            ws.prefetchRun(chunksToVisit, ahead);
        // Set when a chunk was passed over without the lock after the last one that raised the
        // flag: the flag is still raised for it, once, at the end.
        bool flagOwed = false;
        for (std::size_t i = 0; i < visits; ++i) {
            ws.prefetchRecord(chunksToVisit, i + recordsAhead);
            ws.prefetchRun(chunksToVisit, i + positionsAhead);
            const int position = chunksToVisit[i];
            if (position < 0 || static_cast<std::size_t>(position) >= chunkCount) continue;
            const std::size_t c = static_cast<std::size_t>(position);
            ChunkRun& run = ws.runs[c];
            const Span seen = liveBox(run);
            if (reachFloorSquared(im.point, seen.lo, seen.hi) >= farBound) {
                flagOwed = true;
                continue;
            }
            acquire(ws.lock);
            std::lock_guard<std::mutex> guard(ws.lock, std::adopt_lock);
            if (ws.currentGeneration.load(std::memory_order_relaxed) != request.generation) return;
            // Not tested again: the box only grew since (a reset would have moved the generation
            // on), so it proves no more now. Read again to grow it from what it is now.
            Span live = liveBox(run);
            const std::size_t b = run.slotBegin();
            const std::size_t n = run.slotCount(); // padding included: whole lane groups
            const Span& box = ws.chunkBoxes[c];
            pushloops::pushGroups<laneWidth, InBox, MayClamp>(ws.xs.data() + b, ws.ys.data() + b, ws.zs.data() + b, n,
                                                              im, box.lo, box.hi);
            if (exactBoundsAfterPush) {
                const Span measured = ws.measure(c);
                live.lo = glm::min(live.lo, measured.lo);
                live.hi = glm::max(live.hi, measured.hi);
            } else {
                live.lo -= reach;
                live.hi += reach;
                if constexpr (InBox) {
                    live.lo = glm::min(live.lo, box.lo);
                    live.hi = glm::max(live.hi, box.hi);
                }
            }
            setLiveBox(run, live);
            ws.changedMesh = true;
            flagOwed = false;
        }
        if (flagOwed) {
            std::lock_guard<std::mutex> guard(ws.lock);
            if (ws.currentGeneration.load(std::memory_order_relaxed) == request.generation) ws.changedMesh = true;
        }
    }

    using Fn = void (*)(DeformWorkspace&, const DeformRequest&, const DeformImpact&);

    template <bool InBox, bool MayClamp>
    static void plain(DeformWorkspace& ws, const DeformRequest& request, const DeformImpact& im) {
        run<InBox, MayClamp>(ws, request, im);
    }
#if WF_DEFORM_WIDE_LOOPS
    template <bool InBox, bool MayClamp>
    WF_DEFORM_WIDE static void wide(DeformWorkspace& ws, const DeformRequest& request, const DeformImpact& im) {
        run<InBox, MayClamp>(ws, request, im);
    }
#endif

    /// The copy for this kind of push on this processor.
    static Fn chosen(bool inBox, bool mayClamp) {
        static const std::array<std::array<Fn, 2>, 2> table = [] {
#if WF_DEFORM_WIDE_LOOPS
            if (__builtin_cpu_supports("avx2"))
                return std::to_array<std::array<Fn, 2>>(
                    {{{wide<false, false>, wide<false, true>}}, {{wide<true, false>, wide<true, true>}}});
#endif
            return std::to_array<std::array<Fn, 2>>(
                {{{plain<false, false>, plain<false, true>}}, {{plain<true, false>, plain<true, true>}}});
        }();
        return table[inBox][mayClamp];
    }
};

void DeformWorkspace::DoDeformationOnThread(const DeformRequest& request) {
    const DeformImpact impact =
        DeformImpact::make(request._deformPoint, request._relativeVelocity, request.deformationClampValue);
    // Nothing is within a radius of 0 (or NaN); skip the locking too.
    if (!ready() || !(impact.radius > 0.f)) return;
    Dent::chosen(request.limitDeformationToChunks, pushloops::clampCanBite(impact))(*this, request, impact);
}

bool DeformWorkspace::takeChanges(std::vector<glm::vec3>& meshOrder) {
    std::lock_guard<std::mutex> guard(lock);
    if (!changedMesh) return false;
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v >= meshOrder.size()) continue;
        meshOrder[v] = {xs[s], ys[s], zs[s]};
    }
    changedMesh = false;
    return true;
}

void DeformWorkspace::reset(std::span<const glm::vec3> basePositions) {
    std::lock_guard<std::mutex> guard(lock);
    changedMesh = false;
    if (ready()) { // before it, nothing has been dented; the build lays out the base positions
        for (std::size_t s = 0; s < slotVertex.size(); ++s) {
            const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
            if (v >= basePositions.size()) continue;
            xs[s] = basePositions[v].x;
            ys[s] = basePositions[v].y;
            zs[s] = basePositions[v].z;
        }
        for (std::size_t c = 0; c < chunkList.size(); ++c) setLiveBox(runs[c], measure(c));
    }
    // Last, so a request made with the new generation finds the new live boxes (see `ChunkRun`).
    currentGeneration.fetch_add(1, std::memory_order_release);
}

void DeformWorkspace::cancelRequests() {
    std::lock_guard<std::mutex> guard(lock);
    currentGeneration.fetch_add(1, std::memory_order_release);
}

std::vector<glm::vec3> DeformWorkspace::chunkPositions(int chunk) const {
    std::vector<glm::vec3> out;
    if (!ready() || chunk < 0 || static_cast<std::size_t>(chunk) >= chunkList.size()) return out;
    const std::size_t c = static_cast<std::size_t>(chunk);
    std::lock_guard<std::mutex> guard(lock);
    const std::size_t begin = runs[c].slotBegin();
    const std::size_t end = begin + chunkList[c].vertexIndexes.size();
    for (std::size_t s = begin; s < end; ++s) {
        out.push_back({xs[s], ys[s], zs[s]});
    }
    return out;
}

std::vector<glm::vec3> DeformWorkspace::positions(std::span<const glm::vec3> fallback) const {
    std::vector<glm::vec3> out(fallback.begin(), fallback.end());
    if (!ready()) return out;
    std::lock_guard<std::mutex> guard(lock);
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v >= out.size()) continue;
        out[v] = {xs[s], ys[s], zs[s]};
    }
    return out;
}

} // namespace game
