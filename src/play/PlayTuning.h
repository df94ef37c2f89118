#pragma once
// PlayTuning: the numbers that make a level play the way it does, named once. The play units
// read them from here; tests and the autoplay may too.

#include <cstdint>

namespace game::tuning {

// ---- Iron control ---------------------------------------------------------------------------
/// Seconds the iron body takes to lower onto or lift off the cloth.
inline constexpr float ironBodyMoveSeconds = 0.25f;
/// The facing vector is the finger's normalised motion times this.
inline constexpr float facingGain = 20.f;
/// Fraction of the turn toward the motion made per second of fixed steps (clamped to 1).
inline constexpr float turnRate = 7.f;
/// How far inside a limit marker the iron is put back when a step crosses it.
inline constexpr float boardEdgeInset = 0.0001f;
/// The iron's squash spring may stretch it to this many times its rest length.
inline constexpr float ironStretchFactor = 2.f;

// ---- Ironing progress -----------------------------------------------------------------------
/// Seconds between two polls of the painted coverage.
inline constexpr float coveragePollSeconds = 1.5f;
/// Seconds between two progress steps.
inline constexpr float progressStepSeconds = 0.1f;
/// Coverage, in percent, that fills a garment's bar unless the garment says otherwise.
inline constexpr float defaultPercentageForCompletion = 65.f;
/// A bar above this is a garment done.
inline constexpr float garmentDoneBar = 0.97f;
/// Points come with every rise of the bar by more than this, until the garment is done.
inline constexpr float pointStepBar = 0.1f;
/// Gems come with every rise of the bar by more than this on gem levels...
inline constexpr float gemStepBar = 0.2f;
/// ...while the bar is below this.
inline constexpr float gemRevealBelowBar = 0.81f;
/// A light haptic tick for every rise of the bar by more than this while the finger is down.
inline constexpr float hapticTickBar = 0.01f;
/// Pitch the gem pickups start from after each reveal.
inline constexpr float gemPitchStart = 0.95f;
/// Gems revealed at once: a count from gemsLeast to gemsMost, both included.
inline constexpr int gemsLeast = 5;
inline constexpr int gemsMost = 9;
/// Where the next garment starts its slide in (local z), its delay and length in seconds.
inline constexpr float garmentSlideFromZ = -22.53f;
inline constexpr float garmentSlideDelay = 1.f;
inline constexpr float garmentSlideSeconds = 2.f;
/// The iron's trip to its parking point, and back to its start pose, in seconds.
inline constexpr float ironParkSeconds = 1.5f;
inline constexpr float ironReturnSeconds = 1.f;
/// The iron body's settle into its lowered pose at a garment change, in seconds.
inline constexpr float ironBodySettleSeconds = 0.5f;
/// Seconds a garment takes to scale in when it is shown.
inline constexpr float garmentScaleInSeconds = 1.5f;
/// The progress row shrinks away over this many seconds after the last garment.
inline constexpr float progressRowHideSeconds = 0.5f;

// ---- Score and rewards ----------------------------------------------------------------------
/// Floating texts are shown this much larger when they carry points.
inline constexpr float scoredTextScale = 1.5f;
/// Floating texts rise this far over this many seconds, fading after a delay.
inline constexpr float floatingTextRise = 3.f;
inline constexpr float floatingTextRiseSeconds = 2.f;
inline constexpr float floatingTextFadeDelay = 1.2f;
inline constexpr float floatingTextFadeSeconds = 1.f;
/// The score label counts up starting with this pause, each next one shorter by scoreCountSpeedUp.
inline constexpr float scoreCountPause = 0.02f;
inline constexpr float scoreCountSpeedUp = 1.2f;
/// Points of the bonus effect.
inline constexpr std::int32_t bonusPoints = 20;
/// Hit particles: emission rate for a hit faster than hitFastSpeed, and for a slower one.
inline constexpr float hitFastSpeed = 5.f;
inline constexpr float hitFastRate = 2.f;
inline constexpr float hitSlowRate = 0.5f;
/// The camera shake of the bonus effect: seconds, strength, vibrato, randomness.
inline constexpr float shakeSeconds = 1.f;
inline constexpr float shakeStrength = 0.2f;
inline constexpr float shakeVibrato = 10.f;
inline constexpr float shakeRandomness = 90.f;

// ---- Completion and folding -----------------------------------------------------------------
/// Coins paid for each folding tap.
inline constexpr std::int32_t coinsPerFold = 5;
/// The camera waits this long after the last garment, then moves to the closet in closetMoveSeconds.
inline constexpr float closetCameraDelay = 2.5f;
inline constexpr float closetMoveSeconds = 1.f;
/// World x the camera moves to for the closet.
inline constexpr float closetCameraX = -39.15f;
/// The closet and the first folding copy scale in over these many seconds.
inline constexpr float closetScaleInSeconds = 0.5f;
inline constexpr float foldingCopyScaleInSeconds = 0.3f;
/// A level holds at most this many garments.
inline constexpr int garmentSlots = 3;

// ---- Game over ------------------------------------------------------------------------------
/// The game-over screen shows this long after the contact, and the level reloads this long after it.
inline constexpr float gameOverScreenDelay = 1.5f;
inline constexpr float gameOverReloadDelay = 2.5f;
/// An interstitial shows once the game-over counter reaches this (with its creation value 2: always).
inline constexpr int gameOversPerAdvert = 2;

} // namespace game::tuning
