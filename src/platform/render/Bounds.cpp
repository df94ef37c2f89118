/*
 * Builds and grows boxes by working on their low and high corners, then converting back to centre
 * and size. Non-empty results go through fromMinMax, which orders the corners and so keeps size
 * from going negative.
 */
#include "platform/render/Bounds.h"

#include <array>

namespace platform {

Bounds Bounds::fromMinMax(const Vec3& min, const Vec3& max) {
    const Vec3 lo = glm::min(min, max);
    const Vec3 hi = glm::max(min, max);
    return {(lo + hi) * 0.5f, hi - lo};
}

Bounds Bounds::fromPoints(std::span<const Vec3> points) {
    if (points.empty()) return {};
    Vec3 lo = points.front();
    Vec3 hi = points.front();
    for (const Vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return fromMinMax(lo, hi);
}

bool Bounds::contains(const Vec3& point) const {
    const Vec3 lo = min();
    const Vec3 hi = max();
    return point.x >= lo.x && point.y >= lo.y && point.z >= lo.z && point.x <= hi.x && point.y <= hi.y &&
           point.z <= hi.z;
}

// A default box already holds the origin: adding (2, 2, 2) gives a box from 0 to 2, not a box at
// that point.
void Bounds::encapsulate(const Vec3& point) { *this = fromMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::encapsulate(const Bounds& other) {
    *this = fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Bounds Bounds::transformed(const Mat4& matrix) const {
    const Vec3 lo = min();
    const Vec3 hi = max();
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits of i pick the sides: 5 is hi.x, lo.y, hi.z.
        const Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        // Drops w without dividing, so the matrix must be affine.
        corners[static_cast<std::size_t>(i)] = Vec3(matrix * Vec4(corner, 1.f));
    }
    return fromPoints(corners);
}

} // namespace platform
