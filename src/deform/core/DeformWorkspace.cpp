

#include "deform/core/DeformWorkspace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "deform/core/ChunkSetUp.h"

namespace game {

namespace {

bool overlaps(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& otherLo, const glm::vec3& otherHi) {
    return lo.x <= otherHi.x && otherLo.x <= hi.x && lo.y <= otherHi.y && otherLo.y <= hi.y && lo.z <= otherHi.z &&
           otherLo.z <= hi.z;
}

// 10 bits per axis of where `p` lies in the cube from `lo` with the longest side of [lo, hi],
// interleaved. One scale for all axes keeps a flat mesh's thin axis from taking a third of the
// code's resolution.
std::uint32_t mortonCode(const glm::vec3& p, const glm::vec3& lo, const glm::vec3& hi) {
    const float extent = std::max(std::max(hi.x - lo.x, hi.y - lo.y), hi.z - lo.z);
    std::uint32_t code = 0;
    std::uint32_t cells[3];
    for (int k = 0; k < 3; ++k) {
        const float t = extent > 0.f ? (p[k] - lo[k]) / extent : 0.f;
        const float u = t > 0.f ? std::min(t, 1.f) : 0.f; // NaN (an infinite extent) counts as 0
        cells[k] = static_cast<std::uint32_t>(u * 1023.f);
    }
    for (int bit = 9; bit >= 0; --bit)
        for (int k = 0; k < 3; ++k) code = (code << 1) | ((cells[k] >> bit) & 1u);
    return code;
}

// How far ahead of the chunk being pushed its successors' records and positions are asked for.
constexpr std::size_t recordsAhead = 16;
constexpr std::size_t positionsAhead = 4;

// Slot s of the blocked layout: lane s % 8 of block s / 8.
std::size_t firstFloat(std::size_t s) { return s / blockLanes * blockFloats + s % blockLanes; }
void store(std::vector<float>& blocks, std::size_t s, const glm::vec3& q) {
    const std::size_t f = firstFloat(s);
    blocks[f] = q.x;
    blocks[f + blockLanes] = q.y;
    blocks[f + 2 * blockLanes] = q.z;
}
glm::vec3 load(const std::vector<float>& blocks, std::size_t s) {
    const std::size_t f = firstFloat(s);
    return {blocks[f], blocks[f + blockLanes], blocks[f + 2 * blockLanes]};
}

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

    // The runs' order in memory: along a Morton curve of the chunk centres.
    std::vector<std::int32_t> order(chunkCount);
    for (std::size_t c = 0; c < chunkCount; ++c) order[c] = static_cast<std::int32_t>(c);
    if (chunkCount > 0) {
        glm::vec3 lo = built[0].chunkBounds.center, hi = lo;
        for (const DeformChunk& chunk : built) {
            lo = glm::min(lo, chunk.chunkBounds.center);
            hi = glm::max(hi, chunk.chunkBounds.center);
        }
        std::vector<std::uint32_t> code(chunkCount, 0);
        for (std::size_t c = 0; c < chunkCount; ++c) code[c] = mortonCode(built[c].chunkBounds.center, lo, hi);
        std::stable_sort(order.begin(), order.end(), [&code](std::int32_t a, std::int32_t b) {
            return code[static_cast<std::size_t>(a)] < code[static_cast<std::size_t>(b)];
        });
    }

    // Each chunk's run is padded to whole vector widths with vertices that are never in reach
    // (NaN is at no distance below any radius), so the push loops never fall back to a scalar
    // tail on the typical chunk of a few dozen vertices. Padding slots map to no mesh vertex.
    std::vector<std::size_t> begins(chunkCount, 0), lengths(chunkCount, 0);
    std::size_t slotCount = 0;
    for (std::size_t r = 0; r < chunkCount; ++r) {
        const std::size_t i = r;
        begins[i] = slotCount;
        lengths[i] = (built[i].vertexIndexes.size() + laneWidth - 1) / laneWidth * laneWidth;
        slotCount += lengths[i];
    }
    constexpr float never = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::int32_t> slots(slotCount, -1);
    std::vector<float> blocked(slotCount * 3, never);
    for (std::size_t c = 0; c < chunkCount; ++c) {
        std::size_t s = begins[c];
        for (std::int32_t index : built[c].vertexIndexes) {
            const glm::vec3 q = currentVertices[static_cast<std::size_t>(index)];
            slots[s] = index;
            store(blocked, s, q);
            ++s;
        }
    }
    if (buildCancelled.load(std::memory_order_relaxed)) return;

