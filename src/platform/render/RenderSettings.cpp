#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace platform {

float RenderSettings::fogVisibility(float distance) const {
    if (!fogEnabled) return 1.f;
    // A zero-width band is a hard edge rather than a division by zero.
    if (fogEnd <= fogStart) return distance < fogStart ? 1.f : 0.f;
    return std::clamp((fogEnd - distance) / (fogEnd - fogStart), 0.f, 1.f);
}

} // namespace platform
