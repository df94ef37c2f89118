#pragma once
// SquashStretch: a spring on the object's local scale driven by how fast it moves (the
// iron's squash spring): it stretches along the motion, thins across, and wobbles back to
// its rest scale when it stops.
//
// The model: `stretch` s is how much longer than at rest the object is along its direction
// of motion (0.2 = 20 % longer). Each frame the speed sets a target, maxStretch *
// min(speed / fullStretchSpeed, 1), and s follows it as a damped spring (stiffness,
// damping), so stopping overshoots into a short squash. Along the motion the scale factor
// is f = 1 + s, across it 1 / sqrt(f), which keeps the volume when the motion is along one
// of the object's axes; for other directions each local axis blends the two by how much of
// the motion it carries. s is held within the range where no axis is ever more than
// (1 + maxStretch) times its rest length or less than 1 / (1 + maxStretch) of it. When
// still and settled the scale is exactly the rest scale again. The rest scale is the local
// scale at awake (or `setRestScale`), and is put back on disable. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class SquashStretch : public Component {
public:
    float maxStretch() const { return maxAmount; }
    /// Fraction, 0 or more (0.25 = up to a quarter longer).
    void setMaxStretch(float fraction) { maxAmount = fraction > 0.f ? fraction : 0.f; }
    float fullStretchSpeed() const { return fullSpeed; }
    /// World units a second at which the full stretch is reached; refused unless positive.
    void setFullStretchSpeed(float unitsPerSecond) {
        if (unitsPerSecond > 0.f) fullSpeed = unitsPerSecond;
    }
    float stiffness() const { return springK; }
    void setStiffness(float k) { springK = k > 0.f ? k : springK; }
    float damping() const { return springC; }
    void setDamping(float c) { springC = c >= 0.f ? c : springC; }

    const Vec3& restScale() const { return rest; }
    void setRestScale(const Vec3& scale);
    /// The present stretch along the motion (negative: squashed).
    float stretch() const { return amount; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void applyScale();

    float maxAmount = 0.25f;
    float fullSpeed = 8.f;
    float springK = 250.f;
    float springC = 14.f;
    Vec3 rest{1.f};
    bool restSet = false;
    Vec3 lastPosition{0.f};
    Vec3 motionAxis{0.f, 0.f, 1.f}; // world space; kept while still, so the wobble stays on it
    float amount = 0.f;
    float amountSpeed = 0.f;
};

} // namespace platform
