// A projectile fired at a deformable mesh through the engine's physics dents it where it
// struck, and the mesh's collider takes the dent.

#include <algorithm>
#include <cmath>

#include "DemoFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace demotest {
namespace {

TEST(Projectile, DentsTheMeshWhereItStruck) {
    struct Case {
        const char* target;
        Vec3 offset; // from the mesh's centre, on the side facing the shooter
    };
    for (const Case& c :
         {Case{"panel", {0.3f, 0.2f, 0.f}}, Case{"sphere", {0.f, 0.f, -0.8f}}, Case{"car", {0.3f, 0.f, -0.55f}}}) {
        Demo d;
        d.ready();
        const DemoTarget& t = d.target(c.target);
        const Vec3 aim = t.object->transform().position() + c.offset;
        aimAt(d.scene, aim);
        d.click();
        d.rt.runFor(0.7f);
        for (DemoTarget& each : d.scene.targets) each.deformer->finishPendingDeformations();
        d.rt.step();

        ASSERT_FALSE(d.scene.strikes->strikes().empty()) << c.target;
        const StrikeRecord::Strike first = d.scene.strikes->strikes().front();
        EXPECT_EQ(first.object, t.object) << c.target;
        EXPECT_LT(glm::length(first.point - aim), 0.25f) << c.target << ": struck where it was aimed";

        // The collision's contact points (a few, close together) each dent with the full
        // velocity, so the dent is deepest around the strike and nothing far from it moved: the
        // radius is (20 - 15) / 35 x 5 = 0.71 for a power-2 shot, a little more with what
        // gravity added, and a later contact's request reaches vertices an earlier one pushed
        // towards it.
        const std::vector<Vec3>& base = t.deformer->baseMesh()->positions();
        const std::vector<Vec3>& now = t.renderer->mesh()->positions();
        const platform::Transform& at = t.object->transform();
        float deepest = 0.f, farthestMoved = 0.f, nearest = 1e9f, movedNearest = 0.f;
        for (std::size_t i = 0; i < base.size(); ++i) {
            const float moved = glm::length(now[i] - base[i]);
            const float distance = glm::length(at.transformPoint(base[i]) - first.point);
            if (distance < nearest) nearest = distance, movedNearest = moved;
            if (moved == 0.f) continue;
            farthestMoved = std::max(farthestMoved, distance);
            deepest = std::max(deepest, moved);
        }
        EXPECT_GT(deepest, 0.6f) << c.target;
        EXPECT_GT(movedNearest, 0.5f * deepest) << c.target << ": deep where it struck";
        EXPECT_LT(farthestMoved, 1.3f) << c.target << ": untouched away from it";
        // The push goes along the shot: the surface gave way away from the shooter.
        const Vec3 shot = glm::normalize(aim - d.camera().position());
        Vec3 sum(0.f);
        for (std::size_t i = 0; i < base.size(); ++i) sum += at.transformDirection(now[i] - base[i]);
        EXPECT_GT(glm::dot(glm::normalize(sum), shot), 0.9f) << c.target;
    }
}

TEST(Projectile, TheMeshColliderTakesEachDentInPlaceOrAsAHullOnceItSettles) {
    for (const bool convex : {false, true}) {
        Demo d;
        d.ready();
        const DemoTarget& panel = d.target("panel");
        ColliderInStep& inStep = *panel.object->getComponent<ColliderInStep>();
        auto& collider = *panel.object->getComponent<platform::MeshCollider>();
        if (convex) {
            collider.convex = true;
            collider.shapeChanged();
        }
        const char* kind = convex ? "hull" : "triangles";
        const auto shootAndLand = [&] {
            const std::size_t before = d.scene.strikes->total();
            aimAt(d.scene, panel.object->transform().position());
            d.click();
            ASSERT_TRUE(d.rt.runUntil([&] { return d.scene.strikes->total() > before; }, 2.f)) << kind;
            for (DemoTarget& each : d.scene.targets) each.deformer->finishPendingDeformations();
            d.rt.step(); // the upload
        };
        shootAndLand();
        const float first = dentsOf(panel).largest;
        EXPECT_GT(first, 0.4f) << kind;
        if (!convex) {
            d.rt.runFor(inStep.refitQuietSeconds * 0.5f);
            EXPECT_EQ(inStep.refits(), 0) << "not while the dents are landing";
            d.rt.runFor(inStep.refitQuietSeconds);
            EXPECT_EQ(inStep.refits(), 1) << "taken once they are in";
            EXPECT_EQ(collider.mesh, panel.renderer->mesh()) << "the dented mesh";
            const int refits = inStep.refits();
            d.rt.runFor(1.f);
            EXPECT_EQ(inStep.refits(), refits) << "nothing new to take";
            EXPECT_EQ(inStep.rebuilds(), 0) << "never rebuilt";
        } else {
            EXPECT_EQ(inStep.rebuilds(), 0) << "not while the dent is landing";
            d.rt.runFor(inStep.settleSeconds * 0.5f);
            EXPECT_EQ(inStep.rebuilds(), 0) << "nor before it has settled";
            d.rt.runFor(inStep.settleSeconds);
            EXPECT_EQ(inStep.rebuilds(), 1);
            EXPECT_EQ(collider.mesh, panel.renderer->mesh()) << "the dented mesh";
            d.rt.runFor(1.f);
            EXPECT_EQ(inStep.rebuilds(), 1) << "nothing new to take";
            EXPECT_EQ(inStep.refits(), 0);
        }
        EXPECT_TRUE(collider.inWorld()) << kind;
        if (convex) continue;
        // A second shot lands on the dented surface: deeper there than one shot alone.
        shootAndLand();
        EXPECT_GT(dentsOf(panel).largest, first + 0.2f);

        // Steady fire never leaves the mesh quiet for long: the collider still takes the
        // dents, once they have waited long enough.
        d.rt.runFor(1.f);
        const int before = inStep.refits();
        const Vec3 centre = panel.object->transform().position();
        for (int shot = 0; shot < 15; ++shot) {
            panel.deformer->DeformMesh(centre + Vec3(0.05f * static_cast<float>(shot % 5) - 0.1f, 0.f, 0.f),
                                       Vec3(0.f, 0.f, 18.f));
            for (int frame = 0; frame < 6; ++frame) { // a dent every 0.1 s
                panel.deformer->finishPendingDeformations();
                d.rt.step();
            }
        }
        EXPECT_GE(inStep.refits(), before + 2) << "taken under fire";
    }
}

} // namespace
} // namespace demotest

