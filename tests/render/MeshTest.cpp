// Mesh data: bounds, area-weighted normals, and the rules that keep a mesh drawable.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"

using namespace platform;

namespace {

void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Two triangles hinged on the edge v0-v1: one of area 1 facing -z, one of area 3 facing -y,
// and a vertex no triangle uses.
Mesh hinge() {
    Mesh m("hinge");
    EXPECT_TRUE(m.setPositions({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 3}, {1, 1, 1}}));
    EXPECT_TRUE(m.setTriangles({0, 2, 1, 0, 1, 3}));
    return m;
}

TEST(Mesh, BoundsHoldEveryVertexAndCountFacesAsInside) {
    const Mesh m = hinge();
    expectNear(m.bounds().center, {1.f, 0.5f, 1.5f}, "centre");
    expectNear(m.bounds().size, {2.f, 1.f, 3.f}, "size");

    struct Case {
        Vec3 point;
        bool inside;
    };
    const Case cases[] = {
        {{2, 1, 3}, true},    // a corner
        {{1, 0, 1.5f}, true}, // on the bottom face
        {{0, 0.5f, 1}, true}, // on a side face
        {{2.001f, 0.5f, 1}, false}, {{1, -0.001f, 1}, false}, {{1, 0.5f, 3.001f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.bounds().contains(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;

    // A flat mesh has zero thickness and must still contain its own vertices.
    auto plane = makePlane({4.f, 2.f}, 2, 2);
    EXPECT_EQ(plane->bounds().size.y, 0.f);
    for (const Vec3& p : plane->positions()) EXPECT_TRUE(plane->bounds().contains(p));
}

TEST(Mesh, RecalculatedNormalsAreAreaWeightedAndFaceTheClockwiseSide) {
    Mesh m = hinge();
    m.recalculateNormals();
    ASSERT_EQ(m.normals().size(), 5u);
    // Shared vertices: the area-3 face counts three times the area-1 face (an unweighted
    // average would give (0,-1,-1)/sqrt2).
    const Vec3 shared = glm::normalize(Vec3(0.f, -3.f, -1.f));
    expectNear(m.normals()[0], shared, "v0");
    expectNear(m.normals()[1], shared, "v1");
    expectNear(m.normals()[2], {0, 0, -1}, "v2 only on the -z face");
    expectNear(m.normals()[3], {0, -1, 0}, "v3 only on the -y face");
    expectNear(m.normals()[4], {0, 1, 0}, "unused vertex");

    // The box's own face normals point out, so recalculating them changes nothing.
    auto box = makeBox({1.f, 2.f, 3.f});
    const std::vector<Vec3> authored = box->normals();
    box->recalculateNormals();
    for (std::size_t i = 0; i < authored.size(); ++i) expectNear(box->normals()[i], authored[i], "box");
}

TEST(Mesh, RefusesDataThatWouldLeaveTrianglesDangling) {
    Mesh m = hinge();
    const std::uint64_t before = m.version();
    EXPECT_FALSE(m.setTriangles({0, 1, 5})) << "index past the last vertex";
    EXPECT_FALSE(m.setTriangles({0, 1})) << "not whole triangles";
    EXPECT_FALSE(m.setPositions({{0, 0, 0}, {1, 0, 0}})) << "shrinking under the triangles";
    EXPECT_FALSE(m.setNormals({{0, 1, 0}})) << "one normal per vertex";
    EXPECT_FALSE(m.setColors({Color::white()}));
    EXPECT_EQ(m.version(), before) << "refusals change nothing";
    EXPECT_EQ(m.vertexCount(), 5u);
    EXPECT_EQ(m.triangleCount(), 2u);

    // Growing keeps every per-vertex list in step.
    EXPECT_TRUE(m.setColors(std::vector<Color>(5, Color::black())));
    std::vector<Vec3> more = m.positions();
    more.push_back({5, 5, 5});
    EXPECT_TRUE(m.setPositions(more));
    EXPECT_GT(m.version(), before);
    EXPECT_EQ(m.normals().size(), 6u);
    EXPECT_EQ(m.uvs().size(), 6u);
    EXPECT_EQ(m.colors().size(), 6u);
    EXPECT_TRUE(m.bounds().contains({5, 5, 5})) << "bounds follow the positions";

    // Sub-meshes are separate index lists over the same vertices.
    EXPECT_TRUE(m.setTriangles({3, 4, 5}, 2));
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.triangles(1).empty());
    EXPECT_EQ(m.triangleCount(), 3u);
}

} // namespace
