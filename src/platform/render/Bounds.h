#pragma once
// Bounds: an axis-aligned box kept as centre and size, for culling, picking and fitting.
//
// Contract: size is never negative. `contains` counts points on a face as inside, so a
// flat mesh (size 0 along one axis) still contains its own vertices. Pure value; any thread.

#include <span>

#include "platform/core/Math.h"

namespace platform {

struct Bounds {
    Vec3 center{0.f};
    Vec3 size{0.f};

    /// The smallest box around the points; a zero box at the origin when there are none.
    static Bounds fromPoints(std::span<const Vec3> points);
    static Bounds fromMinMax(const Vec3& min, const Vec3& max);

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    /// Inside or on a face.
    bool contains(const Vec3& point) const;
    /// Grows to take in the point.
    void encapsulate(const Vec3& point);
    void encapsulate(const Bounds& other);
    /// The world box around this box after `matrix` (its eight corners transformed).
    Bounds transformed(const Mat4& matrix) const;

    bool operator==(const Bounds&) const = default;
};

} // namespace platform
