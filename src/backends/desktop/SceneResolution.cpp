/*
 * Chooses a render scale, either fixed or moved along a table of steps by measured frame times.
 * Accepted times enter a ring buffer; a slow recent average lowers the scale one step, and a full
 * window with room to spare raises it one. A climb soon undone doubles the wait before the next,
 * up to a cap.
 */
#include "backends/desktop/SceneResolution.h"

#include <algorithm>
#include <cmath>

namespace platform {

SceneResolution SceneResolution::fixed(float scale) {
    SceneResolution r;
    r.fixedScale = std::isfinite(scale) ? std::clamp(scale, minScale, 1.f) : 1.f;
    return r;
}

SceneResolution SceneResolution::automatic() {
    SceneResolution r;
    r.adaptive = true;
    r.step = static_cast<std::size_t>(std::find(steps.begin(), steps.end(), startScale) - steps.begin());
    return r;
}

void SceneResolution::moveTo(std::size_t newStep) {
    step = newStep;
    // Times measured at the old scale must not count towards a climb, so the window has to refill.
    count = 0;
    framesAtStep = 0;
}

void SceneResolution::frameCost(float ms) {
    // The negated test also drops NaN, which would poison the average.
    if (!adaptive || !(ms >= 0.f) || ms > stallMs) return;
    recent[next] = ms;
    next = (next + 1) % window;
    count = std::min(count + 1, window);
    ++framesAtStep;
    if (sinceClimb >= 0 && ++sinceClimb > 2 * climbFrames) {
        // The step up held: the next one may come as soon as the first did.
        sinceClimb = -1;
        climbWait = climbFrames;
    }
    // k = 0 is the newest time; adding window keeps the unsigned index from wrapping.
    auto last = [&](std::size_t k) { return recent[(next + window - 1 - k) % window]; };

    if (step + 1 < steps.size() && framesAtStep >= settleFrames) {
        float sum = 0.f;
        for (std::size_t k = 0; k < static_cast<std::size_t>(settleFrames); ++k) sum += last(k);
        if (sum / static_cast<float>(settleFrames) > targetMs) {
            if (sinceClimb >= 0) climbWait = std::min(climbWait * 2, maxClimbFrames); // that climb was too far
            sinceClimb = -1;
            moveTo(step + 1);
            return;
        }
    }
    if (step > 0 && framesAtStep >= climbWait && count == window) {
        std::array<float, window> sorted = recent;
        const std::size_t at = window * 9 / 10;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
        // Pixels grow with the square of the scale: going from 0.5 to 1 gives 4.
        const float grow = (steps[step - 1] / steps[step]) * (steps[step - 1] / steps[step]);
        // As if every millisecond were filling pixels: the larger step costs at most this.
        if (sorted[at] * grow < targetMs) {
            moveTo(step - 1);
            sinceClimb = 0;
        }
    }
}

} // namespace platform
