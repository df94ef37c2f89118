#pragma once
// FloatRange, ColorRange: "somewhere between these two" settings of effects, drawn with the
// engine's Random so a seeded run repeats. Set min == max for a fixed value. Main thread only.

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace platform {

struct FloatRange {
    float min = 0.f;
    float max = 0.f;

    float pick(Random& random) const { return random.range(min, max); }
};

struct ColorRange {
    Color min = Color::white();
    Color max = Color::white();

    /// One blend between the two (not each channel on its own), so hues stay on the line.
    Color pick(Random& random) const { return lerp(min, max, random.value()); }
};

} // namespace platform
