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
    }
    const bool taken = mesh == builtMesh && mesh->version() == builtVersion;
    if (!collider->convex) {
        if (taken) return;
        collider->mesh = renderer->mesh();
        collider->verticesMoved();
        builtMesh = mesh;
        builtVersion = mesh->version();
        ++refitted;
        return;
    }
    if (mesh != seenMesh || mesh->version() != seenVersion) {
        seenMesh = mesh;
        seenVersion = mesh->version();
        quietFor = 0.f;
        return;
    }
    quietFor += engine().time().deltaTime();
    if (quietFor < settleSeconds || taken) return;
    collider->mesh = renderer->mesh();
    collider->shapeChanged();
    builtMesh = mesh;
    builtVersion = mesh->version();
    ++rebuilt;
}

} // namespace deformdemo
