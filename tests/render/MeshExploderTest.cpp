// Mesh exploder: fragments start where the mesh was, fly apart, fall and are gone.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The members are initialised in the order they are declared, and each needs the one before: the
// runtime owns the scene, the scene makes the crate, and the crate takes the components. The
// references stay usable because no test here destroys the crate.
struct Exploder : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    SceneObject& crate = rt.engine().scene().createObject("crate");
    MeshRenderer& renderer = crate.addComponent<MeshRenderer>();
    MeshExploder& exploder = crate.addComponent<MeshExploder>();
    std::shared_ptr<Mesh> box = makeBox({1.f, 1.f, 1.f});

    void flyOutFallAndVanish(bool physics);

    // The rotation and the uneven scale are deliberate: with a plain pose, a fragment that ignored
    // either would still land in the right place.
    void SetUp() override {
        renderer.setMesh(box);
        renderer.setSharedMaterial(std::make_shared<Material>("Crate"));
        crate.transform().setPosition({0, 2, 0});
        crate.transform().setEulerAngles({0, 30, 10});
        crate.transform().setLocalScale({2, 1, 1});
    }
};

TEST_F(Exploder, FragmentsStartAsTheMeshWasAndCoverEveryTriangle) {
    // A box has 12 triangles, two on each of its 6 faces, so pairs give 6 fragments.
    exploder.settings().trianglesPerFragment = 2;
    ASSERT_TRUE(exploder.explode());
    ASSERT_EQ(exploder.fragments().size(), 6u);
    // The fragments use the very material the renderer draws, not a copy of it.
    EXPECT_EQ(exploder.material(), renderer.drawnMaterial());

    // Fragment vertices carried by their pose land on the original world vertices, in order.
    const Mat4& world = crate.transform().localToWorld();
    const auto& indices = box->triangles();
    // The counter runs on across fragments without a reset, so it checks that they take the
    // triangles in index order with none skipped or repeated.
    std::size_t corner = 0;
    for (const MeshFragment& f : exploder.fragments()) {
        // Fragments do not share vertices between triangles: 2 triangles give 6 separate corners,
        // each with its own uv.
        ASSERT_EQ(f.positions.size(), 6u);
        ASSERT_EQ(f.uvs.size(), 6u);
        for (const Vec3& local : f.positions) {
            const Vec3 expected = Vec3(world * Vec4(box->positions()[indices[corner++]], 1.f));
            const Vec3 actual = Vec3(f.localToWorld() * Vec4(local, 1.f));
            EXPECT_LT(glm::length(actual - expected), 1e-4f) << "corner " << corner;
        }
    }
    // 6 fragments of 6 corners use up all 36 indices.
    EXPECT_EQ(corner, indices.size());

    // Capped fragment count: the groups grow instead.
    exploder.settings().maxFragments = 4;
    // The cap wins over the requested group size: 12 triangles in 4 fragments makes 3 each instead
    // of 2. The second explosion also replaces the first one's fragments rather than adding to
    // them.
    ASSERT_TRUE(exploder.explode());
    EXPECT_EQ(exploder.fragments().size(), 4u);
}

TEST_F(Exploder, FragmentsFlyOutFallAndVanishAfterTheirLifetime) {
    // Both ways of moving the fragments must meet the same expectations. They run in turn on one
    // crate, so the second pass starts after the first has cleared itself away.
    for (bool physics : {true, false}) {
        SCOPED_TRACE(physics ? "rigid bodies" : "free flight");
        flyOutFallAndVanish(physics);
    }
}

void Exploder::flyOutFallAndVanish(bool physics) {
    // With a lifetime of 2 s, the checks below fall at 0.5 s, 1.5 s and 2.1 s, the last just after
    // the end.
    exploder.settings().lifetime = 2.f;
    exploder.settings().physicsFragments = physics;
    ASSERT_TRUE(exploder.explode());
    // This is a copy, because the exploder's own list changes with every frame and is empty at the
    // end.
    const std::vector<MeshFragment> start = exploder.fragments();
    const Vec3 centre = crate.transform().position();
    rt.runFor(0.5f);
    ASSERT_EQ(exploder.fragments().size(), start.size());
    float spreadBefore = 0.f, spreadAfter = 0.f;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const MeshFragment& now = exploder.fragments()[i];
        // Half a second of gravity takes 4.905 off the upward speed, and the tight tolerance
        // leaves no room for drag.
        EXPECT_NEAR(now.velocity.y, start[i].velocity.y - 9.81f * 0.5f, 1e-3f) << "gravity";
        EXPECT_GT(angleBetween(now.rotation, start[i].rotation), 0.f) << "spins";
        spreadBefore += glm::length(start[i].position - centre);
        spreadAfter += glm::length(now.position - centre);
    }
    EXPECT_GT(spreadAfter, spreadBefore * 2.f) << "flies apart";
    // By 1.5 s gravity alone has pulled each piece down about 11 units, which outweighs any upward
    // launch slower than about 7.4 units per second.
    rt.runFor(1.f);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_LT(exploder.fragments()[i].position.y, start[i].position.y) << "falling by now";
    rt.runFor(0.6f);
    EXPECT_FALSE(exploder.isExploding());
    EXPECT_TRUE(exploder.fragments().empty());
    // The root must be gone in both modes, so a null root is no sign of which mode was used.
    EXPECT_EQ(exploder.fragmentRoot(), nullptr);
}

