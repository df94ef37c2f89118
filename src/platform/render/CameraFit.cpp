#include "platform/render/CameraFit.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

namespace platform {

Mat4 cameraViewAt(const Vec3& position, const Quat& rotation) {
    return glm::lookAtLH(position, position + rotation * Vec3(0.f, 0.f, 1.f), rotation * Vec3(0.f, 1.f, 0.f));
}

std::optional<float> fieldOfViewToShow(const Mat4& view, float aspect, std::span<const Vec3> points,
                                       const ScreenArea& area) {
    // The area in normalised device units, -1..1 across the screen; it must hold the centre,
    // where the view axis lands whatever the field of view.
    const float left = area.left * 2.f - 1.f, right = area.right * 2.f - 1.f;
    const float bottom = area.bottom * 2.f - 1.f, top = area.top * 2.f - 1.f;
    if (!(left < 0.f && right > 0.f && bottom < 0.f && top > 0.f && aspect > 0.f)) return std::nullopt;
    // A point at view (x, y, z) lands at x / (z t aspect), y / (z t) for t the tangent of half
    // the field of view, so each coordinate asks for a smallest t of its own.
    float t = 0.f;
    for (const Vec3& p : points) {
        const Vec4 v = view * Vec4(p, 1.f);
        if (!(v.z > 1e-4f)) return std::nullopt;
        const float sx = v.x / v.z / aspect, sy = v.y / v.z;
        t = std::max({t, sx / (sx > 0.f ? right : left), sy / (sy > 0.f ? top : bottom)});
    }
    if (points.empty()) return 0.f;
    const float degrees = glm::degrees(2.f * std::atan(t));
    if (!(degrees < 179.f)) return std::nullopt;
    return degrees;
}

} // namespace platform
