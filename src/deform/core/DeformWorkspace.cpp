#include "deform/core/DeformWorkspace.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "deform/core/ChunkSetUp.h"

namespace game {

namespace {

// Each node of the search hierarchy is the union of eight neighbouring boxes of the level below.
constexpr std::size_t fanOut = 8;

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

// How many chunks ahead of the one being pushed the cache is asked for positions. The chunks
// one impact visits lie apart in memory, so each is a fresh trip to memory: several on the
// way at once is what keeps the push from waiting on each in turn.
constexpr std::size_t prefetchAhead = 2;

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

    // Each chunk's run is padded to whole vector widths with vertices that are never in reach
    // (NaN is at no distance below any radius), so the push loops never fall back to a scalar
    // tail on the typical chunk of a few dozen vertices. Padding slots map to no mesh vertex.
    std::vector<std::size_t> begins(built.size() + 1, 0);
    for (std::size_t c = 0; c < built.size(); ++c)
        begins[c + 1] = begins[c] + (built[c].vertexIndexes.size() + laneWidth - 1) / laneWidth * laneWidth;
    constexpr float never = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::int32_t> slots(begins.back(), -1);
    std::vector<float> x(slots.size(), never), y(slots.size(), never), z(slots.size(), never);
    for (std::size_t c = 0; c < built.size(); ++c) {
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

    // The search hierarchy groups chunks that are near each other (sorted along a Morton curve
    // of their centres); hits are gathered in a bitmap, so they still come out in list order.
    std::vector<Span> boxes;
    boxes.reserve(built.size());
    for (const DeformChunk& chunk : built) boxes.push_back({chunk.chunkBounds.min(), chunk.chunkBounds.max()});
    std::vector<std::int32_t> order(built.size());
    for (std::size_t c = 0; c < order.size(); ++c) order[c] = static_cast<std::int32_t>(c);
    if (!boxes.empty()) {
        glm::vec3 lo = built[0].chunkBounds.center, hi = lo;
        for (const DeformChunk& chunk : built) {
            lo = glm::min(lo, chunk.chunkBounds.center);
            hi = glm::max(hi, chunk.chunkBounds.center);
        }
        std::vector<std::uint32_t> code(built.size(), 0);
        for (std::size_t c = 0; c < built.size(); ++c) code[c] = mortonCode(built[c].chunkBounds.center, lo, hi);
        std::stable_sort(order.begin(), order.end(), [&code](std::int32_t a, std::int32_t b) {
            return code[static_cast<std::size_t>(a)] < code[static_cast<std::size_t>(b)];
        });
    }
    std::vector<std::vector<Span>> levels(1);
    levels[0].reserve(built.size());
    for (std::int32_t c : order) levels[0].push_back(boxes[static_cast<std::size_t>(c)]);
    while (levels.back().size() > fanOut) {
        const std::vector<Span>& below = levels.back();
        std::vector<Span> above((below.size() + fanOut - 1) / fanOut);
        for (std::size_t i = 0; i < above.size(); ++i) {
            Span u = below[i * fanOut];
            for (std::size_t c = i * fanOut + 1; c < std::min(below.size(), (i + 1) * fanOut); ++c) {
                u.lo = glm::min(u.lo, below[c].lo);
                u.hi = glm::max(u.hi, below[c].hi);
            }
            above[i] = u;
        }
        levels.push_back(std::move(above));
    }

    if (buildCancelled.load(std::memory_order_relaxed)) return;
    std::vector<Span> live(built.size());
    for (std::size_t c = 0; c < built.size(); ++c)
        boundsOfRun(x.data() + begins[c], y.data() + begins[c], z.data() + begins[c], begins[c + 1] - begins[c],
                    live[c].lo, live[c].hi);

    chunkList = std::move(built);
    runBegin = std::move(begins);
    slotVertex = std::move(slots);
    chunkBoxes = std::move(boxes);
    searchOrder = std::move(order);
    boxLevels = std::move(levels);
    {
        std::lock_guard<std::mutex> guard(lock);
        xs = std::move(x);
        ys = std::move(y);
        zs = std::move(z);
        liveBoxes = std::move(live);
    }
    isReady.store(true, std::memory_order_release);
}

void DeformWorkspace::collect(std::size_t level, std::size_t node, const Span& query,
                              std::vector<std::uint64_t>& hits) const {
    const Span& box = boxLevels[level][node];
    if (!overlaps(box.lo, box.hi, query.lo, query.hi)) return;
    const std::size_t first = node * fanOut;
    const std::size_t last = std::min(boxLevels[level - 1].size(), first + fanOut);
    if (level > 1) {
        for (std::size_t child = first; child < last; ++child) collect(level - 1, child, query, hits);
        return;
    }
    // The chunk boxes themselves: whether each one is hit is as good as random to the branch
    // predictor, so the bit is set without a branch.
    const std::vector<Span>& leaves = boxLevels[0];
    for (std::size_t leaf = first; leaf < last; ++leaf) {
        const std::uint64_t hit = overlaps(leaves[leaf].lo, leaves[leaf].hi, query.lo, query.hi) ? 1u : 0u;
        const std::size_t c = static_cast<std::size_t>(searchOrder[leaf]);
        hits[c / 64] |= hit << (c % 64);
    }
}

std::vector<int> DeformWorkspace::chunksNear(const DeformBox& impactBox) const {
    std::vector<int> out;
    if (!ready() || chunkList.empty()) return out;
    const Span query{impactBox.min(), impactBox.max()};
    // The hits' bitmap is kept per thread and left all zero after each search, so a search
    // neither allocates nor clears one as large as the chunk list.
    thread_local std::vector<std::uint64_t> hits;
    const std::size_t words = (chunkList.size() + 63) / 64;
    if (hits.size() < words) hits.assign(words, 0);
    const std::size_t top = boxLevels.size() - 1;
    if (top == 0) { // a few chunks: no hierarchy above them
        for (std::size_t leaf = 0; leaf < boxLevels[0].size(); ++leaf)
            if (overlaps(boxLevels[0][leaf].lo, boxLevels[0][leaf].hi, query.lo, query.hi)) {
                const std::size_t c = static_cast<std::size_t>(searchOrder[leaf]);
                hits[c / 64] |= std::uint64_t{1} << (c % 64);
            }
    } else {
        for (std::size_t node = 0; node < boxLevels[top].size(); ++node) collect(top, node, query, hits);
    }
    std::size_t found = 0;
    for (std::size_t w = 0; w < words; ++w) found += static_cast<std::size_t>(std::popcount(hits[w]));
    out.reserve(found);
    for (std::size_t w = 0; w < words; ++w) {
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
        const std::size_t begin = runBegin[c];
        const std::size_t count = runBegin[c + 1] - begin; // padding included: it never moves
        const Span& box = chunkBoxes[c];
        if (i == 0)
            for (std::size_t ahead = 1; ahead < prefetchAhead; ++ahead) prefetchRun(chunksToVisit, ahead);
        prefetchRun(chunksToVisit, i + prefetchAhead);
        acquire(lock);
        std::lock_guard<std::mutex> guard(lock, std::adopt_lock);
        if (currentGeneration.load(std::memory_order_relaxed) != request.generation) return;
        // A chunk whose vertices are all out of reach would come out unchanged: one box test
        // instead of reading every vertex. The live box holds every vertex of the chunk as it is
        // now (measured at the build and at a reset, grown after each push).
        Span& live = liveBoxes[c];
        if (!(reachFloor(impact.point, live.lo, live.hi) >= impact.radius)) {
            float* x = xs.data() + begin;
            float* y = ys.data() + begin;
            float* z = zs.data() + begin;
            if (request.limitDeformationToChunks)
                pushRunInBox(x, y, z, count, impact, box.lo, box.hi);
            else
                pushRun(x, y, z, count, impact);
            if (exactBoundsAfterPush) {
                boundsOfRun(x, y, z, count, live.lo, live.hi);
            } else {
                live.lo -= reach;
                live.hi += reach;
                if (request.limitDeformationToChunks) {
                    live.lo = glm::min(live.lo, box.lo);
                    live.hi = glm::max(live.hi, box.hi);
                }
            }
        }
        changedMesh = true;
    }
}

void DeformWorkspace::prefetchRun(const std::vector<int>& positions, std::size_t i) const {
    // Only addresses are formed here; the positions themselves are read under the lock.
    if (i >= positions.size() || positions[i] < 0 || static_cast<std::size_t>(positions[i]) >= chunkList.size()) return;
    const std::size_t c = static_cast<std::size_t>(positions[i]);
    constexpr std::size_t perLine = 64 / sizeof(float);
    for (std::size_t s = runBegin[c]; s < runBegin[c + 1]; s += perLine) {
        __builtin_prefetch(xs.data() + s, 1);
        __builtin_prefetch(ys.data() + s, 1);
        __builtin_prefetch(zs.data() + s, 1);
    }
}

bool DeformWorkspace::takeChanges(std::vector<glm::vec3>& meshOrder) {
    std::lock_guard<std::mutex> guard(lock);
    if (!changedMesh) return false;
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v < meshOrder.size()) meshOrder[v] = {xs[s], ys[s], zs[s]};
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
        xs[s] = basePositions[v].x;
        ys[s] = basePositions[v].y;
        zs[s] = basePositions[v].z;
    }
    for (std::size_t c = 0; c < liveBoxes.size(); ++c)
        boundsOfRun(xs.data() + runBegin[c], ys.data() + runBegin[c], zs.data() + runBegin[c],
                    runBegin[c + 1] - runBegin[c], liveBoxes[c].lo, liveBoxes[c].hi);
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
    const std::size_t end = runBegin[c] + chunkList[c].vertexIndexes.size();
    for (std::size_t s = runBegin[c]; s < end; ++s) out.push_back({xs[s], ys[s], zs[s]});
    return out;
}

std::vector<glm::vec3> DeformWorkspace::positions(std::span<const glm::vec3> fallback) const {
    std::vector<glm::vec3> out(fallback.begin(), fallback.end());
    if (!ready()) return out;
    std::lock_guard<std::mutex> guard(lock);
    for (std::size_t s = 0; s < slotVertex.size(); ++s) {
        const std::size_t v = static_cast<std::size_t>(slotVertex[s]);
        if (v < out.size()) out[v] = {xs[s], ys[s], zs[s]};
    }
    return out;
}

} // namespace game
