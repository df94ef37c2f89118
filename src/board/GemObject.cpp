/*
 * Gives a gem its pop-in tween and its stepped turning. Waking records the scale that onEnable
 * puts back, so awake has to run before the first enable.
 */
#include "board/GemObject.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace game {

void GemObject::awake() { initialScale = transform().localScale(); }

void GemObject::onEnable() {
    auto& tweens = engine().tweens();
    // A gem collected mid pop-in and revealed again must not have two pop-ins fighting.
    tweens.killById(this);
    // A tween killed midway may leave the gem part-sized, so the full scale is restored before the
    // new pop-in is built.
    transform().setLocalScale(initialScale);
    auto& random = engine().random();
    const float duration = random.range(0.3f, 0.7f);
    const float delay = random.range(0.1f, 0.4f);
    tweens.scale(transform(), initialScale, duration).from(0.f).setDelay(delay).setId(this);
}

void GemObject::update() {
    const float dt = engine().time().deltaTime();
    rotateCounter += dt;
    if (rotateCounter > rotateCounterTimerLimit) {
        // The excess over the limit is dropped: with frames of 0.03 s the counter reaches 0.12 on
        // the fourth frame, turns the gem and starts again from 0.
        rotateCounter = 0.f;
        transform().rotate(RotateOBJ * dt);
    }
}

} // namespace game
