/*
 * Builds meshes out of simple solids, gathering vertices and triangle indices until they are
 * handed over as one platform mesh. The solids pass their corners through `vertex`, which applies
 * the current transform and colour at that moment, so both must be set before a solid is added.
 * The returned indices go to `tri`, which settles the winding from the stored normals. Several
 * solids can share one builder, as they append to the same arrays, and `build` copies these out.
 */
#include "content/assets/MeshBuilder.h"

#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "content/assets/FlatMesher.h"

namespace content {

using platform::Vec2;
using platform::Vec3;

namespace {
constexpr float pi = 3.14159265f;
}

platform::Mat4 trs(Vec3 t, Vec3 eulerDegrees, Vec3 s) {
    // The product applies right to left: a point is scaled first, then rotated, then moved, so the
    // scale follows the object's own axes.
    platform::Mat4 m = glm::translate(platform::Mat4(1.f), t);
    m = m * glm::mat4_cast(platform::eulerToQuat(eulerDegrees));
    return glm::scale(m, s);
}

std::uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 texcoord) {
    pos.push_back(Vec3(xf * platform::Vec4(p, 1.f)));
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: with a
    // scale of (2, 1, 1), (1, 1, 0) becomes (0.5, 1, 0) before it is normalized. It needs a
    // transform that can be inverted.
    const Vec3 wn = glm::mat3(glm::transpose(glm::inverse(xf))) * n;
    const float len = glm::length(wn);
    norm.push_back(len > 0.f ? wn / len : Vec3(0, 1, 0));
    uv.push_back(texcoord);
    col.push_back(colour);
    return static_cast<std::uint32_t>(pos.size() - 1);
}

// Callers may pass corners in either order, but their normals must point outward, since these
// decide. For (0,0,0), (1,0,0), (0,0,1) with normals up, the cross product is (0,-1,0), so b and c
// are swapped.
void MeshBuilder::tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Keep the engine's winding whatever the transform did: clockwise seen from the normal.
    const Vec3 pa = pos[a], pb = pos[b], pc = pos[c];
    const Vec3 n = norm[a] + norm[b] + norm[c];
    const Vec3 cross = glm::cross(pb - pa, pc - pa);
    // Clockwise seen from outside in the left-handed world: (b - a) x (c - a) points outward.
    if (glm::dot(cross, n) < 0.f) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}

// Corners go round the edge in order; the split runs from a to c.
void MeshBuilder::quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
}

// Makes three vertices of its own, so the face is shaded flat. `inside` is a point within the
// solid, and the normal is flipped when it points towards it. A triangle without area gets an
// upward normal.
void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 0.f ? n / len : Vec3(0, 1, 0);
    if (glm::dot(n, (a + b + c) / 3.f - inside) < 0.f) n = -n;
    tri(vertex(a, n, {0, 0}), vertex(b, n, {1, 0}), vertex(c, n, {0, 1}));
}

void MeshBuilder::box(Vec3 centre, Vec3 size) {
    const Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // `u` must not be parallel to `n`, or the cross product would vanish; hence x for the top
        // and bottom faces and y for the others. Faces share no vertices, which keeps the edges
        // hard.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = centre + n * h;
        const Vec3 du = u * h, dv = v * h;
        quad(vertex(c - du - dv, n, {0, 0}), vertex(c + du - dv, n, {1, 0}), vertex(c + du + dv, n, {1, 1}),
             vertex(c - du + dv, n, {0, 1}));
    }
}

void MeshBuilder::cylinder(Vec3 base, float radius, float radiusTop, float height, int segments) {
    // Tilts the side normals of a cone: radius 1 to 0 over height 2 gives 0.5, and (1, 0.5) is at
    // right angles to the side line (-1, 2). The lower bound on height avoids a division by zero.
    const float slope = (radius - radiusTop) / std::max(height, 1e-4f);
    std::vector<std::uint32_t> bottomRing, topRing, sideLo, sideHi;
    // Runs one step past the circle: the seam has two vertices at one place, with u 0 and u 1, so
    // the texture does not run backwards across the last segment.
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.f * pi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 dir{std::cos(a), 0.f, std::sin(a)};
        const Vec3 n = glm::normalize(Vec3(dir.x, slope, dir.z));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        sideLo.push_back(vertex(base + dir * radius, n, {u, 0}));
        sideHi.push_back(vertex(base + dir * radiusTop + Vec3(0, height, 0), n, {u, 1}));
    }
    for (int i = 0; i < segments; ++i)
        quad(sideLo[static_cast<std::size_t>(i)], sideHi[static_cast<std::size_t>(i)],
             sideHi[static_cast<std::size_t>(i + 1)], sideLo[static_cast<std::size_t>(i + 1)]);
    const std::uint32_t cb = vertex(base, {0, -1, 0}, {0.5f, 0.5f});
    const std::uint32_t ct = vertex(base + Vec3(0, height, 0), {0, 1, 0}, {0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
        const float a = 2.f * pi * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 dir{std::cos(a), 0.f, std::sin(a)};
        bottomRing.push_back(vertex(base + dir * radius, {0, -1, 0}, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f}));
        topRing.push_back(
            vertex(base + dir * radiusTop + Vec3(0, height, 0), {0, 1, 0}, {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f}));
    }
    for (int i = 0; i < segments; ++i) {
        // A cone's tip has no cap; its triangles would have no area.
        if (radius > 1e-4f)
            tri(cb, bottomRing[static_cast<std::size_t>(i)], bottomRing[static_cast<std::size_t>(i + 1)]);
        if (radiusTop > 1e-4f) tri(ct, topRing[static_cast<std::size_t>(i)], topRing[static_cast<std::size_t>(i + 1)]);
    }
}