namespace demotest {
namespace {

TEST(ChunkView, CShowsTheStruckChunkInItsColoursAndVStepsOn) {
    Demo d;
    d.ready();
    const DemoTarget& sphere = d.target("sphere");
    const auto press = [&](platform::Key k) {
        d.input().keyEvent(k, true);
        d.rt.step();
        d.input().keyEvent(k, false);
        d.rt.step();
    };
    press(platform::Key::C); // nothing struck yet: nothing to show
    EXPECT_EQ(sphere.deformer->specificChunk, -1);
    aimAt(d.scene, sphere.object->transform().position() + Vec3(0.f, 0.f, -0.8f));
    d.click();
    ASSERT_TRUE(d.rt.runUntil([&] { return d.scene.strikes->total() > 0; }, 2.f));
    d.settle();

    press(platform::Key::C);
    const int shown = sphere.deformer->specificChunk;
    ASSERT_GE(shown, 0);
    const Vec3 struck = sphere.object->transform().inverseTransformPoint(d.scene.strikes->strikes().back().point);
    EXPECT_TRUE(sphere.deformer->deformChunks()[static_cast<std::size_t>(shown)].chunkBounds.contains(struck));
    platform::SceneObject* box = d.rt.engine().scene().find("ChunkBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getComponent<platform::MeshRenderer>()->sharedMaterial()->color(),
              game::MeshDeformer::GetGizmoColour(game::MG_GizmoType::Bounds));
    EXPECT_EQ(box->transform().parent(), &sphere.object->transform());
    EXPECT_EQ(box->transform().localPosition(),
              sphere.deformer->deformChunks()[static_cast<std::size_t>(shown)].chunkBounds.center);

    press(platform::Key::V);
    EXPECT_EQ(sphere.deformer->specificChunk, (shown + 1) % static_cast<int>(sphere.deformer->deformChunks().size()));
    press(platform::Key::C);
    EXPECT_EQ(sphere.deformer->specificChunk, -1);
    EXPECT_FALSE(d.rt.engine().scene().find("ChunkBox")) << "hidden again";
}

} // namespace
} // namespace demotest
