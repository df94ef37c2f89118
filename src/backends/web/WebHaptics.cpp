/*
 * Looks up a fixed vibration pattern for a haptic kind and passes it to navigator.vibrate,
 * counting just the requests the browser accepted.
 */
#include "backends/web/WebHaptics.h"

#include <array>

#include <emscripten/emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(int, wf_vibrate, (const int* pattern, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    var steps = [];
    for (var i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
    return navigator.vibrate(steps) ? 1 : 0;
});
// clang-format on

constexpr std::array<int, 1> selection{8};
constexpr std::array<int, 1> light{12};
constexpr std::array<int, 1> medium{20};
constexpr std::array<int, 1> heavy{35};
// Longer patterns alternate buzz and rest, so an odd length ends on a buzz: this one buzzes 15 ms,
// rests 60 and buzzes 25.
constexpr std::array<int, 3> success{15, 60, 25};
constexpr std::array<int, 3> warning{25, 80, 25};
constexpr std::array<int, 5> failure{30, 60, 30, 60, 40};

} // namespace

// The span points at constants of static lifetime, so callers may keep it.
std::span<const int> WebHaptics::pattern(HapticKind kind) {
    switch (kind) {
    case HapticKind::SelectionChange: return selection;
    case HapticKind::LightImpact: return light;
    case HapticKind::MediumImpact: return medium;
    case HapticKind::HeavyImpact: return heavy;
    case HapticKind::Success: return success;
    case HapticKind::Warning: return warning;
    case HapticKind::Failure: return failure;
    case HapticKind::None: break;
    }
    return {};
}

void WebHaptics::rumble(HapticKind kind) {
    const std::span<const int> steps = pattern(kind);
    // An empty list given to navigator.vibrate would cancel a vibration still running, so None
    // stops here.
    if (steps.empty()) return;
    sent += wf_vibrate(steps.data(), static_cast<int>(steps.size()));
}

} // namespace platform
