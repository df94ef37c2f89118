/*
 * Turns polled input into camera movement, projectiles and a power label. The yaw and pitch fields
 * carry the view between frames: start() seeds them from the transform, then update() adds mouse
 * motion and overwrites the local angles, so a local turn made elsewhere is lost.
 */
#include "deform/Playershoot.h"

#include <algorithm>
#include <string>

#include "deform/Bullet.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Euler angles come back in [0, 360); above 180 they are the negative turn.
float signedAngle(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }

} // namespace

std::string Playershoot::powerLabel(int power) { return std::to_string(power) + " (Scroll to change)"; }

void Playershoot::showPower() {
    if (shotPowerText) shotPowerText->string = powerLabel(shotPower);
}

void Playershoot::start() {
    const platform::Vec3 euler = transform().localEulerAngles();
    rotY = signedAngle(euler.y);
    rotX = signedAngle(euler.x);
    engine().input().setCursorLocked(true);
    shotPower = std::clamp(shotPower, 1, 20);
    showPower();
}

void Playershoot::update() {
    platform::Input& input = engine().input();
    const float dt = engine().time().deltaTime();
    platform::Transform& t = transform();

    const float ahead = input.axis(platform::Axis::Vertical);
    const float aside = input.axis(platform::Axis::Horizontal);
    // Walking follows the orientation left by the previous frame, as the look step comes later.
    if (ahead != 0.f || aside != 0.f)
        t.setPosition(t.position() + (t.forward() * ahead + t.right() * aside) * (walkSpeed * dt));

    // A divisor of zero or less turns mouse look off. With the defaults, 20 pixels in a 0.02 s
    // frame make 2 units and turn 4 degrees.
    const platform::Vec2 mouse =
        mousePixelsPerUnit > 0.f ? input.mouseDelta() / mousePixelsPerUnit : platform::Vec2(0.f);
    rotY += mouse.x * mouseSensitivity * dt;
    rotX -= mouse.y * mouseSensitivity * dt;
    // Needs a non-negative clampAngle, since std::clamp requires ordered limits.
    rotX = std::clamp(rotX, -clampAngle, clampAngle);
    t.setLocalEulerAngles({rotX, rotY, 0.f});

    if (input.mouseButtonWentDown(platform::MouseButton::Left)) {
        if (bulletTemplate && bulletTemplate->valid()) {
            // Reads the pose after walk and look, so the shot matches this frame's view.
            platform::SceneObject& shot =
                object().scene().instantiate(*bulletTemplate, nullptr, t.position(), t.rotation());
            if (Bullet* bullet = shot.getComponent<Bullet>()) bullet->Shoot(shotPower);
        } else {
            engine().log().warning("Playershoot on '" + object().name() + "': no projectile template to fire");
        }
    }

    if (input.keyWentDown(platform::Key::Escape)) input.setCursorLocked(!input.cursorLocked());

    const float wheel = input.scrollDelta();
    if (wheel != 0.f) {
        // Only the wheel's sign counts; a starting power of 15 becomes 10 on the first step either
        // way.
        shotPower = std::clamp(shotPower + (wheel > 0.f ? 1 : -1), 1, 10);
        showPower();
    }
}

} // namespace game