void MeshBuilder::sphere(Vec3 centre, Vec3 radii, int segments, int rings) {
    std::vector<std::uint32_t> grid;
    for (int j = 0; j <= rings; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(rings);
        const float phi = pi * v;
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float theta = 2.f * pi * u;
            const Vec3 unit{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            // On a stretched sphere the normal is the unit direction divided by the radii, not the
            // direction itself. The lower bound covers a radius of 0.
            const Vec3 n = glm::normalize(unit / glm::max(radii, Vec3(1e-4f)));
            grid.push_back(vertex(centre + unit * radii, n, {u, v}));
        }
    }
    const int stride = segments + 1;
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < segments; ++i) {
            const auto a = grid[static_cast<std::size_t>(j * stride + i)];
            const auto b = grid[static_cast<std::size_t>(j * stride + i + 1)];
            const auto c = grid[static_cast<std::size_t>((j + 1) * stride + i + 1)];
            const auto d = grid[static_cast<std::size_t>((j + 1) * stride + i)];
            // The first and last rows shrink to a point at the poles, so one triangle of each quad
            // there has no area and is left out.
            if (j > 0) tri(a, b, c);
            if (j < rings - 1) tri(a, c, d);
        }
}

// The outline's second coordinate becomes z. `y1` should lie above `y0`, as the face at `y1` gets
// the upward normal. An outline that yields no triangles adds nothing.
void MeshBuilder::extrude(const Shape2D& outline, Vec2 min, Vec2 max, float y0, float y1, int cells) {
    const FlatMesh flat = meshShape(outline, min, max, cells);
    if (flat.triangles.empty()) return;
    const Vec2 span = max - min;
    std::vector<std::uint32_t> top, bottom;
    for (const Vec2& p : flat.points) {
        const Vec2 t = (p - min) / span;
        top.push_back(vertex({p.x, y1, p.y}, {0, 1, 0}, t));
        bottom.push_back(vertex({p.x, y0, p.y}, {0, -1, 0}, t));
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t i = 0; i + 2 < flat.triangles.size(); i += 3) {
        const std::uint32_t a = flat.triangles[i], b = flat.triangles[i + 1], c = flat.triangles[i + 2];
        tri(top[a], top[b], top[c]);
        tri(bottom[a], bottom[c], bottom[b]);
        // Ordering the two indices gives an edge the same key from both of its triangles, so inner
        // edges count 2 and boundary edges 1.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            ++edges[{std::min(p, q), std::max(p, q)}];
    }
    // Walls along the boundary (edges used by one triangle), normals from the outline's slope.
    auto wallNormal = [&](Vec2 p) {
        constexpr float e = 0.01f;
        const Vec2 g{outline.distance(p + Vec2(e, 0)) - outline.distance(p - Vec2(e, 0)),
                     outline.distance(p + Vec2(0, e)) - outline.distance(p - Vec2(0, e))};
        const float len = glm::length(g);
        return len > 0.f ? Vec3(g.x / len, 0.f, g.y / len) : Vec3(1, 0, 0);
    };
    for (const auto& [edge, count] : edges) {
        if (count != 1) continue;
        const Vec2 p = flat.points[edge.first], q = flat.points[edge.second];
        const Vec3 np = wallNormal(p), nq = wallNormal(q);
        const float h = y1 - y0;
        quad(vertex({p.x, y0, p.y}, np, {0, 0}), vertex({p.x, y1, p.y}, np, {0, h}), vertex({q.x, y1, q.y}, nq, {1, h}),
             vertex({q.x, y0, q.y}, nq, {1, 0}));
    }
}

void MeshBuilder::gem(int sides, float girdle, float table, float topY, float crownY, float bottomY) {
    std::vector<Vec3> ringTop, ringMid;
    for (int i = 0; i < sides; ++i) {
        // The half step turns the gem so that flat sides, not corners, face the axes: with 4 sides
        // the corners lie at 45 degrees.
        const float a = 2.f * pi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
        ringMid.push_back({std::cos(a) * girdle, crownY, std::sin(a) * girdle});
        ringTop.push_back({std::cos(a) * table, topY, std::sin(a) * table});
    }
    const Vec3 apex{0, bottomY, 0}, centreTop{0, topY, 0}, inside{0, (topY + bottomY) * 0.5f, 0};
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        const auto si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
        // With a table near 0 the crown ends in a point, so one triangle per side replaces the
        // flat top and the two slanted ones.
        if (table > 1e-4f) {
            triangle(centreTop, ringTop[si], ringTop[sj], inside);
            triangle(ringTop[si], ringMid[si], ringMid[sj], inside);
            triangle(ringTop[si], ringMid[sj], ringTop[sj], inside);
        } else {
            triangle(centreTop, ringMid[si], ringMid[sj], inside);
        }
        triangle(apex, ringMid[sj], ringMid[si], inside);
    }
}

std::shared_ptr<platform::Mesh> MeshBuilder::build(std::string name) const {
    auto mesh = std::make_shared<platform::Mesh>(std::move(name));
    mesh->setPositions(pos);
    mesh->setNormals(norm);
    mesh->setUvs(uv);
    mesh->setColors(col);
    mesh->setTriangles(idx);
    return mesh;
}

} // namespace content
