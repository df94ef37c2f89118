/*
 * Maps each haptic kind to its enumerator's name, which Haptics writes in its log line.
 */
#include "platform/services/HapticKind.h"

namespace platform {

const char* toString(HapticKind kind) {
    switch (kind) {
    case HapticKind::SelectionChange: return "SelectionChange";
    case HapticKind::LightImpact: return "LightImpact";
    case HapticKind::MediumImpact: return "MediumImpact";
    case HapticKind::HeavyImpact: return "HeavyImpact";
    case HapticKind::Success: return "Success";
    case HapticKind::Warning: return "Warning";
    case HapticKind::Failure: return "Failure";
    case HapticKind::None: return "None";
    }
    // Reached only by a value cast from outside the enum, so the caller still gets printable text.
    return "?";
}

} // namespace platform