    // The coarse grid: cells twice a typical chunk (the median size on each axis), at most
    // about two per chunk. Each chunk no larger than a cell on any axis is listed once, in the
    // cell of its lowest corner, so a search reads each nearby chunk once, row by row; larger
    // ones (and boxes that are not finite) are tested by every search. Only finite boxes set
    // the grid's extent.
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
            auto middle = sizes[k].begin() + static_cast<std::ptrdiff_t>(sizes[k].size() / 2);
            std::nth_element(sizes[k].begin(), middle, sizes[k].end());
            const double extent = static_cast<double>(hi[k]) - static_cast<double>(lo[k]);
            const double typical = static_cast<double>(*middle);
            double wanted = typical > 0.0 ? extent / (2.0 * typical) : 1.0;
            if (!std::isfinite(wanted)) wanted = 1.0;
            cells[k] = static_cast<std::size_t>(std::clamp(std::ceil(wanted), 1.0, 1024.0));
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
    std::vector<std::uint32_t> starts(cells[0] * cells[1] * cells[2] + 1, 0);
    std::vector<std::uint32_t> large;
    for (std::size_t c = 0; c < chunkCount; ++c) {
        if (small(boxes[c]))
            ++starts[cellOf(boxes[c]) + 1];
        else
            large.push_back(static_cast<std::uint32_t>(c));
    }
    for (std::size_t g = 0; g + 1 < starts.size(); ++g) starts[g + 1] += starts[g];
    std::vector<CellEntry> listed(starts.back());
    {
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t c = 0; c < chunkCount; ++c)
            if (small(boxes[c])) listed[next[cellOf(boxes[c])]++] = {boxes[c], static_cast<std::uint32_t>(c)};
    }
    std::vector<CellEntry> largeEntries;
    for (std::uint32_t c : large) largeEntries.push_back({boxes[c], c});
    if (buildCancelled.load(std::memory_order_relaxed)) return;

