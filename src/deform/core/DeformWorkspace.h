#pragma once
// DeformWorkspace: the deformer's shared state: the chunk list, the working vertex positions
// and the changed flag, and the requests that dent them.
//
// Contract:
// - `build` runs once, on any thread; it publishes the chunks with release ordering and
//   `ready()` reads that with acquire ordering. Before `ready()` nothing else may be called
//   except `ready`, `reset`, `generation` and `takeChanges` (which find nothing to do).
// - The chunk list and boxes never change after the build, so `chunks` and `chunksNear` read
//   them without locking, from any thread.
// - The working positions, `changedMesh` and the generation are guarded by one mutex. A
//   request holds it for one chunk at a time, from reading each vertex to writing it back and
//   raising the flag, and stops as soon as it sees that the generation moved on. A chunk whose
//   vertices are provably all out of reach (a box kept with them, under the same lock) is
//   passed over after one test. The upload copies under the lock.
// - Positions are stored per chunk, contiguously, one array per axis, in chunk order, so a
//   request reads only the memory of the chunks it visits; `takeChanges` scatters them back
//   to the mesh's vertex order. Each chunk's run is padded to whole vector widths.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "deform/core/DeformBox.h"
#include "deform/core/DeformChunk.h"
#include "deform/core/DeformImpact.h"
#include "deform/core/DeformRequest.h"

namespace game {

class DeformWorkspace {
public:
    DeformWorkspace() = default;
    DeformWorkspace(const DeformWorkspace&) = delete;
    DeformWorkspace& operator=(const DeformWorkspace&) = delete;

    /// Builds the chunks of `currentVertices` (the undeformed positions, in mesh order) and
    /// lays the working positions out for them. Once; any thread.
    /// Stops early, leaving the workspace not ready, once `cancelBuild` was called.
    void build(std::span<const glm::vec3> currentVertices, const DeformBox& meshBounds, int minChunksCubed,
               int maxVertsPerChunk);
    /// Asks a build running now (or starting later) to stop at its next pass. Any thread.
    void cancelBuild() { buildCancelled.store(true, std::memory_order_relaxed); }
    /// The build has finished and its results are visible to the caller. Any thread.
    bool ready() const { return isReady.load(std::memory_order_acquire); }

    /// The chunks, in build order. After `ready()`; any thread.
    const std::vector<DeformChunk>& chunks() const { return chunkList; }
    /// Positions, in list order, of the chunks whose boxes overlap `impactBox`, faces
    /// included. After `ready()`; any thread.
    std::vector<int> chunksNear(const DeformBox& impactBox) const;

    /// The generation requests made now must carry. Any thread.
    std::uint64_t generation() const { return currentGeneration.load(std::memory_order_acquire); }
    /// Dents the working positions: every vertex of the listed chunks within reach of the
    /// impact moves once. Does nothing for a request of an older generation, or for chunk
    /// positions past the list. After `ready()`; any thread, concurrently with other requests.
    void DoDeformationOnThread(const DeformRequest& request);

    /// When positions changed since the last call: writes every chunked vertex's working
    /// position into `meshOrder` (sized to the vertex count), clears the flag and returns
    /// true. Any thread (the deformer's frame step).
    bool takeChanges(std::vector<glm::vec3>& meshOrder);
    /// Puts every working position back to `basePositions` (mesh order), drops any pending
    /// change and moves the generation on, so requests still running or queued stop before
    /// their next chunk. The chunks stay: they were built from these same positions.
    void reset(std::span<const glm::vec3> basePositions);
    /// Moves the generation on so no running or queued request writes again.
    void cancelRequests();

    /// The working positions of one chunk's vertices, in its order (the debug view). After
    /// `ready()`; any thread. Empty for a position past the list.
    std::vector<glm::vec3> chunkPositions(int chunk) const;
    /// Every chunked vertex's working position, in mesh order (others as in `fallback`).
    std::vector<glm::vec3> positions(std::span<const glm::vec3> fallback) const;

private:
    struct Span {
        glm::vec3 lo, hi;
    };
    void collect(std::size_t level, std::size_t node, const Span& query, std::vector<std::uint64_t>& hits) const;
    /// Asks the cache for the run of the chunk at `positions[i]`, while the current one is pushed.
    void prefetchRun(const std::vector<int>& positions, std::size_t i) const;

    /// Vertices per run of the push loops at their widest; chunk runs are padded to it.
    static constexpr std::size_t laneWidth = 8;

    // Fixed by the build.
    std::vector<DeformChunk> chunkList;
    std::vector<std::size_t> runBegin;        // chunk c's slots start at runBegin[c], padding after
    std::vector<std::int32_t> slotVertex;     // mesh index of each slot, -1 for padding
    std::vector<Span> chunkBoxes;             // chunk c's box, as corners
    std::vector<std::int32_t> searchOrder;    // the chunk at each leaf of the search hierarchy
    std::vector<std::vector<Span>> boxLevels; // [0]: boxes in search order; [l + 1]: unions of 8 of [l]
    std::atomic<bool> isReady{false};
    std::atomic<bool> buildCancelled{false};

    // Guarded by `lock`.
    mutable std::mutex lock;
    std::vector<float> xs, ys, zs;
    std::vector<Span> liveBoxes; // per chunk: a box holding its working positions as they are now
    bool changedMesh = false;
    std::atomic<std::uint64_t> currentGeneration{0}; // written under the lock, read anywhere
};

} // namespace game
