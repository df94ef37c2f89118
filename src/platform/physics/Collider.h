#pragma once
// Collider: the base of every collider shape; the shapes themselves (box, sphere, capsule,
// mesh) are below.
//
// Contract:
// - An enabled collider of an active object is in the physics world; disabled, made inactive
//   or destroyed, it leaves the world at once (no contact is reported for it afterwards).
// - Its body is the nearest RigidBody on its object or an ancestor; without one it is static
//   and follows its transform when that moves (a tweened obstacle). The shape takes the
//   object's world scale.
// - A trigger reports onTriggerEnter instead of a collision and pushes nothing. Trigger and
//   collision entries need a rigid body on at least one side (the iron carries a kinematic
//   one); solid collisions need a dynamic (non-kinematic) body on at least one side.
// - Its fields (sizes, `isTrigger`, `ignoreGroup`, friction) are read when the collider
//   enters the world; call `shapeChanged()` after changing them later. A size that is zero, negative or not a number,
//   or a transform that is not finite, keeps the collider out of the world with one error line naming the object.
// - The plain base has no shape: it marks an object for hand-made collision records and
//   stays out of the world.
// Main thread only.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Mesh;
class PhysicsWorld;
class RigidBody;

/// What a collider asks the physics world to build.
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, ConvexMesh, TriangleMesh };
    Kind kind = Kind::None;
    /// Offset of the shape from the object's origin, in its local units.
    Vec3 center{0.f};
    /// Box: full size. Sphere and capsule: x is the radius. Capsule: y is the full height
    /// (caps included), z the axis (0 = x, 1 = y, 2 = z).
    Vec3 size{0.f};
    /// Convex and triangle meshes.
    const Mesh* mesh = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;

    /// Reports overlaps as triggers and takes no part in the collision response.
    bool isTrigger = false;
    /// Colliders with the same non-zero group never touch each other (the pieces of one burst).
    std::uint32_t ignoreGroup = 0;
    float friction = 0.6f;
    /// 0: no bounce; 1: a perfectly elastic bounce.
    float bounciness = 0.f;

    /// The shape to build; the plain base has none.
    virtual ColliderShape shape() const { return {}; }
    /// Rebuilds the shape after its size fields changed.
    void shapeChanged();
    /// In the physics world now: enabled, active, valid, and built.
    bool inWorld() const;
    /// The body this collider moves with, or nullptr (static).
    RigidBody* attachedRigidBody() const;

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr; // set while registered
    std::uint32_t serial = 0;      // this registration's number; 0 when not registered
};

class BoxCollider : public Collider {
public:
    Vec3 center{0.f};
    Vec3 size{1.f};
    ColliderShape shape() const override { return {ColliderShape::Kind::Box, center, size, nullptr}; }
};

class SphereCollider : public Collider {
public:
    Vec3 center{0.f};
    float radius = 0.5f;
    ColliderShape shape() const override {
        return {ColliderShape::Kind::Sphere, center, Vec3(radius, 0.f, 0.f), nullptr};
    }
};

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    Vec3 center{0.f};
    float radius = 0.5f;
    /// End to end, caps included; at least twice the radius.
    float height = 2.f;
    Axis direction = Axis::Y;
    ColliderShape shape() const override {
        return {ColliderShape::Kind::Capsule, center,
                Vec3(radius, height, static_cast<float>(static_cast<int>(direction))), nullptr};
    }
};

/// A mesh's shape: its convex hull (any body), or its triangles (static colliders only; on a
/// rigid body the hull is used instead, with a warning line). Without a mesh of its own it
/// takes the mesh of the MeshRenderer on its object when it enters the world.
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> mesh;
    bool convex = true;
    ColliderShape shape() const override;
    /// Its mesh's vertices moved, the triangles the same (a dent). A static triangle shape
    /// follows them at once and in place: the moved vertices copied, its tree refitted where
    /// they moved, no new tree. A hull, a mesh on a rigid body, a mesh whose vertex or
    /// triangle lists changed, or one whose object was mirrored since, is rebuilt before the
    /// next step, as after shapeChanged().
    void verticesMoved();
};

} // namespace platform
