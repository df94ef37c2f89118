#include "platform/render/SquashStretch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

// Springs this stiff are unstable with a 1/3 s frame; small fixed sub-steps keep them calm.
constexpr float kMaxSubstep = 1.f / 240.f;

} // namespace

void SquashStretch::setRestScale(const Vec3& scale) {
    rest = scale;
    restSet = true;
    applyScale();
}

void SquashStretch::awake() {
    if (!restSet) rest = transform().localScale();
    restSet = true;
}

void SquashStretch::onEnable() {
    lastPosition = transform().position();
    amount = 0.f;
    amountSpeed = 0.f;
}

void SquashStretch::onDisable() {
    amount = 0.f;
    amountSpeed = 0.f;
    transform().setLocalScale(rest);
}

void SquashStretch::update() {
    const float dt = engine().time().deltaTime();
    if (dt <= 0.f) return;
    const Vec3 position = transform().position();
    const Vec3 velocity = (position - lastPosition) / dt;
    lastPosition = position;
    const float speed = glm::length(velocity);
    if (speed > 1e-4f) motionAxis = velocity / speed;

    const float target = maxAmount * std::min(speed / fullSpeed, 1.f);
    // Squashed along the motion, that axis must not drop below 1 / (1 + max) of its rest
    // length: s >= 1 / (1 + max) - 1. The thickened axes then grow by at most sqrt(1 + max).
    const float lowest = 1.f / (1.f + maxAmount) - 1.f;
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep)));
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        const float accel = springK * (target - amount) - springC * amountSpeed;
        amountSpeed += accel * h;
        amount += amountSpeed * h;
        if (amount > maxAmount || amount < lowest) {
            amount = std::clamp(amount, lowest, maxAmount);
            amountSpeed = 0.f;
        }
    }
    if (target == 0.f && std::abs(amount) < 1e-4f && std::abs(amountSpeed) < 1e-3f) {
        amount = 0.f;
        amountSpeed = 0.f;
    }
    applyScale();
}

void SquashStretch::applyScale() {
    if (amount == 0.f) {
        transform().setLocalScale(rest);
        return;
    }
    Vec3 axis = glm::inverse(transform().rotation()) * motionAxis;
    const float len = glm::length(axis);
    axis = len > 1e-6f ? axis / len : Vec3(0.f, 0.f, 1.f);
    const float along = 1.f + amount;
    const float across = 1.f / std::sqrt(along);
    const Vec3 share = axis * axis; // sums to 1
    transform().setLocalScale(rest * (share * along + (Vec3(1.f) - share) * across));
}

} // namespace platform
