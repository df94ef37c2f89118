#pragma once
// Ease: the shapes a tween's progress can follow (Penner's curves), and their evaluation.
//
// "In" starts slowly, "Out" settles slowly, "InOut" does both. Back overshoots by the
// classic 1.70158; Elastic and Bounce ring at the slow end. Pure functions; any thread.

#include <cstdint>

namespace platform {

/// How a tween's progress (0..1 of its time) maps to the animated amount.
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease of every tween that is not given one: quick to react, gentle to settle, which
/// reads well for the UI pops and slides that make up most of the game's tweens.
inline constexpr Ease defaultEase = Ease::OutQuad;

namespace easedetail {
/// Sine, expo, circ, back, elastic and bounce: `t` strictly inside 0..1.
float curve(Ease ease, float t);
} // namespace easedetail

/// The eased amount at progress `t`. `t` is clamped to 0..1; 0 gives exactly 0 and 1 gives
/// exactly 1, so a tween always starts and lands on its end values. Any thread.
inline float evaluateEase(Ease ease, float t) {
    // The end points are exact for every curve; the formulas only run strictly inside.
    if (!(t > 0.f)) return 0.f; // also catches NaN
    if (t >= 1.f) return 1.f;
    const float u = 1.f - t;
    switch (ease) {
    case Ease::Linear: return t;

    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.f - u * u;
    case Ease::InOutQuad: {
        if (t < 0.5f) return 2.f * t * t;
        const float v = 2.f * u;
        return 1.f - v * v / 2.f;
    }

    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.f - u * u * u;
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.f * t * t * t;
        const float v = 2.f * u;
        return 1.f - v * v * v / 2.f;
    }

    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.f - u * u * u * u;
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8.f * t * t * t * t;
        const float v = 2.f * u;
        return 1.f - v * v * v * v / 2.f;
    }

    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.f - u * u * u * u * u;
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16.f * t * t * t * t * t;
        const float v = 2.f * u;
        return 1.f - v * v * v * v * v / 2.f;
    }

    default: break;
    }
    // The rest need library calls or several branches; out of line keeps this one small
    // enough to inline into the per-frame loop.
    return easedetail::curve(ease, t);
}

} // namespace platform
