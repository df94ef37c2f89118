#pragma once
// HapticKind: the kinds of feedback a phone's haptic engine offers, as the game asks for them.

namespace platform {

enum class HapticKind { SelectionChange, LightImpact, MediumImpact, HeavyImpact, Success, Warning, Failure, None };

inline constexpr int hapticKindCount = 8;

const char* toString(HapticKind kind);

} // namespace platform
