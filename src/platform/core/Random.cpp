/*
 * Maps raw 32-bit draws from one generator to floats, integers and directions; each call advances
 * the shared sequence, so a repeatable run needs the same calls in the same order.
 */
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Random::value() {
    // 2^32 - 1 as the divisor makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(generator()) / 4294967295.0);
}

Vec3 Random::onUnitSphere() {
    // Equal slices of z cover equal areas of the sphere, so a uniform z does not crowd the poles.
    const float z = range(-1.f, 1.f);
    const float phi = range(0.f, glm::two_pi<float>());
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

float Random::range(float min, float max) {
    // Reversed bounds are allowed and interpolate the same way.
    const double t = static_cast<double>(generator()) / 4294967295.0;
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t);
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection sampling: no modulo bias.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // With span 10 the limit is 4294967290, so the six draws from there up are redrawn.
    std::uint64_t draw;
    do {
        draw = generator();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
}

} // namespace platform
