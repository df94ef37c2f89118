#pragma once
// GemObject: a collectable gem. Each time it is revealed it pops in from nothing after a
// short random delay; while showing it turns in steps about ten times a second.
//
// Contract: `initialScale` is the local scale the gem had when it woke. Every enable puts
// that scale back and starts a fresh pop-in (one left over from an earlier reveal is
// ended first). A rotation step turns the gem about its own axes by `RotateOBJ` times the
// duration of the frame the step falls in. Picking the gem up is the iron's business.
// Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class GemObject : public platform::Component {
public:
    /// Degrees per second about x, y, z, applied in steps.
    platform::Vec3 RotateOBJ{0.f};
    /// Seconds since the last rotation step.
    float rotateCounter = 0.f;
    /// Seconds between rotation steps (a step needs strictly more).
    float rotateCounterTimerLimit = 0.1f;
    platform::Vec3 initialScale{1.f};

    void awake() override;
    void onEnable() override;
    void update() override;
};

} // namespace game
