/*
 * Logs strikes reported by collision entries and brings a mesh collider up to date after dents. A
 * listener passes the first contact of a collision to the shared record, which drops its oldest
 * entry at 64 but goes on counting. Separately, a per-frame update compares mesh address and
 * version with what the collider last took, and delays the costly hand-over until the dents pause.
 */
#include "DemoContacts.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace deformdemo {

void StrikeRecord::add(platform::SceneObject& object, const platform::Vec3& point) {
    if (recent.size() == 64) recent.erase(recent.begin());
    recent.push_back({&object, point});
    ++heard;
}

void StrikeListener::onCollisionEnter(const platform::Collision& collision) {
    if (record && !collision.contacts.empty()) record->add(object(), collision.contacts.front().point);
}

void ColliderInStep::update() {
    if (!renderer || !collider || !renderer->mesh()) return;
    const platform::Mesh* mesh = renderer->mesh().get();
    if (!builtMesh) { // the collider took the mesh the renderer had when it entered the world
        builtMesh = mesh;
        builtVersion = mesh->version();
        // Nothing moved yet: this makes what the refits need now, not on the first dent.
        if (!collider->convex) collider->verticesMoved();
    }
    const float dt = engine().time().deltaTime();
    const bool taken = mesh == builtMesh && mesh->version() == builtVersion;
    // Any change restarts the quiet time, while staleFor runs on until the collider catches up.
    // With a dent every frame at 60 frames a second, quietFor stays 0 and the refit comes after
    // about 30 frames, at 0.5 s.
    if (mesh != seenMesh || mesh->version() != seenVersion) {
        seenMesh = mesh;
        seenVersion = mesh->version();
        quietFor = 0.f;
    } else {
        quietFor += dt;
    }
    if (taken) {
        staleFor = 0.f;
        return;
    }
    staleFor += dt;
    if (!collider->convex) {
        if (quietFor < refitQuietSeconds && staleFor < refitStaleSeconds) return;
        collider->mesh = renderer->mesh();
        collider->verticesMoved();
        ++refitted;
    } else {
        if (quietFor < settleSeconds) return;
        collider->mesh = renderer->mesh();
        collider->shapeChanged();
        ++rebuilt;
    }
    builtMesh = mesh;
    builtVersion = mesh->version();
    staleFor = 0.f;
}

} // namespace deformdemo
