#pragma once
// SafeAreaKeeper: keeps a piece of world-space UI (a floating "+N" over the board) inside the
// screen's safe area as the main camera sees it, so a text spawned at the board's edge, or
// risen under the top of the screen, is never cut off.
//
// Contract: `target` (a child of this object) has its rect, `size` world units across its
// own x and y around its origin, drawn wholly inside the screen less its safe insets and
// `margin` (a share of the screen's height) on each side. Where it would not be, `target` is
// moved, in the camera's view plane at its depth, just far enough; otherwise it sits at the
// local position it had when this component woke. Kept when enabled (a pooled object taken
// again) and every frame, so it follows whatever moves this object. A rect larger than the
// area is centred on it. Nothing happens without a main camera or with the target behind it.
// Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Transform;
}

namespace game {

class SafeAreaKeeper : public platform::Component {
public:
    platform::Transform* target = nullptr;
    platform::Vec2 size{1.f, 1.f};
    float margin = 0.02f;

    /// Puts the target where it shows whole, now.
    void keep();

    void awake() override;
    void onEnable() override { keep(); }
    void update() override { keep(); }

private:
    platform::Vec3 home{0.f};
};

} // namespace game
