// The mesh deformer hears real collisions: a ball fired at a static deformable sheet dents it
// where it struck, in the sheet's own coordinates, as deep as the impact speed says.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "deform/MeshDeformer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

using namespace physicstest;

namespace {

TEST(DeformerContacts, ABallFiredAtASheetDentsItWhereItStruck) {
    World w;
    SceneObject& sheet = w.object("sheet", {1.f, 0.f, 0.f});
    auto& renderer = sheet.addComponent<MeshRenderer>();
    renderer.setMesh(makePlane({10.f, 10.f}, 40, 40)); // a vertex every 0.25
    auto& surface = sheet.addComponent<MeshCollider>();
    surface.convex = false;
    auto& deformer = sheet.addComponent<game::MeshDeformer>();
    w.steps(10); // past the deformer's settling time

    SceneObject& ball = w.object("ball", {1.5f, 3.f, 0.f});
    w.sphere(ball, 0.5f);
    RigidBody& body = w.body(ball);
    body.addForce({0.f, -30.f, 0.f}, ForceMode::VelocityChange);
    auto& ballHears = ball.addComponent<Listener>();
    w.steps(10);
    ASSERT_EQ(ballHears.collisions(), 1);
    const Collision& hit = ballHears.heard[0].collision;
    EXPECT_EQ(hit.other, &sheet);
    EXPECT_EQ(hit.collider, &surface);
    // The ball saw the sheet coming up at about 30 (plus what gravity added on the way): the
    // sheet, the other way round, sees it coming down.
    const float speed = hit.relativeVelocity.y;
    EXPECT_GT(speed, 30.f);
    EXPECT_LT(speed, 31.f);

    deformer.finishPendingDeformations();
    w.steps(1); // the upload
    // Deepest under the ball, at local x = 0.5; 2.14 or so for that speed; untouched far away.
    const std::vector<Vec3>& shown = renderer.mesh()->positions();
    auto depthAt = [&](float x, float z) {
        float best = 1e9f, depth = 0.f;
        for (const Vec3& p : deformer.baseMesh()->positions()) {
            const float d = std::hypot(p.x - x, p.z - z);
            if (d < best) {
                best = d;
                depth = shown[static_cast<std::size_t>(&p - deformer.baseMesh()->positions().data())].y;
            }
        }
        return depth;
    };
    const float expected = (std::min(speed, 50.f) - 15.f) / 35.f * 5.f;
    EXPECT_NEAR(depthAt(0.5f, 0.f), -expected, 0.35f);
    EXPECT_LT(depthAt(0.5f, 0.f), depthAt(1.5f, 0.f)) << "shallower away from the contact";
    EXPECT_EQ(depthAt(-4.f, 0.f), 0.f);
    EXPECT_EQ(depthAt(4.5f, 4.5f), 0.f);
}

} // namespace
