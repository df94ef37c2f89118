/*
 * Builds a shape as an ordered list of primitives and evaluates its signed distance at a point.
 * The building methods append to the list and return the shape itself, so calls can be chained.
 * distance() folds the list from first to last, so a subtraction cuts only what was added before
 * it. bounds() walks the same list for a box that callers such as Raster use to limit the pixels
 * they sample.
 */
#include "content/assets/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

using platform::Vec2;

Shape2D& Shape2D::roundedBox(Vec2 centre, Vec2 halfSize, float radius, Op op, float k) {
    prims.push_back({Kind::RoundedBox, op, k, centre, halfSize, radius, {}});
    return *this;
}

Shape2D& Shape2D::circle(Vec2 centre, float radius, Op op, float k) {
    prims.push_back({Kind::Circle, op, k, centre, Vec2(0.f), radius, {}});
    return *this;
}

Shape2D& Shape2D::capsule(Vec2 a, Vec2 b, float radius, Op op, float k) {
    prims.push_back({Kind::Capsule, op, k, a, b, radius, {}});
    return *this;
}

Shape2D& Shape2D::polygon(std::vector<Vec2> points, float radius, Op op, float k) {
    prims.push_back({Kind::Polygon, op, k, Vec2(0.f), Vec2(0.f), radius, std::move(points)});
    return *this;
}

Shape2D& Shape2D::halfPlane(Vec2 point, Vec2 outward, Op op) {
    const float len = glm::length(outward);
    // The normal is stored at unit length so that the dot product in primDistance() is a true
    // distance. A zero vector falls back to (0, 1), making everything below the point inside.
    prims.push_back({Kind::HalfPlane, op, 0.f, point, len > 0.f ? outward / len : Vec2(0, 1), 0.f, {}});
    return *this;
}

Shape2D& Shape2D::add(const Shape2D& other, Op op, float k) {
    for (std::size_t i = 0; i < other.prims.size(); ++i) {
        prims.push_back(other.prims[i]);
        // Later primitives keep their own op and act on everything gathered so far: adding "A
        // minus B" to C gives (C + A) - B, so B cuts C too.
        if (i == 0) {
            prims.back().op = op;
            prims.back().k = k;
        }
    }
    return *this;
}

Shape2D Shape2D::mirroredX() const {
    Shape2D out = *this;
    for (Prim& p : out.prims) {
        p.a.x = -p.a.x;
        // b is an end point or a normal for these two kinds, but a half size for a box, which must
        // not turn negative.
        if (p.kind == Kind::Capsule || p.kind == Kind::HalfPlane) p.b.x = -p.b.x;
        for (Vec2& q : p.points) q.x = -q.x;
    }
    return out;
}

float Shape2D::primDistance(const Prim& p, Vec2 q) const {
    switch (p.kind) {
    case Kind::RoundedBox: {
        // The radius rounds inward: half size (10, 5) with r = 2 measures to an (8, 3) core, then
        // takes 2 off, so the outer size stays (10, 5).
        const Vec2 d = glm::abs(q - p.a) - (p.b - Vec2(p.r));
        return glm::length(glm::max(d, Vec2(0.f))) + std::min(std::max(d.x, d.y), 0.f) - p.r;
    }
    case Kind::Circle: return glm::length(q - p.a) - p.r;
    case Kind::Capsule: {
        const Vec2 pa = q - p.a, ba = p.b - p.a;
        const float len2 = glm::dot(ba, ba);
        const float h = len2 > 0.f ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
        return glm::length(pa - ba * h) - p.r;
    }
    case Kind::Polygon: {
        const auto& v = p.points;
        if (v.size() < 3) return std::numeric_limits<float>::max();
        float best = std::numeric_limits<float>::max();
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const Vec2 e = v[j] - v[i], w = q - v[i];
            const float len2 = glm::dot(e, e);
            const float h = len2 > 0.f ? std::clamp(glm::dot(w, e) / len2, 0.f, 1.f) : 0.f;
            const Vec2 d = w - e * h;
            best = std::min(best, glm::dot(d, d));
            // Counts the edges crossed by a ray towards +x; an odd count means inside, whatever
            // the winding. Comparing with > on both ends counts a shared vertex once and skips
            // horizontal edges, so the division never sees zero.
            if ((v[i].y > q.y) != (v[j].y > q.y) &&
                q.x < (v[j].x - v[i].x) * (q.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        const float dist = std::sqrt(best);
        return (inside ? -dist : dist) - p.r;
    }
    case Kind::HalfPlane: return glm::dot(q - p.a, p.b);
    }
    return std::numeric_limits<float>::max();
}

void Shape2D::bounds(Vec2& min, Vec2& max) const {
    min = Vec2(std::numeric_limits<float>::max());
    max = Vec2(std::numeric_limits<float>::lowest());
    for (const Prim& p : prims) {
        // Cutting an existing shape can only shrink it, so leaving cuts out keeps the box large
        // enough, if not tight.
        if (p.op == Op::Subtract || p.op == Op::Intersect || p.kind == Kind::HalfPlane) continue;
        Vec2 lo, hi;
        switch (p.kind) {
        case Kind::RoundedBox:
            lo = p.a - p.b;
            hi = p.a + p.b;
            break;
        case Kind::Circle:
            lo = p.a - Vec2(p.r);
            hi = p.a + Vec2(p.r);
            break;
        case Kind::Capsule:
            lo = glm::min(p.a, p.b) - Vec2(p.r);
            hi = glm::max(p.a, p.b) + Vec2(p.r);
            break;
        case Kind::Polygon:
            lo = Vec2(std::numeric_limits<float>::max());
            hi = Vec2(std::numeric_limits<float>::lowest());
            for (const Vec2& v : p.points) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            lo -= Vec2(p.r);
            hi += Vec2(p.r);
            break;
        case Kind::HalfPlane: break;
        }
        // A smooth union can bulge out by up to a quarter of its blend width.
        const float grow = p.op == Op::SmoothUnion ? p.k * 0.25f : 0.f;
        min = glm::min(min, lo - Vec2(grow));
        max = glm::max(max, hi + Vec2(grow));
    }
}

float Shape2D::distance(Vec2 q) const {
    float d = std::numeric_limits<float>::max();
    bool first = true;
    for (const Prim& p : prims) {
        const float e = primDistance(p, q);
        if (first) {
            // There is nothing to combine with yet, so the first op is ignored, except that
            // Subtract turns the primitive inside out.
            d = p.op == Op::Subtract ? -e : e;
            first = false;
            continue;
        }
        switch (p.op) {
        case Op::Union: d = std::min(d, e); break;
        case Op::Subtract: d = std::max(d, -e); break;
        case Op::Intersect: d = std::max(d, e); break;
        case Op::SmoothUnion: {
            if (p.k <= 0.f) {
                d = std::min(d, e);
                break;
            }
            // Once the distances differ by k or more, h reaches 0 or 1 and this is a plain
            // minimum. The dip is deepest where they match: d = e = 1 with k = 4 gives h = 0.5 and
            // 1 - 4 * 0.25 = 0, the k / 4 that bounds() allows for.
            const float h = std::clamp(0.5f + 0.5f * (e - d) / p.k, 0.f, 1.f);
            d = e + (d - e) * h - p.k * h * (1.f - h);
            break;
        }
        }
    }
    return d;
}

} // namespace content
