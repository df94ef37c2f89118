// Transform math: Euler conventions, parenting that keeps the world pose, look rotation, slerp.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Checks rotation helpers and Transform parenting against poses worked out by hand, comparing
// vectors axis by axis with a tolerance because float trigonometry is not exact. The math tests
// call free functions; the fixture tests build small hierarchies, change a parent or its pose, and
// read the world or local values back. A failure in this helper is reported at its own lines, so
// the loops add a trace that names the case.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerAngles, RoundTripAndReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},   {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},   {{0, 0, 7.57f}, {0, 0, 7.57f}}, {{45, 400, 0}, {45, 40, 0}},
        {{80, 180, 0}, {80, 180, 0}},
    };
    // Angles come back wrapped, for instance -10 as 350 and 400 as 40. One rotation can have two
    // readings: (80, 180, 0) equals (100, 0, 180), and the one with x within 90 degrees of level
    // is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(quatToEuler(eulerToQuat(c.in)), c.out, 2e-3f);
    }
}

TEST(EulerAngles, FollowTheLeftHandedConventions) {
    // +90 about y turns forward (+z) to the right (+x); +90 about x pitches forward down.
    expectNear(eulerToQuat({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    expectNear(eulerToQuat({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
    // z is applied first, then x, then y.
    const Quat q = eulerToQuat({30, 40, 50});
    // In a quaternion product the rightmost factor acts on the vector first, so z stands last
    // here.
    const Quat manual = glm::angleAxis(glm::radians(40.f), Vec3(0, 1, 0)) *
                        glm::angleAxis(glm::radians(30.f), Vec3(1, 0, 0)) *
                        glm::angleAxis(glm::radians(50.f), Vec3(0, 0, 1));
    // q and -q are the same rotation, so a dot product of -1 is as good a match as 1.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.f, 1e-6f);
}

TEST(LookRotation, PointsForwardAlongTheDirectionWithUpKept) {
    // All lie in the horizontal plane, which is why up can stay exactly (0, 1, 0). Most are not
    // unit length, so the expected forward is normalised.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {0.3f, 0, -2}};
    for (const Vec3& d : dirs) {
        const Quat q = lookRotation(d);
        expectNear(q * Vec3(0, 0, 1), glm::normalize(d));
        expectNear(q * Vec3(0, 1, 0), {0, 1, 0});
    }
    // A zero vector gives no direction to face; the result is the identity instead of a division
    // by zero length.
    EXPECT_EQ(lookRotation(Vec3(0)), Quat(1, 0, 0, 0));
    expectNear(lookRotation({0, 1, 0}) * Vec3(0, 0, 1), {0, 1, 0}); // parallel to up still works
}

TEST(Slerp, TakesTheShortWayAndClamps) {
    const Quat from = eulerToQuat({0, 350, 0});
    const Quat to = eulerToQuat({0, 10, 0});
    // From 350 to 10 the short way is 20 degrees and passes 0 at the half; the long way would pass
    // 180.
    EXPECT_NEAR(quatToEuler(slerp(from, to, 0.5f)).y, 0.f, 1e-3f);
    // A factor of 2 stops at the end. Without the clamp the turn would run on to 30 degrees.
    EXPECT_NEAR(angleBetween(slerp(from, to, 2.f), to), 0.f, 1e-2f);
}

struct TransformFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
};

TEST_F(TransformFixture, ChildFollowsParentAndReparentingKeepsWorldPoseWhenAsked) {
    auto& parent = scene.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    auto& child = scene.createObject("child", &parent.transform());
    child.transform().setLocalPosition({0, 0, 1});
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0)
    // and moved by (10, 0, 0), which gives (12, 0, 0).
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});

    auto& other = scene.createObject("other");
    other.transform().setPosition({0, 5, 0});
    // Keeping the world pose means new local values: under a parent at (0, 5, 0) with no turn or
    // scale, the local position becomes (12, -5, 0). The next reparenting carries exactly that
    // value over.
    child.transform().setParent(&other.transform(), true);
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    expectNear(child.transform().forward(), {1, 0, 0});

    child.transform().setParent(&parent.transform(), false); // keeps local values instead
    expectNear(child.transform().localPosition(), {12, -5, 0});

    parent.transform().translate({0, 1, 0});
    expectNear(child.transform().position(), parent.transform().transformPoint({12, -5, 0}));
}

// A parent scaled to nothing (a pop-in from scale 0) cannot hold a world pose, but it must not
// poison its children: once it grows back they are where they were put.
TEST_F(TransformFixture, AZeroScaleParentKeepsChildPositionsFinite) {
    // One parent has no size at all, the other is flat along y only, so axes that can be divided
    // by the scale are mixed with one that cannot.
    for (const Vec3 scale : {Vec3(0.f), Vec3(1, 0, 1)}) {
        SCOPED_TRACE(testing::Message() << scale.x << "," << scale.y << "," << scale.z);
        auto& popup = scene.createObject("popup");
        popup.transform().setPosition({1, 2, 3});
        popup.transform().setEulerAngles({0, 90, 0});
        popup.transform().setLocalScale(scale);
        auto& item = scene.createObject("item");
        // Lies 3 above the popup, along the axis that is flat in both cases. Dividing that offset
        // by the scale would give infinity, which no later scale could bring back.
        item.transform().setPosition({1, 5, 3});
        item.transform().setParent(&popup.transform(), true);
        auto& other = scene.createObject("other", &popup.transform());
        other.transform().setPosition({4, 2, 3});
        // At scale 1 the local offsets count in full, so the items land where they were put only
        // if the zero axes had been stored undivided.
        popup.transform().setLocalScale(Vec3(1.f));
        expectNear(item.transform().position(), {1, 5, 3});
        expectNear(other.transform().position(), {4, 2, 3});
        expectNear(item.transform().lossyScale(), {1, 1, 1});
    }
}

TEST_F(TransformFixture, WorldSettersUndoTheParentAndFindWalksPaths) {
    auto& root = scene.createObject("root");
    root.transform().setEulerAngles({0, 0, 90});
    auto& mid = scene.createObject("mid", &root.transform());
    auto& leaf = scene.createObject("leaf", &mid.transform());
    // The setter takes a world position and has to turn it back through the root's 90 degree roll:
    // (1, 2, 3) is stored as the local position (2, -1, 3).
    leaf.transform().setPosition({1, 2, 3});
    leaf.transform().setEulerAngles({0, 45, 0});
    expectNear(leaf.transform().position(), {1, 2, 3});
    expectNear(leaf.transform().eulerAngles(), {0, 45, 0}, 1e-3f);
    EXPECT_EQ(root.transform().find("mid/leaf"), &leaf.transform());
    // A name without a path is looked up among direct children only, and leaf is a grandchild.
    EXPECT_EQ(root.transform().find("leaf"), nullptr);
    expectNear(leaf.transform().inverseTransformPoint(leaf.transform().transformPoint({3, 4, 5})), {3, 4, 5});
}

TEST_F(TransformFixture, ReparentingActivatesOrDeactivatesWithTheNewParent) {
    auto& hidden = scene.createObject("hidden");
    hidden.setActive(false);
    auto& o = scene.createObject("o");
    o.transform().setParent(&hidden.transform());
    EXPECT_FALSE(o.activeInHierarchy());
    // activeSelf is the object's own flag and is untouched by the hidden parent, so moving the
    // object out again is enough to make it active.
    EXPECT_TRUE(o.activeSelf());
    o.transform().setParent(nullptr);
    EXPECT_TRUE(o.activeInHierarchy());
}

} // namespace
