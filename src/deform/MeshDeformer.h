#pragma once
// MeshDeformer: dents its object's mesh around collision points. Vertices within a radius that
// grows with the impact speed are pushed along the impact velocity, fully at the contact point
// and linearly less towards the edge; the spatial chunks keep each impact to the vertices near
// it.
//
// Contract:
// - Fields are filled before awake. At start the deformer takes its mesh holder (the
//   `overrideMeshHolder`, else the MeshRenderer on its own object), gives the holder a copy of
//   the mesh to change (the shared mesh never changes) and builds the chunks over the box of
//   its finite vertices, on a worker thread with `UsePreCalulatedThreading`. A mesh with no
//   finite vertex gets one warning line and never dents. Without a holder or mesh it logs one error line and
//   switches itself off for good (the engine has no removal of a single component).
// - Collisions are ignored for `startTimer` seconds after start, while the chunks are being
//   built, below x of `minMaxCollisionVelocity`, from its own object and from `ignoreObjects`.
// - With `UseRuntimeThreading` requests run on a small pool of worker threads owned by this
//   deformer; otherwise at once. The frame step uploads changes at most once per frame, with
//   normals recomputed.
// - `resetDeformation` shows the undeformed mesh at once and keeps the chunks (they were built
//   from those same positions), so the deformer keeps denting. Requests made before a reset,
//   or still queued when the component is destroyed, are dropped before their next chunk;
//   destruction waits for the workers (at most one chunk each) and for the set-up worker,
//   which it first asks to stop at its next pass.
// All public operations: main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "deform/ChunkDebugView.h"
#include "deform/core/DeformChunk.h"
#include "deform/core/DeformRequest.h"
#include "deform/core/GizmoColour.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace platform {
class MeshRenderer;
class SceneObject;
} // namespace platform

namespace game {

class DeformWorkerPool;
class DeformWorkspace;

class MeshDeformer : public platform::Component {
public:
    /// Build the chunks on a worker thread at start; deformation starts after the build.
    bool UsePreCalulatedThreading = false;
    /// Run every deformation request on a worker thread.
    bool UseRuntimeThreading = false;
    /// Objects whose collisions never deform (as the other object, or owning this side's collider).
    std::vector<platform::SceneObject*> ignoreObjects;
    /// Grid cells per axis (below 2: one chunk, the mesh's box) and the split threshold.
    int minChunksCubed = 2;
    int maxVertsPerChunk = 100;
    /// x: lowest impact speed that deforms; y: the speed the impact velocity is capped at.
    platform::Vec2 minMaxCollisionVelocity{15.f, 50.f};
    /// The range the capped speed maps onto: both the dent radius and the largest push.
    platform::Vec2 minMaxDeformationRange{0.f, 5.f};
    /// Cap on the push of one vertex by one impact, entered as a speed; converted to a length
    /// at start.
    float deformationClampValue = std::numeric_limits<float>::max();
    /// A pushed vertex may not leave its chunk's box.
    bool limitDeformationToChunks = false;
    /// Seconds after start during which collisions and uploads are ignored.
    float startTimer = 0.1f;
    /// The renderer holding the mesh; the one on this object when unset.
    platform::MeshRenderer* overrideMeshHolder = nullptr;
    /// The chunk the debug view shows; -1 shows none.
    int specificChunk = -1;

    MeshDeformer();
    ~MeshDeformer() override;

    void start() override;
    void update() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onDestroy() override;

    /// Turns one impact (world point and world velocity) into a request and runs it, on a
    /// worker with `UseRuntimeThreading`. Does nothing until the chunks are ready.
    void DeformMesh(const platform::Vec3& _deformPoint, const platform::Vec3& _relativeVelocity);
    /// Restores the undeformed mesh now; the deformer keeps denting afterwards.
    void resetDeformation();

    static platform::Vec3 RemapVector3(const platform::Vec3& value, float fromMagnitude1, float toMagnitude1,
                                       float fromMagnitude2, float toMagnitude2);
    static float RemapFloat(float value, float from1, float to1, float from2, float to2);
    static platform::Color GetGizmoColour(MG_GizmoType _colour);

    /// The chunk `specificChunk` for the debug overlay, or nothing when it names no chunk.
    std::optional<ChunkDebugView> debugView() const;

    /// Blocks until the set-up worker and every queued request have finished (tests, saves).
    void finishPendingDeformations();

    /// The chunk build has finished (published with release/acquire ordering).
    bool chunksReady() const;
    /// The chunks, in build order; empty until ready.
    const std::vector<DeformChunk>& deformChunks() const;
    /// The working positions, in mesh order.
    std::vector<platform::Vec3> currentVertices() const;
    /// The shared, undeformed mesh and this object's own copy (the one drawn and changed).
    const std::shared_ptr<platform::Mesh>& baseMesh() const { return sharedMesh; }
    const std::shared_ptr<platform::Mesh>& deformingMesh() const { return ownMesh; }
    /// Start found no mesh holder; the deformer does nothing.
    bool removed() const { return isRemoved; }
    /// Worker threads a deformer with `UseRuntimeThreading` starts: one. Every request does
    /// nearly all its work under the one vertex lock, held per chunk, and the benchmark shows a
    /// second worker adding next to nothing; the one worker still takes the vertex work off the
    /// main thread.
    static int requestWorkerCount();

private:
    void shutdownWorkers();
    /// One log line when the finished build left no chunk (no vertex, or none finite).
    void noteIfNothingToDent();

    bool isRemoved = false;
    bool notedNothingToDent = false;
    std::shared_ptr<platform::Mesh> sharedMesh;
    std::shared_ptr<platform::Mesh> ownMesh;
    std::vector<platform::Vec3> basePositions;
    std::vector<platform::Vec3> uploadBuffer;
    DeformRequest keptRequest; // the request run on this thread, kept for its chunk list's storage
    std::shared_ptr<DeformWorkspace> workspace;
    std::thread setUpWorker;
    std::unique_ptr<DeformWorkerPool> pool; // declared after the workspace: goes first
};

} // namespace game
