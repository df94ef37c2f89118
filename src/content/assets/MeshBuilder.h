#pragma once
// MeshBuilder: gathers simple solids (boxes, cylinders, spheres, cones, extruded outlines)
// into one mesh with per-vertex colours, for the props: irons, board, closet, obstacles,
// gems. Faces wind clockwise seen from outside (the engine's front faces). Any thread; the
// mesh build() makes is a new asset of the caller.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/assets/Shape2D.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace content {

class MeshBuilder {
public:
    /// Where the next solids go and what colour they get.
    void setTransform(const platform::Mat4& m) { xf = m; }
    void resetTransform() { xf = platform::Mat4(1.f); }
    void setColor(platform::Color c) { colour = c; }

    void box(platform::Vec3 centre, platform::Vec3 size);
    /// Upright from `base`, `height` tall; `radiusTop` may differ (a cone or frustum).
    void cylinder(platform::Vec3 base, float radius, float radiusTop, float height, int segments = 20);
    /// An ellipsoid with the given radii (smooth shaded).
    void sphere(platform::Vec3 centre, platform::Vec3 radii, int segments = 16, int rings = 10);
    /// The outline (x, z) extruded from y0 to y1; the top and bottom are flat, the walls follow
    /// the outline with smooth normals.
    void extrude(const Shape2D& outline, platform::Vec2 min, platform::Vec2 max, float y0, float y1, int cells = 28);
    /// A faceted gem-like solid: a ring of `sides` at `crownY` with radius `girdle`, a top
    /// table (radius `table`, at `topY`) and a point below at `bottomY`.
    void gem(int sides, float girdle, float table, float topY, float crownY, float bottomY);
    /// One flat-shaded triangle facing away from `inside`.
    void triangle(platform::Vec3 a, platform::Vec3 b, platform::Vec3 c, platform::Vec3 inside);

    std::size_t vertexCount() const { return pos.size(); }
    std::shared_ptr<platform::Mesh> build(std::string name) const;

private:
    std::uint32_t vertex(platform::Vec3 p, platform::Vec3 n, platform::Vec2 uv);
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    platform::Mat4 xf{1.f};
    platform::Color colour = platform::Color::white();
    std::vector<platform::Vec3> pos, norm;
    std::vector<platform::Vec2> uv;
    std::vector<platform::Color> col;
    std::vector<std::uint32_t> idx;
};

/// A transform from translation, Euler degrees and scale.
platform::Mat4 trs(platform::Vec3 t, platform::Vec3 eulerDegrees = platform::Vec3(0.f),
                   platform::Vec3 s = platform::Vec3(1.f));

} // namespace content
