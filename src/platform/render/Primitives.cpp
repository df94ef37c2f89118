/*
 * Builds box and plane meshes by filling vertex and index arrays and moving them into a new Mesh.
 * The box takes its corners from a table of face directions, while the plane walks a grid row by
 * row. Both split each quad into two triangles along the diagonal from its first corner to the
 * opposite one.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>

namespace platform {

std::shared_ptr<Mesh> makeBox(const Vec3& size) {
    struct Face {
        Vec3 normal, right, up; // seen from outside: right x up gives a clockwise quad
    };
    // In each row right x up is the negated normal; a row that broke this would wind its quad the
    // other way round.
    static constexpr std::array<Face, 6> faces{{
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    }};
    const Vec3 half = size * 0.5f;
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(positions.size());
        // Multiplied per component: for size (2, 4, 6) the first face has c = (0, 0, -3), r = (1,
        // 0, 0) and u = (0, 2, 0), so its first corner is (-1, -2, -3).
        const Vec3 c = f.normal * half;
        const Vec3 r = f.right * half;
        const Vec3 u = f.up * half;
        positions.insert(positions.end(), {c - r - u, c - r + u, c + r + u, c + r - u});
        normals.insert(normals.end(), 4, f.normal);
        uvs.insert(uvs.end(), {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<Mesh>("Box");
    mesh->setPositions(std::move(positions));
    mesh->setNormals(std::move(normals));
    mesh->setUvs(std::move(uvs));
    mesh->setTriangles(std::move(indices));
    mesh->setClosed(true);
    return mesh;
}

std::shared_ptr<Mesh> makePlane(const Vec2& size, int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const auto cols = static_cast<std::uint32_t>(columns);
    const auto rws = static_cast<std::uint32_t>(rows);
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;
    // Inclusive bounds, since a grid of n cells needs n + 1 vertices along that side.
    for (std::uint32_t j = 0; j <= rws; ++j) {
        for (std::uint32_t i = 0; i <= cols; ++i) {
            const Vec2 t{static_cast<float>(i) / static_cast<float>(cols),
                         static_cast<float>(j) / static_cast<float>(rws)};
            positions.emplace_back((t.x - 0.5f) * size.x, 0.f, (t.y - 0.5f) * size.y);
            uvs.push_back(t);
        }
    }
    std::vector<std::uint32_t> indices;
    const std::uint32_t stride = cols + 1;
    for (std::uint32_t j = 0; j < rws; ++j) {
        for (std::uint32_t i = 0; i < cols; ++i) {
            // With 2 columns the stride is 3, so the second cell of the first row has bl 1, tl 4,
            // tr 5 and br 2.
            const std::uint32_t bl = j * stride + i, tl = bl + stride, tr = tl + 1, br = bl + 1;
            indices.insert(indices.end(), {bl, tl, tr, bl, tr, br});
        }
    }
    auto mesh = std::make_shared<Mesh>("Plane");
    // Read before positions is moved away, as the normals need one entry per vertex.
    const std::size_t count = positions.size();
    mesh->setPositions(std::move(positions));
    mesh->setNormals(std::vector<Vec3>(count, Vec3(0, 1, 0)));
    mesh->setUvs(std::move(uvs));
    mesh->setTriangles(std::move(indices));
    return mesh;
}

} // namespace platform