TEST_F(Exploder, RigidFragmentsFallAndSettleOnTheFloor) {
    using Shape = ExplosionSettings::Shape;
    for (Shape shape : {Shape::Box, Shape::ConvexHull}) {
        for (bool collide : {false, true}) {
            SCOPED_TRACE(std::string(shape == Shape::Box ? "boxes" : "hulls") + (collide ? ", colliding" : ""));
            // Each combination gets its own runtime, so no bodies carry over, and the fixed step
            // of 0.02 s makes 400 steps equal 8 s.
            HeadlessRuntime world{testsupport::quietSettings(), 0.02f};
            Scene& scene = world.engine().scene();
            SceneObject& floor = scene.createObject("floor");
            floor.transform().setPosition({0.f, -0.5f, 0.f});
            // The floor is 1 thick and centred at -0.5, which puts its top at y = 0, the level the
            // height checks below rely on.
            floor.addComponent<BoxCollider>().size = {40.f, 1.f, 40.f};
            SceneObject& pot = scene.createObject("pot");
            pot.transform().setPosition({0.f, 1.5f, 0.f});
            pot.addComponent<MeshRenderer>().setMesh(makeBox({1.f, 1.f, 1.f}));
            auto& burst = pot.addComponent<MeshExploder>();
            // One triangle per fragment gives the 12 pieces expected under the root. They are
            // flat, a hard case for box and hull shapes alike.
            burst.settings().trianglesPerFragment = 1;
            // The lifetime must outlast the 8 s of settling, or there would be no fragments left
            // to check.
            burst.settings().lifetime = 30.f;
            burst.settings().fragmentShape = shape;
            burst.settings().fragmentsCollide = collide;
            ASSERT_TRUE(burst.explode());
            ASSERT_NE(burst.fragmentRoot(), nullptr);
            EXPECT_EQ(burst.fragmentRoot()->transform().childCount(), 12);

            world.step(400); // 8 s
            for (const MeshFragment& f : burst.fragments()) {
                EXPECT_GT(f.position.y, -0.02f) << "on the floor, not through it";
                // Colliding pieces can come to rest on top of one another, so they are allowed
                // more height than pieces that pass through each other.
                EXPECT_LT(f.position.y, collide ? 1.f : 0.1f) << "lying on it";
                EXPECT_LT(glm::length(f.velocity), 0.05f) << "at rest";
            }
            int sleeping = 0;
            const Transform& root = burst.fragmentRoot()->transform();
            // Child i of the root carries the body of fragment i; the position check below depends
            // on that shared order.
            for (int i = 0; i < root.childCount(); ++i) {
                const SceneObject& piece = root.child(i)->object();
                sleeping += piece.getComponent<RigidBody>()->isSleeping() ? 1 : 0;
                // The comparison is exact because the drawn position is meant to be taken from the
                // body, not simulated beside it.
                EXPECT_EQ(burst.fragments()[static_cast<std::size_t>(i)].position, piece.transform().position())
                    << "what is drawn is where the body is";
            }
            EXPECT_GE(sleeping, 10) << "settled fragments sleep";

            // Exploding again replaces them; destroying the exploder takes its bodies along.
            ASSERT_TRUE(burst.explode());
            // A frame is run before the lookup because the old and new roots go by the same name,
            // and the old one must be out of the scene by then.
            world.step(1);
            EXPECT_EQ(scene.find("pot fragments"), burst.fragmentRoot());
            scene.destroy(pot);
            world.step(1);
            EXPECT_EQ(scene.find("pot fragments"), nullptr);
            // The physics is stepped on after the bodies are gone, so anything still referring to
            // them would be used here.
            world.step(10);
        }
    }
}

TEST_F(Exploder, WithoutAMeshItRefusesWithAnErrorLine) {
    // The capture has to exist before the call that logs.
    ScopedLogCapture capture(rt.engine().log());
    // The renderer stays and just its mesh is removed, so the refusal is about the missing mesh.
    renderer.setMesh(nullptr);
    EXPECT_FALSE(exploder.explode());
    // The error line must name the object, so that whoever reads the log can find it in the scene.
    EXPECT_TRUE(capture.contains(LogLevel::Error, "crate"));
    EXPECT_FALSE(exploder.isExploding());
}

} // namespace
