#include "DemoMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <meshoptimizer.h>

#include "platform/render/Bounds.h"

namespace deformdemo {

namespace {

using platform::Vec3;

// The six faces of a cube as seen from outside: right x up gives a clockwise quad.
struct Face {
    Vec3 normal, right, up;
};
constexpr std::array<Face, 6> cubeFaces{{
    {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
}};

// Appends a cube of `cells` quads along each axis (x, y, z), each point of the unit cube
// [-1, 1]^3 mapped through `place`.
void appendCube(const glm::ivec3& cells, const std::function<Vec3(const Vec3&)>& place, std::vector<Vec3>& positions,
                std::vector<std::uint32_t>& triangles) {
    const auto along = [&cells](const Vec3& axis) {
        return std::max(1, static_cast<int>(std::lround(glm::dot(glm::abs(axis), Vec3(cells)))));
    };
    for (const Face& f : cubeFaces) {
        const int across = along(f.right), high = along(f.up);
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (int i = 0; i <= across; ++i)
            for (int j = 0; j <= high; ++j) {
                const float a = -1.f + 2.f * static_cast<float>(i) / static_cast<float>(across);
                const float b = -1.f + 2.f * static_cast<float>(j) / static_cast<float>(high);
                positions.push_back(place(f.normal + f.right * a + f.up * b));
            }
        const auto side = static_cast<std::uint32_t>(high + 1);
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(across); ++i)
            for (std::uint32_t j = 0; j + 1 < side; ++j) {
                const std::uint32_t p00 = base + i * side + j, p01 = p00 + 1, p10 = p00 + side, p11 = p10 + 1;
                // (-r, -u), (-r, +u), (+r, +u), (+r, -u): clockwise from outside.
                triangles.insert(triangles.end(), {p00, p01, p11, p00, p11, p10});
            }
    }
}

void appendCube(int divisions, const std::function<Vec3(const Vec3&)>& place, std::vector<Vec3>& positions,
                std::vector<std::uint32_t>& triangles) {
    appendCube(glm::ivec3(std::max(divisions, 1)), place, positions, triangles);
}

// Quads along each side of a box of `size` so that each is about `cellSize` long (at least one).
glm::ivec3 cellsFor(const Vec3& size, float cellSize) {
    const Vec3 n = glm::max(glm::round(size / std::max(cellSize, 1e-3f)), Vec3(1.f));
    return glm::ivec3(n);
}

std::shared_ptr<platform::Mesh> finish(const char* name, std::vector<Vec3> positions,
                                       std::vector<std::uint32_t> triangles) {
    auto mesh = std::make_shared<platform::Mesh>(name);
    mesh->setPositions(std::move(positions));
    mesh->setTriangles(std::move(triangles));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

std::function<Vec3(const Vec3&)> roundedBoxPlacer(const Vec3& size, float bevel, const Vec3& offset) {
    const Vec3 half = size * 0.5f;
    const float b = std::clamp(bevel, 0.f, std::min({half.x, half.y, half.z}));
    const Vec3 inner = half - Vec3(b);
    return [half, b, inner, offset](const Vec3& unit) {
        const Vec3 p = unit * half;
        const Vec3 q = glm::clamp(p, -inner, inner);
        const Vec3 out = p - q;
        const float length = glm::length(out);
        return offset + (length > 0.f ? q + out / length * b : p);
    };
}

} // namespace

std::shared_ptr<platform::Mesh> makeDenseSphere(float radius, int divisions) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> triangles;
    appendCube(
        divisions, [radius](const Vec3& unit) { return glm::normalize(unit) * radius; }, positions, triangles);
    return finish("DenseSphere", std::move(positions), std::move(triangles));
}

std::shared_ptr<platform::Mesh> makeRoundedBox(const Vec3& size, float bevel, int divisions) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> triangles;
    appendCube(divisions, roundedBoxPlacer(size, bevel, Vec3(0.f)), positions, triangles);
    return finish("RoundedBox", std::move(positions), std::move(triangles));
}

