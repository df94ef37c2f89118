/*
 * Forwards each call to the physics world while `world` is set; otherwise it works on the saved
 * velocities and sleep flag, so motion set early is kept. Nothing here assigns `world`:
 * PhysicsWorld, a friend, can reach it and the saved state.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

RigidBody::~RigidBody() {
    if (world) world->remove(*this);
}

void RigidBody::onEnable() { engine().physics().add(*this); }

void RigidBody::onDisable() {
    if (world) world->remove(*this);
}

// Without a world there is no step for Force or Acceleration to act over, so both are dropped. An
// Impulse of 6 on mass 2 adds 3; the mass test prevents division by zero.
void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (world)
        world->addForce(*this, force, static_cast<int>(mode));
    else if (mode == ForceMode::VelocityChange)
        savedVelocity += force;
    else if (mode == ForceMode::Impulse && mass > 0.f)
        savedVelocity += force / mass;
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (world) world->addTorque(*this, torque, static_cast<int>(mode));
}

Vec3 RigidBody::velocity() const { return world ? world->velocity(*this) : savedVelocity; }

void RigidBody::setVelocity(const Vec3& v) {
    if (world)
        world->setVelocity(*this, v);
    else
        savedVelocity = v;
}

Vec3 RigidBody::angularVelocity() const { return world ? world->angularVelocity(*this) : savedAngularVelocity; }

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (world)
        world->setAngularVelocity(*this, w);
    else
        savedAngularVelocity = w;
}

BodyMotion RigidBody::motion() const {
    if (world) return world->motion(*this);
    // Positional: the order must match BodyMotion's fields, or the two velocities could swap
    // unnoticed.
    return {transform().position(), transform().rotation(), savedVelocity, savedAngularVelocity, savedSleeping};
}

bool RigidBody::isSleeping() const { return world ? world->isSleeping(*this) : savedSleeping; }

void RigidBody::wakeUp() {
    if (world)
        world->wakeUp(*this);
    else
        savedSleeping = false;
}

void RigidBody::sleep() {
    if (world) {
        world->sleep(*this);
    } else {
        savedVelocity = savedAngularVelocity = Vec3(0.f);
        savedSleeping = true;
    }
}

// Having a world is not enough, as that world may still be keeping the body out.
bool RigidBody::inWorld() const { return world && world->inWorld(*this); }

} // namespace platform
