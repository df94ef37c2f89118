#pragma once
// Collision: what the physics step tells a component about one new contact with another body.
//
// Contract: handed to onCollisionEnter by const reference, valid for the call only. Points,
// normals and velocities are in world space; `relativeVelocity` is the other side's velocity
// relative to this one at the first contact point, as they were just before the step that
// brought them together. Contacts are listed in the order the physics step found them, each
// naming this side's collider and the other's. Plain data; main thread only.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class RigidBody;
class SceneObject;

/// One point of contact between two colliders.
struct ContactPoint {
    Vec3 point{0.f};
    /// Points from the other body towards this one.
    Vec3 normal{0.f};
    /// This side's collider at this point (a component of this object or a child of it).
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    /// The object of the collider struck (or striking); never null in a reported collision.
    SceneObject* other = nullptr;
    /// That collider, and the body it moves with (nullptr for a static collider). Null in
    /// hand-made records that do not name them.
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;
    Vec3 relativeVelocity{0.f};
    std::vector<ContactPoint> contacts;
};

} // namespace platform
