// The demo's meshes: a model lighter for drawing keeps its own surface (each vertex kept is
// one of the model's, unmoved, so a dent shows where it lands), and the car's parts get
// quads by their size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "DemoMeshes.h"
#include "platform/render/Bounds.h"

namespace demotest {
namespace {

using platform::Vec3;

// A closed, finely tessellated surface: a sphere of `n` rings and `n` segments.
deformdemo::ModelData uvSphere(int n) {
    deformdemo::ModelData m;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j) {
            const float theta = 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            const float phi = 6.2831853f * static_cast<float>(j) / static_cast<float>(n);
            m.positions.push_back({std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)});
        }
    const auto at = [n](int i, int j) { return static_cast<std::uint32_t>(i * n + (j % n)); };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m.triangles.insert(m.triangles.end(),
                               {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    return m;
}

TEST(DemoMeshes, SimplifiedModelKeepsItsOwnVerticesWithinTheBudget) {
    const deformdemo::ModelData model = uvSphere(120);
    std::set<std::tuple<float, float, float>> original;
    for (const Vec3& p : model.positions) original.insert({p.x, p.y, p.z});

    for (std::size_t budget : {std::size_t{5000}, std::size_t{800}}) {
        SCOPED_TRACE(budget);
        const deformdemo::ModelData light = deformdemo::simplified(model, budget);
        ASSERT_FALSE(light.triangles.empty());
        EXPECT_LE(light.triangles.size() / 3, budget);
        EXPECT_GT(light.triangles.size() / 3, budget / 4) << "the budget is used, not thrown away";
        EXPECT_LT(light.positions.size(), model.positions.size());
        for (std::uint32_t i : light.triangles) ASSERT_LT(i, light.positions.size());
        // Every vertex is used and is one of the model's, exactly.
        std::vector<bool> used(light.positions.size(), false);
        for (std::uint32_t i : light.triangles) used[i] = true;
        EXPECT_TRUE(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
        for (const Vec3& p : light.positions) EXPECT_TRUE(original.count({p.x, p.y, p.z})) << p.x << " " << p.y;
        // Still the same round surface: its box matches the model's.
        const platform::Bounds a = platform::Bounds::fromPoints(model.positions);
        const platform::Bounds b = platform::Bounds::fromPoints(light.positions);
        EXPECT_NEAR(glm::length(a.size - b.size), 0.f, 0.1f);
    }

    // Already light enough: as it is.
    const deformdemo::ModelData small = uvSphere(10);
    const deformdemo::ModelData same = deformdemo::simplified(small, 10000);
    EXPECT_EQ(same.triangles, small.triangles);
    EXPECT_EQ(same.positions.size(), small.positions.size());
}

TEST(DemoMeshes, CarPartsGetQuadsByTheirSize) {
    // Halving the cell size about quadruples the quads (each part's sides get twice as many).
    const auto coarse = deformdemo::makeCarBody(0.1f);
    const auto fine = deformdemo::makeCarBody(0.05f);
    const double ratio =
        static_cast<double>(fine->triangles(0).size()) / static_cast<double>(coarse->triangles(0).size());
    EXPECT_GT(ratio, 3.0);
    EXPECT_LT(ratio, 4.5);
    const platform::Bounds box = platform::Bounds::fromPoints(fine->positions());
    EXPECT_NEAR(box.size.x, 2.4f, 0.05f);
    EXPECT_EQ(fine->normals().size(), fine->positions().size());
}

} // namespace
} // namespace demotest
