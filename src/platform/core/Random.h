#pragma once
// Random: the engine's one seedable generator. The same seed gives the same draws on every
// machine (mt19937 with our own mapping to ranges, not the standard distributions, whose
// output differs between standard libraries). Main thread only.

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace platform {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : generator(seed) {}
    void seed(std::uint32_t value) { generator.seed(value); }

    /// A float in [min, max], both ends included.
    float range(float min, float max);
    /// An integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    /// A float in [0, 1].
    float value();
    /// A direction drawn uniformly over the unit sphere.
    Vec3 onUnitSphere();

private:
    std::mt19937 generator;
};

} // namespace platform
