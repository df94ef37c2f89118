#pragma once
// Shape2D: a flat outline described as a signed distance (negative inside), built from a
// few primitives combined in order. Garments, icons, UI sprites and extruded props are all
// drawn from these, so a mesh outline, its cloth mask and its icon agree by construction.
// Plain value, any thread.

#include <vector>

#include "platform/core/Math.h"

namespace content {

class Shape2D {
public:
    /// How a primitive joins what came before it.
    enum class Op : unsigned char { Union, Subtract, Intersect, SmoothUnion };

    Shape2D& roundedBox(platform::Vec2 centre, platform::Vec2 halfSize, float radius, Op op = Op::Union, float k = 0.f);
    Shape2D& circle(platform::Vec2 centre, float radius, Op op = Op::Union, float k = 0.f);
    /// A thick segment (a round-ended bar).
    Shape2D& capsule(platform::Vec2 a, platform::Vec2 b, float radius, Op op = Op::Union, float k = 0.f);
    /// A simple polygon (either winding, concave allowed), rounded outward by `radius`.
    Shape2D& polygon(std::vector<platform::Vec2> points, float radius = 0.f, Op op = Op::Union, float k = 0.f);
    /// The side of the line through `point` that `outward` points away from is inside.
    Shape2D& halfPlane(platform::Vec2 point, platform::Vec2 outward, Op op = Op::Intersect);
    /// Appends every primitive of another shape (its first joins by `op`).
    Shape2D& add(const Shape2D& other, Op op = Op::Union, float k = 0.f);

    /// Signed distance at p (an estimate after smooth unions and subtractions); positive
    /// everywhere when the shape has no primitives.
    float distance(platform::Vec2 p) const;
    bool contains(platform::Vec2 p) const { return distance(p) < 0.f; }
    /// A box sure to hold the inside (min, max); empty (min > max) without primitives. Half
    /// planes are unbounded and count only through the pieces they cut.
    void bounds(platform::Vec2& min, platform::Vec2& max) const;
    bool empty() const { return prims.empty(); }

    /// The same shape mirrored about x = 0 (author one half of a symmetric garment, then add
    /// its mirror image).
    Shape2D mirroredX() const;

private:
    enum class Kind : unsigned char { RoundedBox, Circle, Capsule, Polygon, HalfPlane };
    struct Prim {
        Kind kind;
        Op op;
        float k;
        platform::Vec2 a{0.f}, b{0.f};
        float r = 0.f;
        std::vector<platform::Vec2> points;
    };
    float primDistance(const Prim& p, platform::Vec2 q) const;
    std::vector<Prim> prims;
};

} // namespace content
