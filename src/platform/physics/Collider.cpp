/*
 * Forwards a collider's life cycle and shape changes to the physics world, which is the one to
 * build shapes and find bodies. The queries answer false or null while no world is set.
 */
#include "platform/physics/Collider.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

Collider::~Collider() {
    // Torn down without hooks (the engine going away): let go of the world all the same.
    if (world) world->remove(*this);
}

void Collider::onEnable() { engine().physics().add(*this); }

void Collider::onDisable() {
    if (world) world->remove(*this);
}

void Collider::shapeChanged() {
    if (world) world->shapeChanged(*this);
}

void MeshCollider::verticesMoved() { engine().physics().verticesMoved(*this); }

bool Collider::inWorld() const { return world && world->inWorld(*this); }

RigidBody* Collider::attachedRigidBody() const { return world ? world->bodyOf(*this) : nullptr; }

// The collider's own mesh wins over the renderer's. The result carries a plain pointer that does
// not own the mesh, and it is null when neither has one.
ColliderShape MeshCollider::shape() const {
    const Mesh* source = mesh.get();
    if (!source)
        if (const MeshRenderer* renderer = object().getComponent<MeshRenderer>()) source = renderer->mesh().get();
    return {convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh, Vec3(0.f), Vec3(0.f), source};
}

} // namespace platform
