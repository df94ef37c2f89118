#pragma once
// RigidBody: makes its object (with the colliders on it and on its children that have no body
// of their own) move as one body in the physics world.
//
// Contract:
// - Dynamic bodies are moved by the world and write their world pose back to the transform
//   after each fixed step; setting the transform yourself moves (teleports) the body there.
//   Kinematic bodies follow their transform each step (moved by code or tweens) and push
//   dynamic bodies out of the way; the world works out their velocity from the move.
// - The fields may change at any time; the world applies them before the next step and
//   before any force, torque or velocity call.
// - Forces and torques are in world axes. Force and Acceleration act over the next fixed
//   step; Impulse and VelocityChange change the velocity at once (VelocityChange regardless
//   of mass). Kinematic bodies ignore them. Any of them wakes a sleeping body.
// - A body with no collider, a mass that is not a positive number, or a transform that is
//   not finite stays out of the world with one error line naming the object; its velocity
//   is kept until it can enter.
// - Disabled, made inactive or destroyed, the body leaves the world at once; its colliders
//   become static (or join a body above) until it comes back, velocity kept.
// Main thread only.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

/// Where a body is and how it moves, in world space, in one read.
struct BodyMotion {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 velocity{0.f};
    /// Radians per second about the world axes.
    Vec3 angularVelocity{0.f};
    bool sleeping = false;
};

enum class ForceMode {
    /// A force in newtons (torque in newton metres), over the next step.
    Force,
    /// A change of velocity per second, whatever the mass, over the next step.
    Acceleration,
    /// A change of momentum, now.
    Impulse,
    /// A change of velocity, now, whatever the mass.
    VelocityChange,
};

class RigidBody : public Component {
public:
    ~RigidBody() override;

    float mass = 1.f;
    bool isKinematic = false;
    bool useGravity = true;
    /// Linear and angular damping, per second.
    float drag = 0.f;
    float angularDrag = 0.05f;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// About the world axes.
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    /// The pose as the world has it (the transform's when it is out of the world) and the
    /// motion: what drawing code reads each frame.
    BodyMotion motion() const;

    /// At rest, and skipped by the world until something touches or wakes it.
    bool isSleeping() const;
    void wakeUp();
    /// Stops it and puts it to sleep.
    void sleep();

    /// In the physics world now (enabled, active, with a valid collider and pose).
    bool inWorld() const;

    void onEnable() final;
    void onDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    detail::BodyRecord* record = nullptr;
    std::uint32_t serial = 0;
    // Kept while the body is out of the world, handed over when it enters.
    Vec3 savedVelocity{0.f};
    Vec3 savedAngularVelocity{0.f};
    bool savedSleeping = false;
};

} // namespace platform
