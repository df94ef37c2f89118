/*
 * Computes the ease curves that need library calls or several branches. evaluateEase() answers the
 * end points and the power curves itself and calls curve() for the rest, with t strictly between 0
 * and 1. The formulas count on that: InExpo at 0 would give 2^-10 instead of 0.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float backOvershoot = 1.70158f;

// Four parabolas that meet at height 1. At t = 1/2.75 the first gives 7.5625 / 2.75^2 = 1, and the
// second gives 0.25 + 0.75 = 1, so there is no jump.
float outBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.f / d1) return n1 * t * t;
    if (t < 2.f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

float pow2(float x) { return std::exp2(x); }

} // namespace

float easedetail::curve(Ease ease, float t) {
    const float u = 1.f - t;
    switch (ease) {
    case Ease::InSine: return 1.f - std::cos(t * pi / 2.f);
    case Ease::OutSine: return std::sin(t * pi / 2.f);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.f) / 2.f;

    case Ease::InExpo: return pow2(10.f * t - 10.f);
    case Ease::OutExpo: return 1.f - pow2(-10.f * t);
    // The halves meet at t = 0.5, where both give 0.5.
    case Ease::InOutExpo: return t < 0.5f ? pow2(20.f * t - 10.f) / 2.f : (2.f - pow2(-20.f * t + 10.f)) / 2.f;

    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: return std::sqrt(1.f - u * u);
    case Ease::InOutCirc: {
        if (t < 0.5f) return (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f;
        const float v = 2.f * u;
        return (std::sqrt(1.f - v * v) + 1.f) / 2.f;
    }

    case Ease::InBack: {
        constexpr float c3 = backOvershoot + 1.f;
        // Leaves the 0..1 range: t = 0.5 gives about -0.088, so users of the result must accept
        // values outside it.
        return c3 * t * t * t - backOvershoot * t * t;
    }
    case Ease::OutBack: {
        constexpr float c3 = backOvershoot + 1.f;
        const float v = t - 1.f;
        return 1.f + c3 * v * v * v + backOvershoot * v * v;
    }
    case Ease::InOutBack: {
        constexpr float c2 = backOvershoot * 1.525f;
        if (t < 0.5f) {
            const float v = 2.f * t;
            return v * v * ((c2 + 1.f) * v - c2) / 2.f;
        }
        const float v = 2.f * t - 2.f;
        return (v * v * ((c2 + 1.f) * v + c2) + 2.f) / 2.f;
    }

    case Ease::InElastic: {
        constexpr float c4 = 2.f * pi / 3.f;
        // At t = 1 the sine's argument is -pi/2, which brings the curve to 1.
        return -pow2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * c4);
    }
    case Ease::OutElastic: {
        constexpr float c4 = 2.f * pi / 3.f;
        return pow2(-10.f * t) * std::sin((10.f * t - 0.75f) * c4) + 1.f;
    }
    case Ease::InOutElastic: {
        constexpr float c5 = 2.f * pi / 4.5f;
        const float s = std::sin((20.f * t - 11.125f) * c5);
        return t < 0.5f ? -(pow2(20.f * t - 10.f) * s) / 2.f : pow2(-20.f * t + 10.f) * s / 2.f + 1.f;
    }

    // The bounce played backwards and upside down.
    case Ease::InBounce: return 1.f - outBounce(u);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.f - outBounce(1.f - 2.f * t)) / 2.f : (1.f + outBounce(2.f * t - 1.f)) / 2.f;
    // Linear and the power curves would fall through to a plain t here.
    default: break;
    }
    return t;
}

} // namespace platform
