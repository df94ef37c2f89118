#include "deform/Bullet.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace game {

void Bullet::Shoot(int _force) {
    BulletBody* body = object().getComponent<BulletBody>();
    if (!body) {
        engine().log().error("Bullet on '" + object().name() + "': no rigid body to launch");
        return;
    }
    body->addVelocityChange(transform().forward() * (10.f * static_cast<float>(_force)));
}

void Bullet::update() {
    killTime -= engine().time().deltaTime();
    if (killTime <= 0.f && !object().isDestroying()) object().scene().destroy(object());
}

} // namespace game