    chunkList = std::move(built);
    runs.reset(new ChunkRun[chunkCount]);
    for (std::size_t c = 0; c < chunkCount; ++c) {
        runs[c].begin = begins[c];
        runs[c].length = lengths[c];
        runs[c].box = boxes[c];
    }
    slotVertex = std::move(slots);
    cellStart = std::move(starts);
    cellChunks = std::move(listed);
    largeChunks = std::move(largeEntries);
    {
        std::lock_guard<std::mutex> guard(lock);
        positionBlocks = std::move(blocked);
        for (std::size_t c = 0; c < chunkCount; ++c) measureLiveBox(c);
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

DeformWorkspace::Span DeformWorkspace::liveBox(std::size_t chunk) const {
    const std::atomic<float>* f = runs[chunk].live;
    const auto at = [f](int i) { return f[i].load(std::memory_order_relaxed); };
    return {{at(0), at(1), at(2)}, {at(3), at(4), at(5)}};
}

void DeformWorkspace::setLiveBox(std::size_t chunk, const Span& box) {
    std::atomic<float>* f = runs[chunk].live;
    const float values[6] = {box.lo.x, box.lo.y, box.lo.z, box.hi.x, box.hi.y, box.hi.z};
    for (int i = 0; i < 6; ++i) f[i].store(values[i], std::memory_order_relaxed);
}

void DeformWorkspace::measureLiveBox(std::size_t chunk) {
    Span box;
    const std::size_t s = runs[chunk].begin;
    boundsOfBlocks(positionBlocks.data() + s / blockLanes * blockFloats, runs[chunk].length / blockLanes, box.lo,
                   box.hi);
    setLiveBox(chunk, box);
}

std::vector<int> DeformWorkspace::chunksNear(const DeformBox& impactBox) const {
    std::vector<int> out;
    if (!ready() || chunkList.empty()) return out;
    const Span query{impactBox.min(), impactBox.max()};
    // The hits, gathered in a bitmap so they come out in list order whichever cells listed
    // them. Kept per thread and left all zero after each search.
    thread_local std::vector<std::uint64_t> hits;
    const std::size_t words = (chunkList.size() + 63) / 64;
    if (hits.size() < words) hits.assign(words, 0);
    std::size_t lowWord = words, highWord = 0;
    const auto test = [&](const CellEntry& entry) {
        // Whether a chunk is hit is as good as random to the branch predictor.
        const std::size_t c = entry.chunk;
        const std::uint64_t hit = overlaps(entry.box.lo, entry.box.hi, query.lo, query.hi) ? 1u : 0u;
        hits[c / 64] |= hit << (c % 64);
        lowWord = std::min(lowWord, c / 64);
        highWord = std::max(highWord, c / 64);
    };
    for (const CellEntry& entry : largeChunks) test(entry);
    // A listed chunk is at most one cell long on each axis, so one that reaches the query has
    // its lowest corner at most two cells below the query's (rounding included).
    std::size_t first[3], last[3];
    gridRange(query.lo, query.hi, first, last);
    for (std::size_t& f : first) f = f > 2 ? f - 2 : 0;
    // Every row's entries are asked for first, so the cache fetches them side by side.
    for (std::size_t i = first[0]; i <= last[0]; ++i)
        for (std::size_t j = first[1]; j <= last[1]; ++j) {
            const std::size_t row = (i * gridCells[1] + j) * gridCells[2];
            const char* from = reinterpret_cast<const char*>(cellChunks.data() + cellStart[row + first[2]]);
            const char* to = reinterpret_cast<const char*>(cellChunks.data() + cellStart[row + last[2] + 1]);
            for (; from < to; from += 64) __builtin_prefetch(from, 0);
        }
    for (std::size_t i = first[0]; i <= last[0]; ++i)
        for (std::size_t j = first[1]; j <= last[1]; ++j) {
            // The cells of one row follow each other in the list: one stretch of entries.
            const std::size_t row = (i * gridCells[1] + j) * gridCells[2];
            const std::uint32_t end = cellStart[row + last[2] + 1];
            for (std::uint32_t e = cellStart[row + first[2]]; e < end; ++e) test(cellChunks[e]);
        }
    for (std::size_t w = lowWord; w <= highWord && w < words; ++w) {
        for (std::uint64_t bits = hits[w]; bits != 0; bits &= bits - 1)
            out.push_back(static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
        hits[w] = 0;
    }
    return out;
}

void DeformWorkspace::DoDeformationOnThread(const DeformRequest& request) {
    const DeformImpact impact =
        DeformImpact::make(request._deformPoint, request._relativeVelocity, request.deformationClampValue);
    // Nothing is within a radius of 0 (or NaN); skip the locking too.
    if (!ready() || !(impact.radius > 0.f)) return;
    // Everything that does not read the working positions is worked out before the lock, so the
    // lock covers the push loop and little else.
    // After a push the chunk's box grows by |v| per axis instead of being measured again: a push
    // within reach is never longer than v on any axis (|u_i| <= |v_i|, and a clamp of 0 or more
    // only shortens it), and rounding x + u keeps that order; with the chunk limit a vertex may
    // also land on the chunk's box. A negative clamp reverses and lengthens pushes, so then the
    // box is measured.
    const glm::vec3 reach = glm::abs(impact.velocity);
    const bool exactBoundsAfterPush = impact.clampLength < 0.f;
    const std::vector<int>& chunksToVisit = request.inRangeChunkIndexes;
    for (std::size_t i = 0; i < chunksToVisit.size(); ++i) {
        const int position = chunksToVisit[i];
        if (position < 0 || static_cast<std::size_t>(position) >= chunkList.size()) continue;
        const std::size_t c = static_cast<std::size_t>(position);
        // Chunks visited next are mostly far apart in memory: their records are asked for a
        // few chunks ahead, their positions two ahead (by then the record is there).
        if (i == 0)
            for (std::size_t ahead = 1; ahead < recordsAhead; ++ahead) prefetchRun(chunksToVisit, ahead, false);
        prefetchRun(chunksToVisit, i + recordsAhead, false);
        if (i == 0)
            for (std::size_t ahead = 0; ahead < positionsAhead; ++ahead) prefetchRun(chunksToVisit, ahead, true);
        prefetchRun(chunksToVisit, i + positionsAhead, true);
        // A chunk whose vertices are all out of reach would come out unchanged: one box test
        // instead of reading every vertex, and no lock (see `liveBoxes`).
        {
            const Span seen = liveBox(c);
            if (reachFloor(impact.point, seen.lo, seen.hi) >= impact.radius) continue;
        }
        const std::size_t begin = runs[c].begin;
        const std::size_t count = runs[c].length; // padding included: it never moves
        const Span box = runs[c].box;
        acquire(lock);
        std::lock_guard<std::mutex> guard(lock, std::adopt_lock);
        if (currentGeneration.load(std::memory_order_relaxed) != request.generation) return;
        // The live box holds every vertex of the chunk as it is now (measured at the build and
        // at a reset, grown after each push); tested again now that nobody else can grow it.
        Span live = liveBox(c);
        if (reachFloor(impact.point, live.lo, live.hi) >= impact.radius) continue;
        float* blocks = positionBlocks.data() + begin / blockLanes * blockFloats;
        if (request.limitDeformationToChunks)
            pushBlocksInBox(blocks, count / blockLanes, impact, box.lo, box.hi);
        else
            pushBlocks(blocks, count / blockLanes, impact);
        if (exactBoundsAfterPush) {
            measureLiveBox(c);
        } else {
            live.lo -= reach;
            live.hi += reach;
            if (request.limitDeformationToChunks) {
                live.lo = glm::min(live.lo, box.lo);
                live.hi = glm::max(live.hi, box.hi);
            }
            setLiveBox(c, live);
        }
        changedMesh = true;
    }
}

void DeformWorkspace::prefetchRun(const std::vector<int>& positions, std::size_t i, bool data) const {
    // Only addresses are formed here; the positions themselves are read under the lock.
    if (i >= positions.size() || positions[i] < 0 || static_cast<std::size_t>(positions[i]) >= chunkList.size()) return;
    const std::size_t c = static_cast<std::size_t>(positions[i]);
    if (!data) {
        __builtin_prefetch(&runs[c], 0);
        return;
    }
    constexpr std::size_t perLine = 64 / sizeof(float);
    const float* begin = positionBlocks.data() + runs[c].begin / blockLanes * blockFloats;
    const float* end = begin + runs[c].length / blockLanes * blockFloats;
    for (const float* at = begin; at < end; at += perLine) __builtin_prefetch(at, 1);
}

bool DeformWorkspace::takeChanges(std::vector<glm::vec3>& meshOrder) {
    std::lock_guard<std::mutex> guard(lock);
    if (!changedMesh) return false;
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v < meshOrder.size()) meshOrder[v] = load(positionBlocks, s);
    }
    changedMesh = false;
    return true;
}

void DeformWorkspace::reset(std::span<const glm::vec3> basePositions) {
    std::lock_guard<std::mutex> guard(lock);
    currentGeneration.fetch_add(1, std::memory_order_release);
    changedMesh = false;
    if (!ready()) return; // nothing has been dented; the build lays out the base positions
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v >= basePositions.size()) continue;
        store(positionBlocks, s, basePositions[v]);
    }
    for (std::size_t c = 0; c < chunkList.size(); ++c) measureLiveBox(c);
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
    const std::size_t end = runs[c].begin + chunkList[c].vertexIndexes.size();
    for (std::size_t s = runs[c].begin; s < end; ++s) out.push_back(load(positionBlocks, s));
    return out;
}

std::vector<glm::vec3> DeformWorkspace::positions(std::span<const glm::vec3> fallback) const {
    std::vector<glm::vec3> out(fallback.begin(), fallback.end());
    if (!ready()) return out;
    std::lock_guard<std::mutex> guard(lock);
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v < out.size()) out[v] = load(positionBlocks, s);
    }
    return out;
}

} // namespace game
