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
//   raising the flag, and stops as soon as it sees that the generation moved on. The upload
//   copies under the lock.
// - Each chunk keeps a box holding its working positions (measured at the build and at a reset,
//   grown after each push). A chunk that box proves wholly out of reach would come out of the
//   push unchanged, so it is passed over after one test, before taking the lock (the box is
//   read with atomics; see `ChunkRun`); any other chunk is pushed under the lock.
// - Positions are stored per chunk, contiguously, one array per axis, in chunk order, so a
//   request reads only the memory of the chunks it visits, front to back; `takeChanges`
//   scatters them back to the mesh's vertex order. Each chunk's run is padded to whole vector
//   widths with vertices never in reach.
// - `chunksNear` reads a coarse grid over the chunk boxes and keeps a scratch bitmap per
//   thread; the overload that fills a caller's vector allocates nothing once it has grown.

#include <atomic>
#include <cstdint>
#include <memory>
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
    /// The same, written into `out` (cleared first), so a caller that keeps `out` does not
    /// allocate. After `ready()`; any thread.
    void chunksNear(const DeformBox& impactBox, std::vector<int>& out) const;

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
    /// Vertices per run of the push loops at their widest; chunk runs are padded to it.
    static constexpr std::size_t laneWidth = 8;

    struct Span {
        glm::vec3 lo, hi;
    };
    // A chunk's record: its live box (lo, then hi) and where its slots lie, two chunks to a cache line.
    //
    // `live` is written under the lock and read without it too, by the test that passes over a
    // chunk out of reach. Between resets a live box only grows (a measured one is joined with
    // the box before), so a box read while another request grows it, even a mix of old and new
    // coordinates, held every vertex of the chunk before that request's push: a chunk it proves
    // out of reach comes out unchanged if this request visits it first, an order the lock
    // allows anyway. A reset shrinks the boxes and only then moves the generation on, so a
    // request that carries the new generation sees the new boxes; an older one writes nothing.
    struct alignas(32) ChunkRun {
        std::atomic<float> live[6];
        // Where the chunk's slots lie, padding included, in whole lane groups (so any slot count
        // a mesh with 32-bit indexes can have fits). Fixed by the build; kept beside the box,
        // so the request loop finds both in the one record it asks the cache for ahead.
        std::uint32_t firstGroup = 0, groups = 0;
        std::size_t slotBegin() const { return std::size_t{firstGroup} * laneWidth; }
        std::size_t slotCount() const { return std::size_t{groups} * laneWidth; }
    };
    /// The request loop, built once for each kind of push and processor (see the source).
    struct Dent;
    /// Asks the cache for the record of the chunk at `positions[i]`.
    void prefetchRecord(const std::vector<int>& positions, std::size_t i) const;
    /// Asks the cache for the positions of the chunk at `positions[i]`, while an earlier one is pushed.
    void prefetchRun(const std::vector<int>& positions, std::size_t i) const;
    /// The coarse grid's cell range along each axis that a box from `lo` to `hi` touches.
    void gridRange(const glm::vec3& lo, const glm::vec3& hi, std::size_t first[3], std::size_t last[3]) const;
    /// The cells along each axis every chunk listed in which overlaps the box from `lo` to
    /// `hi` (first > last where there are none).
    void interiorCells(const glm::vec3& lo, const glm::vec3& hi, std::size_t first[3], std::size_t last[3]) const;
    static Span liveBox(const ChunkRun& run);
    static void setLiveBox(ChunkRun& run, const Span& box);
    /// Measures the chunk's live box from its positions. Under `lock`.
    Span measure(std::size_t chunk) const;

    // Fixed by the build.
    std::vector<DeformChunk> chunkList;
    std::unique_ptr<ChunkRun[]> runs;     // by chunk position
    std::size_t prefetchLines = 1;        // lines per axis asked for ahead of each chunk
    std::vector<Span> chunkBoxes;         // by chunk position, as corners
    std::vector<std::int32_t> slotVertex; // mesh index of each slot, -1 for padding
    // A coarse grid over the chunk boxes: cell g lists (cellChunks[cellStart[g] ...
    // cellStart[g + 1])) the chunks no larger than a cell whose lowest corner lies in it and
    // the chunks a few cells long that overlap it; every other chunk is in `largeChunks`.
    glm::vec3 gridLo{0.f}, gridHi{0.f}, gridScale{0.f}; // gridLo and gridHi: the finite boxes' bounds
    std::size_t gridCells[3] = {1, 1, 1};
    struct CellEntry {
        Span box; // a copy, so a search reads its cells' entries in order and nothing else
        std::uint32_t chunk;
    };
    std::vector<std::uint32_t> cellStart;
    std::vector<CellEntry> largeChunks;
    std::vector<CellEntry> cellChunks;
    std::atomic<bool> isReady{false};
    std::atomic<bool> buildCancelled{false};

    // Guarded by `lock` (and `ChunkRun::live`, written under it).
    mutable std::mutex lock;
    std::vector<float> xs, ys, zs;
    bool changedMesh = false;
    std::atomic<std::uint64_t> currentGeneration{0}; // written under the lock, read anywhere
};

} // namespace game
