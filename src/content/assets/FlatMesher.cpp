/*
 * Samples a shape's signed distance at grid corners, then cuts two triangles per cell along the
 * line where the interpolated distance reaches zero, keeping the negative side. sampleShape fills
 * the grid and meshGrid does the cutting, so a caller can reuse a grid or change its distances
 * between the two steps. One Welder serves a whole meshGrid call, which is what lets neighbouring
 * cells share vertices. toFlatMesh then lifts the 2D result into a renderable mesh, with each
 * point's y becoming z.
 */
#include "content/assets/FlatMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace content {

using platform::Vec2;
using platform::Vec3;

// The absolute value makes winding irrelevant, and an incomplete trailing triple is ignored.
float FlatMesh::area() const {
    float sum = 0.f;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = points[triangles[i]], b = points[triangles[i + 1]], c = points[triangles[i + 2]];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    return sum;
}

namespace {

// A grid corner: its row-by-row index doubles as the weld key, and a negative d means inside.
struct Corner {
    std::uint32_t id;
    Vec2 p;
    float d;
};

class Welder {
public:
    explicit Welder(FlatMesh& out) : mesh(out) {}

    std::uint32_t corner(const Corner& c) { return lookup(static_cast<std::uint64_t>(c.id) << 32 | c.id, c.p); }
    // Needs distances of opposite sign, which also keeps the divisor from being zero. With a.d =
    // -1 and b.d = 3, t is 0.25, a quarter of the way to b. Crossings within a thousandth of an
    // end reuse that corner.
    std::uint32_t edge(const Corner& a, const Corner& b) {
        const float t = a.d / (a.d - b.d);
        if (t <= 1e-3f) return corner(a);
        if (t >= 1.f - 1e-3f) return corner(b);
        // Sorting the ids gives both triangles on an edge the same key, whichever way they walk
        // it. Corner keys repeat one id, so the two kinds can't collide.
        const std::uint32_t lo = std::min(a.id, b.id), hi = std::max(a.id, b.id);
        return lookup(static_cast<std::uint64_t>(lo) << 32 | hi, a.p + (b.p - a.p) * t);
    }

private:
    // The first position stored for a key wins; later calls only get its index.
    std::uint32_t lookup(std::uint64_t key, Vec2 p) {
        auto [it, fresh] = index.try_emplace(key, static_cast<std::uint32_t>(mesh.points.size()));
        if (fresh) mesh.points.push_back(p);
        return it->second;
    }
    FlatMesh& mesh;
    std::unordered_map<std::uint64_t, std::uint32_t> index;
};

void emit(FlatMesh& out, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Snapped crossings can repeat an index, which would give a triangle with no area.
    if (a == b || b == c || a == c) return;
    const Vec2 pa = out.points[a], pb = out.points[b], pc = out.points[c];
    const float cross = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
    if (std::abs(cross) < 1e-7f) return;
    // Front faces up wind clockwise seen from +y: a negative x-z cross product.
    if (cross > 0.f) std::swap(b, c);
    out.triangles.insert(out.triangles.end(), {a, b, c});
}

// Walks the edges, keeping inside corners and adding a crossing at each sign change. One inside
// corner gives 3 points, two give 4 and three give 3, so four slots suffice.
void clipTriangle(FlatMesh& out, Welder& weld, const std::array<Corner, 3>& tri) {
    std::array<std::uint32_t, 4> poly{};
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Corner& a = tri[static_cast<std::size_t>(i)];
        const Corner& b = tri[static_cast<std::size_t>((i + 1) % 3)];
        const bool ain = a.d < 0.f, bin = b.d < 0.f;
        if (ain) poly[static_cast<std::size_t>(n++)] = weld.corner(a);
        if (ain != bin && n < 4) poly[static_cast<std::size_t>(n++)] = weld.edge(a, b);
    }
    // The clipped polygon is convex, so a fan from its first point covers it.
    for (int i = 1; i + 1 < n; ++i)
        emit(out, poly[0], poly[static_cast<std::size_t>(i)], poly[static_cast<std::size_t>(i + 1)]);
}

} // namespace

