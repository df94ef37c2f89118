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
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// The ease of every tween that is not given one: quick to react, gentle to settle, which
/// reads well for the UI pops and slides that make up most of the game's tweens.
inline constexpr Ease defaultEase = Ease::OutQuad;

/// The eased amount at progress `t`. `t` is clamped to 0..1; 0 gives exactly 0 and 1 gives
/// exactly 1, so a tween always starts and lands on its end values. Any thread.
float evaluateEase(Ease ease, float t);

} // namespace platform