std::shared_ptr<platform::Mesh> makeCarBody(float cellSize) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> triangles;
    // Chassis, cabin set back, bonnet slope as a lower box in front, four wheels; each box
    // gets quads of about `cellSize` along each of its sides.
    const auto part = [&](const Vec3& size, float bevel, const Vec3& at) {
        appendCube(cellsFor(size, cellSize), roundedBoxPlacer(size, bevel, at), positions, triangles);
    };
    part({2.4f, 0.5f, 1.1f}, 0.14f, {0.f, 0.f, 0.f});
    part({1.25f, 0.45f, 0.96f}, 0.16f, {-0.25f, 0.42f, 0.f});
    part({0.5f, 0.16f, 1.0f}, 0.07f, {0.82f, 0.28f, 0.f});
    for (float x : {-0.78f, 0.78f})
        for (float z : {-0.56f, 0.56f}) part({0.5f, 0.5f, 0.2f}, 0.2f, {x, -0.27f, z});
    // Centre it on its box.
    const platform::Bounds box = platform::Bounds::fromPoints(positions);
    for (Vec3& p : positions) p -= box.center;
    return finish("CarBody", std::move(positions), std::move(triangles));
}

std::shared_ptr<platform::Mesh> makeWallPanel(const platform::Vec2& size, int columns, int rows) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> triangles;
    const auto cols = static_cast<std::uint32_t>(std::max(columns, 1));
    const auto rws = static_cast<std::uint32_t>(std::max(rows, 1));
    for (std::uint32_t i = 0; i <= cols; ++i)
        for (std::uint32_t j = 0; j <= rws; ++j)
            positions.push_back({(static_cast<float>(i) / static_cast<float>(cols) - 0.5f) * size.x,
                                 (static_cast<float>(j) / static_cast<float>(rws) - 0.5f) * size.y, 0.f});
    const std::uint32_t side = rws + 1;
    for (std::uint32_t i = 0; i < cols; ++i)
        for (std::uint32_t j = 0; j < rws; ++j) {
            const std::uint32_t p00 = i * side + j, p01 = p00 + 1, p10 = p00 + side, p11 = p10 + 1;
            // Facing -z: right is +x, up is +y, as the cube's first face.
            triangles.insert(triangles.end(), {p00, p01, p11, p00, p11, p10});
        }
    return finish("WallPanel", std::move(positions), std::move(triangles));
}

ModelData simplified(const ModelData& model, std::size_t maxTriangles) {
    if (model.triangles.size() / 3 <= maxTriangles) return model;
    const std::size_t count = model.positions.size();
    std::vector<std::uint32_t> kept(model.triangles.size());
    // An error bound of a few hundredths of the model's size: the count decides, the
    // silhouette stays.
    const std::size_t indexes =
        meshopt_simplify(kept.data(), model.triangles.data(), model.triangles.size(), &model.positions[0].x, count,
                         sizeof(Vec3), maxTriangles * 3, 0.05f, 0, nullptr);
    kept.resize(indexes);
    if (kept.empty()) return model;
    // The vertices still used, in the order the triangles first use them.
    ModelData out;
    out.positions.resize(count);
    const std::size_t used = meshopt_optimizeVertexFetch(out.positions.data(), kept.data(), kept.size(),
                                                         model.positions.data(), count, sizeof(Vec3));
    out.positions.resize(used);
    out.triangles = std::move(kept);
    return out;
}

std::shared_ptr<platform::Mesh> meshOfModel(const ModelData& model, float largestSide) {
    const platform::Bounds box = platform::Bounds::fromPoints(model.positions);
    const float largest = std::max({box.size.x, box.size.y, box.size.z});
    const float scale = largest > 0.f ? largestSide / largest : 1.f;
    std::vector<Vec3> positions;
    positions.reserve(model.positions.size());
    // Model files are right-handed and wind counter-clockwise; mirrored along z they are the
    // same shape in this left-handed world, winding clockwise seen from outside.
    for (const Vec3& p : model.positions) {
        const Vec3 q = (p - box.center) * scale;
        positions.push_back({q.x, q.y, -q.z});
    }
    return finish("Model", std::move(positions), model.triangles);
}

} // namespace deformdemo
