#pragma once
// Playershoot: the demo shooter's first-person controller on the camera's object: walk with
// the movement keys, look with the mouse, fire projectiles with the left button, set the shot
// power with the wheel (shown in a label), Escape frees or locks the cursor.
//
// Contract:
// - At start: `rotY` and `rotX` are read from the object's local orientation; an angle read
//   above 180 degrees counts as the negative angle it is (350 is -10), so a camera tilted
//   slightly up starts where it was put instead of being turned to the limit. The cursor is
//   locked, `shotPower` limited to 1 ... 20 and the label set to "<power> (Scroll to change)".
// - Each frame, in this order: walk (forward, which includes the pitch, times the vertical
//   axis plus right times the horizontal axis, `walkSpeed` units a second); look (`rotY` +=
//   mouse x, `rotX` -= mouse y, each in units of `mousePixelsPerUnit` pixels, times
//   `mouseSensitivity` times the frame's duration; `rotX` limited to +-`clampAngle`); fire on
//   a left-button press (a copy of `bulletTemplate` at the object's pose, `Shoot(shotPower)`);
//   Escape toggles the cursor lock; a wheel movement steps `shotPower` by one within 1 ... 10.
// Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace platform {
class Text;
}

namespace game {

class Playershoot : public platform::Component {
public:
    /// The projectile template: a rigid body, a collider and a `Bullet`.
    const platform::Prefab* bulletTemplate = nullptr;
    /// The force factor handed to each projectile.
    int shotPower = 2;
    /// Shows the power; may be unset.
    platform::Text* shotPowerText = nullptr;
    /// Degrees per second for a unit of mouse movement.
    float mouseSensitivity = 100.f;
    /// Pixels of mouse motion that make one unit of mouse movement.
    float mousePixelsPerUnit = 10.f;
    /// The pitch limit, up and down, in degrees.
    float clampAngle = 80.f;
    /// Walking speed in units a second.
    float walkSpeed = 4.f;
    /// Current yaw and pitch in degrees.
    float rotY = 0.f;
    float rotX = 0.f;

    void start() override;
    void update() override;

    /// The label's text for a power.
    static std::string powerLabel(int power);

private:
    void showPower();
};

} // namespace game