DistanceGrid sampleShape(const Shape2D& shape, Vec2 min, Vec2 max, int cellsAcross) {
    DistanceGrid g;
    const Vec2 size = max - min;
    const float cell = std::max(size.x, size.y) / static_cast<float>(std::max(cellsAcross, 1));
    // The small subtraction stops rounding from adding a cell. A 3 by 2 box at 40 across has cells
    // of 0.075, giving 40 by 27, and the step then shrinks to fit the box exactly.
    g.nx = std::max(1, static_cast<int>(std::ceil(size.x / cell - 1e-4f)));
    g.nz = std::max(1, static_cast<int>(std::ceil(size.y / cell - 1e-4f)));
    g.min = min;
    g.step = {size.x / static_cast<float>(g.nx), size.y / static_cast<float>(g.nz)};
    g.d.resize(static_cast<std::size_t>((g.nx + 1) * (g.nz + 1)));
    for (int j = 0; j <= g.nz; ++j)
        for (int i = 0; i <= g.nx; ++i)
            g.d[static_cast<std::size_t>(j * (g.nx + 1) + i)] = shape.distance(g.corner(i, j));
    return g;
}

FlatMesh meshGrid(const DistanceGrid& g) {
    FlatMesh out;
    const int stride = g.nx + 1;
    const float cell = std::max(g.step.x, g.step.y);
    std::vector<Corner> corners(g.d.size());
    for (int j = 0; j <= g.nz; ++j)
        for (int i = 0; i <= g.nx; ++i) {
            const auto k = static_cast<std::size_t>(j * stride + i);
            float d = g.d[k];
            // A corner almost on the outline would leave sliver triangles: push it just out.
            if (std::abs(d) < cell * 0.02f) d = cell * 0.02f;
            corners[k] = {static_cast<std::uint32_t>(k), g.corner(i, j), d};
        }
    Welder weld(out);
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const Corner& bl = corners[static_cast<std::size_t>(j * stride + i)];
            const Corner& br = corners[static_cast<std::size_t>(j * stride + i + 1)];
            const Corner& tl = corners[static_cast<std::size_t>((j + 1) * stride + i)];
            const Corner& tr = corners[static_cast<std::size_t>((j + 1) * stride + i + 1)];
            // Detail that falls wholly between corners is lost here.
            if (bl.d > 0.f && br.d > 0.f && tl.d > 0.f && tr.d > 0.f) continue;
            // Both halves use the bl-tr diagonal, so its crossing is welded too.
            clipTriangle(out, weld, {bl, tl, tr});
            clipTriangle(out, weld, {bl, tr, br});
        }
    return out;
}

FlatMesh meshShape(const Shape2D& shape, Vec2 min, Vec2 max, int cellsAcross) {
    return meshGrid(sampleShape(shape, min, max, cellsAcross));
}

std::shared_ptr<platform::Mesh> toFlatMesh(const FlatMesh& flat, Vec2 uvMin, Vec2 uvMax, float y, const char* name) {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    positions.reserve(flat.points.size());
    uvs.reserve(flat.points.size());
    const Vec2 span = uvMax - uvMin;
    for (const Vec2& p : flat.points) {
        positions.emplace_back(p.x, y, p.y);
        uvs.push_back(glm::clamp((p - uvMin) / span, Vec2(0.f), Vec2(1.f)));
    }
    auto mesh = std::make_shared<platform::Mesh>(name);
    // Taken before the move below empties positions.
    const std::size_t count = positions.size();
    mesh->setPositions(std::move(positions));
    mesh->setNormals(std::vector<Vec3>(count, Vec3(0, 1, 0)));
    mesh->setUvs(std::move(uvs));
    mesh->setTriangles(flat.triangles);
    return mesh;
}

} // namespace content
