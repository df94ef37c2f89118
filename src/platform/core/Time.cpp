#include "platform/core/Time.h"

#include <algorithm>

namespace platform {

void Time::beginFrame(float dt) {
    frameDelta = std::clamp(dt, 0.f, maxDelta);
    now += static_cast<double>(frameDelta);
    ++frames;
}

bool Time::beginFixedStep() {
    // A small tolerance keeps 0.02 s steps from slipping a frame through rounding.
    if (fixedNow + static_cast<double>(fixedStep) > now + 1e-7) return false;
    fixedNow += static_cast<double>(fixedStep);
    inFixed = true;
    return true;
}

} // namespace platform
