#include "deform/core/DeformWorkspace.h"

#include <algorithm>

#include "deform/core/ChunkSetUp.h"

namespace game {

namespace {

// Consecutive chunks of the list are neighbours (the pieces of one split follow each other),
// so unions of runs of eight make a cheap hierarchy that keeps hits in list order.
constexpr std::size_t fanOut = 8;

bool overlaps(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& otherLo, const glm::vec3& otherHi) {
    return lo.x <= otherHi.x && otherLo.x <= hi.x && lo.y <= otherHi.y && otherLo.y <= hi.y && lo.z <= otherHi.z &&
           otherLo.z <= hi.z;
}

} // namespace

void DeformWorkspace::build(std::span<const glm::vec3> currentVertices, const DeformBox& meshBounds, int minChunksCubed,
                            int maxVertsPerChunk) {
    std::vector<DeformChunk> built = ChunkSetUp(meshBounds, currentVertices, minChunksCubed, maxVertsPerChunk);

    std::vector<std::size_t> begins(built.size() + 1, 0);
    for (std::size_t c = 0; c < built.size(); ++c) begins[c + 1] = begins[c] + built[c].vertexIndexes.size();
    std::vector<std::int32_t> slots(begins.back());
    std::vector<float> x(slots.size()), y(slots.size()), z(slots.size());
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

    std::vector<std::vector<Span>> levels(1);
    levels[0].reserve(built.size());
    for (const DeformChunk& chunk : built) levels[0].push_back({chunk.chunkBounds.min(), chunk.chunkBounds.max()});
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

    chunkList = std::move(built);
    runBegin = std::move(begins);
    slotVertex = std::move(slots);
    boxLevels = std::move(levels);
    {
        std::lock_guard<std::mutex> guard(lock);
        xs = std::move(x);
        ys = std::move(y);
        zs = std::move(z);
    }
    isReady.store(true, std::memory_order_release);
}

void DeformWorkspace::collect(std::size_t level, std::size_t node, const Span& query, std::vector<int>& out) const {
    const Span& box = boxLevels[level][node];
    if (!overlaps(box.lo, box.hi, query.lo, query.hi)) return;
    if (level == 0) {
        out.push_back(static_cast<int>(node));
        return;
    }
    const std::size_t last = std::min(boxLevels[level - 1].size(), (node + 1) * fanOut);
    for (std::size_t child = node * fanOut; child < last; ++child) collect(level - 1, child, query, out);
}

std::vector<int> DeformWorkspace::chunksNear(const DeformBox& impactBox) const {
    std::vector<int> out;
    if (!ready() || chunkList.empty()) return out;
    const Span query{impactBox.min(), impactBox.max()};
    const std::size_t top = boxLevels.size() - 1;
    for (std::size_t node = 0; node < boxLevels[top].size(); ++node) collect(top, node, query, out);
    return out;
}

void DeformWorkspace::DoDeformationOnThread(const DeformRequest& request) {
    const DeformImpact impact =
        DeformImpact::make(request._deformPoint, request._relativeVelocity, request.deformationClampValue);
    // Nothing is within a radius of 0 (or NaN); skip the locking too.
    if (!ready() || !(impact.radius > 0.f)) return;
    for (int position : request.inRangeChunkIndexes) {
        if (position < 0 || static_cast<std::size_t>(position) >= chunkList.size()) continue;
        const std::size_t c = static_cast<std::size_t>(position);
        const std::size_t begin = runBegin[c];
        const std::size_t count = runBegin[c + 1] - begin;
        std::lock_guard<std::mutex> guard(lock);
        if (currentGeneration.load(std::memory_order_relaxed) != request.generation) return;
        if (request.limitDeformationToChunks)
            pushRunInBox(xs.data() + begin, ys.data() + begin, zs.data() + begin, count, impact, boxLevels[0][c].lo,
                         boxLevels[0][c].hi);
        else
            pushRun(xs.data() + begin, ys.data() + begin, zs.data() + begin, count, impact);
        changedMesh = true;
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
    for (std::size_t s = runBegin[c]; s < runBegin[c + 1]; ++s) out.push_back({xs[s], ys[s], zs[s]});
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
