/*
 * Turns impacts into dents in three steps: an impact becomes a request in mesh coordinates, the
 * request moves working positions held by the workspace, and the frame step copies changed
 * positions into the mesh that is drawn. The workspace is what the main thread and the workers
 * share, and each job holds a shared pointer to it, so it outlives the job. `start` has to run
 * first, because it makes the mesh copy and the workspace; until then the other operations do
 * nothing or return empty results.
 */
#include "deform/MeshDeformer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformWorkerPool.h"
#include "deform/core/DeformWorkspace.h"
#include "deform/core/Remap.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

// `deformChunks` returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<DeformChunk> noChunks;

platform::Color toColor(const glm::vec4& c) { return {c.x, c.y, c.z, c.w}; }

float lengthOf(const platform::Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

MeshDeformer::MeshDeformer() = default;

// Also covers a component that goes without `onDestroy`: destroying a thread that is still
// joinable would terminate the program.
MeshDeformer::~MeshDeformer() { shutdownWorkers(); }

int MeshDeformer::requestWorkerCount() { return 1; }

void MeshDeformer::start() {
    if (!overrideMeshHolder) overrideMeshHolder = object().getComponent<platform::MeshRenderer>();
    if (!overrideMeshHolder || !overrideMeshHolder->mesh()) {
        engine().log().error("MeshDeformer on '" + object().name() +
                             "': no mesh holder with a mesh; it will not perform deformations");
        // Disabling alone would not stop a direct call to `DeformMesh`, so the flag is tested
        // there and in `onCollisionEnter`.
        isRemoved = true;
        setEnabled(false);
        return;
    }

    sharedMesh = overrideMeshHolder->mesh();
    ownMesh = std::make_shared<platform::Mesh>(*sharedMesh);
    overrideMeshHolder->setMesh(ownMesh);
    basePositions = ownMesh->positions();
    uploadBuffer = basePositions;

    // From the finite vertices: one NaN vertex would make the mesh's own box NaN, and then no
    // cell would hold anything.
    const DeformBox meshBounds = finiteBounds(basePositions);
    workspace = std::make_shared<DeformWorkspace>();
    if (UsePreCalulatedThreading) {
        // The thread gets its own copy of the vertices, because `resetDeformation` may reassign
        // `basePositions` while the build runs.
        setUpWorker = std::thread([ws = workspace, vertices = basePositions, meshBounds, n = minChunksCubed,
                                   most = maxVertsPerChunk] { ws->build(vertices, meshBounds, n, most); });
    } else {
        workspace->build(basePositions, meshBounds, minChunksCubed, maxVertsPerChunk);
        noteIfNothingToDent();
    }
    if (minChunksCubed > maxChunksCubed)
        engine().log().warning("MeshDeformer on '" + object().name() + "': minChunksCubed " +
                               std::to_string(minChunksCubed) + " is built as " + std::to_string(maxChunksCubed));

    const platform::Vec2 speed = minMaxCollisionVelocity;
    const platform::Vec2 range = minMaxDeformationRange;
    // Clamping comes first so that the default, the largest float, becomes the top speed: with the
    // default ranges 50, which maps to a length of 5. The `std::max` keeps the upper bound from
    // falling below the lower, which `std::clamp` requires. The conversion happens once, so later
    // changes to either range leave this value as it is.
    deformationClampValue = game::RemapFloat(std::clamp(deformationClampValue, speed.x, std::max(speed.x, speed.y)),
                                             speed.x, speed.y, range.x, range.y);
}

void MeshDeformer::noteIfNothingToDent() {
    if (notedNothingToDent || !workspace || !workspace->ready() || !workspace->chunks().empty()) return;
    notedNothingToDent = true;
    engine().log().warning("MeshDeformer on '" + object().name() + "': the mesh has no finite vertex (" +
                           std::to_string(basePositions.size()) + " vertices); nothing will dent");
}

void MeshDeformer::update() {
    // A threaded build ends some time after `start`, so its outcome is looked for here each frame,
    // even while the start timer runs.
    noteIfNothingToDent();
    if (startTimer > 0.f) {
        // The frame that brings the timer to zero still returns, so the first upload comes a frame
        // later. Dents made meanwhile by direct `DeformMesh` calls wait in the workspace.
        startTimer -= engine().time().deltaTime();
        return;
    }
    if (!ownMesh || !workspace) return;
    if (workspace->takeChanges(uploadBuffer)) {
        ownMesh->setPositions(uploadBuffer);
        ownMesh->recalculateNormals();
    }
}

void MeshDeformer::onCollisionEnter(const platform::Collision& collision) {
    if (isRemoved || startTimer > 0.f || !chunksReady()) return;
    if (lengthOf(collision.relativeVelocity) < minMaxCollisionVelocity.x) return;
    if (collision.other == &object()) return;
    for (const platform::SceneObject* ignored : ignoreObjects) {
        if (!ignored) continue;
        // One match drops the whole collision, including contacts on colliders that are not
        // ignored.
        if (collision.other == ignored) return;
        for (const platform::ContactPoint& contact : collision.contacts)
            if (contact.thisCollider && &contact.thisCollider->object() == ignored) return;
    }
    // Each contact makes a dent of its own with the full relative velocity, so four contacts push
    // four times.
    for (const platform::ContactPoint& contact : collision.contacts)
        DeformMesh(contact.point, collision.relativeVelocity);
}

void MeshDeformer::DeformMesh(const platform::Vec3& _deformPoint, const platform::Vec3& _relativeVelocity) {
    if (isRemoved || !chunksReady()) return;
    const platform::Vec2 speed = minMaxCollisionVelocity;
    platform::Vec3 v = _relativeVelocity;
    const float speedLength = lengthOf(v);
    // Scaling keeps the direction: a speed of 80 with a cap of 50 becomes 50 along the same line.
    // The remap below then turns that speed into the push length.
    if (speedLength > speed.y) v = v / speedLength * speed.y;
    v = game::RemapVector3(v, speed.x, speed.y, minMaxDeformationRange.x, minMaxDeformationRange.y);

    const platform::Transform& holder = overrideMeshHolder->transform();
    // The 3x3 part leaves out the translation, which must not affect a velocity; the contact point
    // below goes through the full transform. With a uniform scale of 2, a world push of 5 becomes
    // 2.5 in mesh units, so the dent keeps its world size.
    const glm::mat3 linear(holder.localToWorld());
    const float det = glm::determinant(linear);
    // A mesh scaled to nothing along an axis has no local direction for the push.
    if (!std::isfinite(det) || det == 0.f) return;
    const platform::Vec3 localVelocity = glm::inverse(linear) * v;
    const platform::Vec3 localPoint = holder.inverseTransformPoint(_deformPoint);

    // A request run here reuses the kept one (its chunk list keeps its storage); one handed to
    // a worker is its own.
    DeformRequest handedOver;
    DeformRequest& request = UseRuntimeThreading ? handedOver : keptRequest;
    // The push length is also the dent radius, so the box is slightly wider than the dent: a local
    // push of 2 gives a side of 4.2 against a diameter of 4.
    const DeformBox impactBox{localPoint, platform::Vec3(2.1f * lengthOf(localVelocity))};
    workspace->chunksNear(impactBox, request.inRangeChunkIndexes);
    // With a single chunk, an impact outside its box is still tried against it. Index 0 exists
    // because `chunksReady` has ruled out an empty list.
    if (minChunksCubed <= 1 && request.inRangeChunkIndexes.empty()) request.inRangeChunkIndexes.push_back(0);
    request._deformPoint = localPoint;
    request._relativeVelocity = localVelocity;
    request.deformationClampValue = deformationClampValue;
    request.limitDeformationToChunks = limitDeformationToChunks;
    // The stamp ties the request to the present state, so one made before a reset can be told
    // apart and dropped.
    request.generation = workspace->generation();

    if (UseRuntimeThreading) {
        // The pool is made at the first threaded request, so a deformer that is never hit starts
        // no request worker.
        if (!pool) pool = std::make_unique<DeformWorkerPool>(requestWorkerCount());
        pool->submit([ws = workspace, r = std::move(request)] { ws->DoDeformationOnThread(r); });
    } else {
        workspace->DoDeformationOnThread(request);
    }
}

void MeshDeformer::resetDeformation() {
    // Before a successful `start` there is no mesh to restore.
    if (!sharedMesh) return;
    // The rebuilt mesh keeps every attribute of the shared one (uvs, colours, weights), so a
    // textured garment stays textured; only the normals are worked out again.
    auto fresh = std::make_shared<platform::Mesh>(*sharedMesh);
    fresh->recalculateNormals();
    overrideMeshHolder->setMesh(fresh);
    ownMesh = fresh;
    basePositions = ownMesh->positions();
    uploadBuffer = basePositions;
    // The working positions must go back too, or the next upload would bring the old dents back.
    if (workspace) workspace->reset(basePositions);
}

platform::Vec3 MeshDeformer::RemapVector3(const platform::Vec3& value, float fromMagnitude1, float toMagnitude1,
                                          float fromMagnitude2, float toMagnitude2) {
    return game::RemapVector3(value, fromMagnitude1, toMagnitude1, fromMagnitude2, toMagnitude2);
}

float MeshDeformer::RemapFloat(float value, float from1, float to1, float from2, float to2) {
    return game::RemapFloat(value, from1, to1, from2, to2);
}

platform::Color MeshDeformer::GetGizmoColour(MG_GizmoType _colour) { return toColor(game::GetGizmoColour(_colour)); }

std::optional<ChunkDebugView> MeshDeformer::debugView() const {
    const std::vector<DeformChunk>& chunks = deformChunks();
    // Until the build is ready the list is empty and every index fails here, so `workspace` is not
    // null further down.
    if (specificChunk < 0 || static_cast<std::size_t>(specificChunk) >= chunks.size()) return std::nullopt;
    const DeformChunk& chunk = chunks[static_cast<std::size_t>(specificChunk)];
    ChunkDebugView view;
    view.box = {chunk.chunkBounds.center, chunk.chunkBounds.size};
    view.boxColour = GetGizmoColour(MG_GizmoType::Bounds);
    view.vertices = workspace->chunkPositions(specificChunk);
    view.vertexColour = GetGizmoColour(MG_GizmoType::Chunk);
    return view;
}

void MeshDeformer::finishPendingDeformations() {
    // The results are then in the workspace; the drawn mesh receives them at a later `update`.
    if (setUpWorker.joinable()) setUpWorker.join();
    if (pool) pool->waitIdle();
}

// The order matters: `chunks` may be read only once `ready` reports that the building thread has
// published them.
bool MeshDeformer::chunksReady() const { return workspace && workspace->ready() && !workspace->chunks().empty(); }

const std::vector<DeformChunk>& MeshDeformer::deformChunks() const {
    return workspace && workspace->ready() ? workspace->chunks() : noChunks;
}

std::vector<platform::Vec3> MeshDeformer::currentVertices() const {
    return workspace ? workspace->positions(uploadBuffer) : std::vector<platform::Vec3>{};
}

void MeshDeformer::onDestroy() { shutdownWorkers(); }

void MeshDeformer::shutdownWorkers() {
    // Cancelling comes before the waits below, so that they are short. A second call, from the
    // destructor after `onDestroy`, finds no pool and no joinable thread and passes through.
    if (workspace) {
        workspace->cancelBuild();
        workspace->cancelRequests();
    }
    pool.reset();
    if (setUpWorker.joinable()) setUpWorker.join();
}

} // namespace game
