#pragma once
// PhysicsWorld: the engine's rigid-body world, backed by Bullet. One per Engine.
//
// Contract:
// - The Engine steps it once per fixed step, right after fixedUpdate, by exactly that step
//   (one simulation step, no interpolation), so a run is the same for the same seed and input.
// - Before the step the world takes in what changed: colliders and bodies that entered or
//   left, fields of rigid bodies, and transforms that moved (static colliders, triggers and
//   kinematic bodies follow them; a moved dynamic body is teleported). After the step dynamic
//   bodies write their pose to their transforms, then the step's new contacts are delivered:
//   onTriggerEnter / onCollisionEnter to the enabled components of both sides (the collider's
//   object, and its body's object when that is another one), one entry per pair of colliders
//   per touch, in the order the simulation found them. An entry is skipped when either
//   collider has left the world or its object is being destroyed, also when an earlier
//   callback of the same step did that.
// - Components register themselves (onEnable / onDisable); nothing else needs to call it.
// Bullet's types stay inside the implementation. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Log;
class RigidBody;
struct BodyMotion;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Log& log);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    /// One fixed step of `dt` seconds, then the contacts it found (Engine).
    void step(float dt);
    /// Steps taken so far.
    std::uint64_t stepCount() const;

    /// Simulated objects in the world now: bodies, and static or trigger colliders of their own.
    std::size_t objectCount() const;

    // Component side.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void shapeChanged(Collider& collider);
    /// The collider's mesh moved its vertices, its triangles the same: a static triangle shape
    /// follows at once, in place; any other is rebuilt as after shapeChanged().
    void verticesMoved(Collider& collider);
    /// A self-check of a static triangle collider's shape (tests, debugging): empty when the
    /// array Bullet reads holds its mesh's vertices as they are now, each leaf box of its tree
    /// holds its triangle, each other box its children's, each subtree header its root's, and
    /// the shape's own box every vertex; otherwise the first fault found.
    std::string triangleShapeFault(const Collider& collider) const;
    bool inWorld(const Collider& collider) const;
    bool inWorld(const RigidBody& body) const;
    RigidBody* bodyOf(const Collider& collider) const;

    void addForce(RigidBody& body, const Vec3& force, int mode);
    void addTorque(RigidBody& body, const Vec3& torque, int mode);
    Vec3 velocity(const RigidBody& body) const;
    void setVelocity(RigidBody& body, const Vec3& v);
    Vec3 angularVelocity(const RigidBody& body) const;
    void setAngularVelocity(RigidBody& body, const Vec3& w);
    BodyMotion motion(const RigidBody& body) const;
    bool isSleeping(const RigidBody& body) const;
    void wakeUp(RigidBody& body);
    void sleep(RigidBody& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace platform
