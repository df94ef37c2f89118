#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform {

std::array<Vec3, 4> UiRect::worldCorners() const {
    const Mat4& m = transform().localToWorld();
    const Vec2 lo = localMin();
    const Vec2 hi = localMax();
    auto at = [&m](float x, float y) { return Vec3(m * Vec4(x, y, 0.f, 1.f)); };
    return {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
}

ScreenRect UiRect::screenRect() const {
    const auto corners = worldCorners();
    ScreenRect r{Vec2(corners[0]), Vec2(corners[0])};
    for (const Vec3& c : corners) {
        r.min = glm::min(r.min, Vec2(c));
        r.max = glm::max(r.max, Vec2(c));
    }
    return r;
}

bool UiRect::containsScreenPoint(Vec2 pixels) const {
    // UI turns about z only, so the x/y part of the world matrix is a plain 2D affine map.
    const Mat4& m = transform().localToWorld();
    const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
    const float det = a * d - b * c;
    if (!(std::abs(det) > 1e-12f)) return false; // scaled to nothing (or NaN): cannot be hit
    const Vec2 p = pixels - Vec2(m[3][0], m[3][1]);
    const Vec2 local((d * p.x - c * p.y) / det, (a * p.y - b * p.x) / det);
    const Vec2 lo = localMin();
    const Vec2 hi = localMax();
    return local.x >= std::min(lo.x, hi.x) && local.x <= std::max(lo.x, hi.x) && local.y >= std::min(lo.y, hi.y) &&
           local.y <= std::max(lo.y, hi.y);
}

} // namespace platform
