#pragma once
// Ray: a half-line from an origin along a unit direction (camera picking, ray casts).
// Pure value; any thread.

#include "platform/core/Math.h"

namespace platform {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};

    /// The point `distance` along the ray.
    Vec3 point(float distance) const { return origin + direction * distance; }
};

} // namespace platform
