// CPU skinning: vertices follow their bones by weight, in world space.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A sleeve on two bones: the shoulder at the origin and the elbow one unit up, child of the
// shoulder. v0 rides the shoulder, v1 the elbow, v2 is shared half and half.
struct TwoBones : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    SceneObject& shoulder = scene.createObject("shoulder");
    SceneObject& elbow = scene.createObject("elbow", &shoulder.transform());
    SkinnedMeshRenderer& skin = scene.createObject("sleeve").addComponent<SkinnedMeshRenderer>();
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>("sleeve");
    std::vector<Vec3> positions, normals;

    void SetUp() override {
        elbow.transform().setLocalPosition({0, 1, 0});
        ASSERT_TRUE(mesh->setPositions({{0, 0, 0}, {0, 2, 0}, {0, 1.5f, 0}}));
        ASSERT_TRUE(mesh->setNormals({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}));
        BoneWeights onShoulder, onElbow, shared;
        onShoulder.weights = {1, 0, 0, 0};
        onElbow.bones = {1, 0, 0, 0};
        onElbow.weights = {1, 0, 0, 0};
        shared.bones = {0, 1, 0, 0};
        shared.weights = {0.2f, 0.2f, 0, 0}; // not summing to 1: normalised to a half each
        ASSERT_TRUE(mesh->setBoneWeights({onShoulder, onElbow, shared}));
        skin.setMesh(mesh);
        skin.setBones({&shoulder.transform(), &elbow.transform()});
        skin.bindToCurrentPose();
    }
};

TEST_F(TwoBones, BentElbowMovesItsVerticesAndBlendsTheShared) {
    ASSERT_TRUE(skin.skin(positions, normals));
    expectNear(positions[1], {0, 2, 0}, "bind pose reproduces the mesh");

    // 90 degrees about z: the forearm swings from +y to -x.
    elbow.transform().setLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(skin.skin(positions, normals));
    expectNear(positions[0], {0, 0, 0}, "shoulder vertex stays");
    expectNear(positions[1], {-1, 1, 0}, "elbow vertex swings");
    // Shoulder copy (0,1.5,0), elbow copy (-0.5,1,0): halfway between.
    expectNear(positions[2], {-0.25f, 1.25f, 0}, "shared vertex blends");
    expectNear(normals[0], {1, 0, 0}, "n0");
    expectNear(normals[1], {0, 1, 0}, "n1 turns with the elbow");
    expectNear(normals[2], glm::normalize(Vec3(1, 1, 0)), "n2 blends and is unit length");

    // Moving the whole arm moves every skinned vertex in world space.
    shoulder.transform().setPosition({10, 0, 0});
    ASSERT_TRUE(skin.skin(positions, normals));
    expectNear(positions[1], {9, 1, 0}, "world space");
    expectNear(positions[2], {9.75f, 1.25f, 0}, "world space");
    const Bounds box = skin.worldBounds();
    for (const Vec3& p : positions) EXPECT_TRUE(box.contains(p));
}

TEST_F(TwoBones, BadSetupsAreRefusedAndDeadBonesFallBackToTheRenderer) {
    skin.setBindPoses({Mat4(1.f)});
    EXPECT_FALSE(skin.skin(positions, normals)) << "one bind pose per bone";
    EXPECT_TRUE(positions.empty());
    skin.bindToCurrentPose();

    BoneWeights stray;
    stray.bones = {7, 0, 0, 0};
    stray.weights = {1, 0, 0, 0};
    auto broken = std::make_shared<Mesh>(*mesh);
    std::vector<BoneWeights> weights = broken->boneWeights();
    weights[0] = stray;
    ASSERT_TRUE(broken->setBoneWeights(weights));
    skin.setMesh(broken);
    EXPECT_FALSE(skin.skin(positions, normals)) << "weight on a bone that is not there";
    skin.setMesh(mesh);

    // The elbow dies: its vertices stay with the renderer's object instead of a dangling bone.
    elbow.transform().setLocalEulerAngles({0, 0, 90});
    skin.transform().setPosition({0, 0, 5});
    scene.destroy(elbow);
    rt.step();
    EXPECT_EQ(skin.bones()[1], nullptr);
    ASSERT_TRUE(skin.skin(positions, normals));
    expectNear(positions[1], {0, 2, 5}, "rigid with the renderer");
}

} // namespace
