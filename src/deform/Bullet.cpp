/*
 * Launches the projectile with a single velocity change, then counts its lifetime down until the
 * object is destroyed.
 */
#include "deform/Bullet.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"

namespace game {

void Bullet::Shoot(int _force) {
    platform::RigidBody* body = object().getComponent<platform::RigidBody>();
    if (!body) {
        engine().log().error("Bullet on '" + object().name() + "': no rigid body to launch");
        return;
    }
    // The change adds to the body's present velocity: `_force` 3 adds 30.
    body->addForce(transform().forward() * (10.f * static_cast<float>(_force)), platform::ForceMode::VelocityChange);
}

void Bullet::update() {
    killTime -= engine().time().deltaTime();
    // An object already being destroyed may still update, so it is not destroyed twice.
    if (killTime <= 0.f && !object().isDestroying()) object().scene().destroy(object());
}

} // namespace game
