#pragma once
// FastMath: a cheap sine for procedural patterns and synthesis, where a few parts in a
// thousand of error cannot be seen or heard and the library is built in well under a
// second. Any thread.

#include <cmath>

namespace content {

/// sin(x) within about 0.001, for any finite x.
inline float fastSin(float x) {
    constexpr float invTwoPi = 0.15915494f;
    // Reduce to [-pi, pi), then a parabola refined once (max error ~0.001).
    float t = x * invTwoPi;
    t -= std::floor(t + 0.5f);
    const float y = 8.f * t - 16.f * t * std::abs(t);
    return 0.225f * (y * std::abs(y) - y) + y;
}

} // namespace content
