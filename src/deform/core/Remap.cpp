#include "deform/core/Remap.h"

#include <cmath>

namespace game {

glm::vec3 RemapVector3(const glm::vec3& value, float fromMagnitude1, float toMagnitude1, float fromMagnitude2,
                       float toMagnitude2) {
    const float length = std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z);
    const glm::vec3 n = length > 0.f ? value / length : glm::vec3(0.f);
    const glm::vec3 a = n * fromMagnitude1;
    const glm::vec3 b = n * toMagnitude1;
    const glm::vec3 c = n * fromMagnitude2;
    const glm::vec3 e = n * toMagnitude2;
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        float g = (value[i] - a[i]) / (b[i] - a[i]);
        // An axis the direction does not use gives 0 / 0; it contributes nothing.
        if (std::isnan(g)) g = 0.f;
        result[i] = c[i] + (e[i] - c[i]) * g;
    }
    return result;
}

float RemapFloat(float value, float from1, float to1, float from2, float to2) {
    // A collapsed range would give 0 / 0 (and a NaN clamp that never clamps); every value of
    // such a range is its start, so it maps to the start of the target.
    if (to1 == from1) return from2;
    return (value - from1) * (to2 - from2) / (to1 - from1) + from2;
}

} // namespace game
