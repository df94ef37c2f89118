// Rigid bodies: forces and their modes, gravity and kinematic switches at run time, sleep,
// the same run for the same seed, and content the world cannot take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

using namespace physicstest;

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Bodies, ForceModesChangeVelocityAsTheyShould) {
    // A 2 kg body in free flight without gravity: each mode against what it must add.
    struct Case {
        ForceMode mode;
        Vec3 push;
        Vec3 expected; // velocity after one step
    };
    const Case cases[] = {
        {ForceMode::Impulse, {4.f, 0.f, 0.f}, {2.f, 0.f, 0.f}},        // momentum / mass
        {ForceMode::VelocityChange, {4.f, 0.f, 0.f}, {4.f, 0.f, 0.f}}, // whatever the mass
        {ForceMode::Force, {100.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},        // 100 N * 0.02 s / 2 kg
        {ForceMode::Acceleration, {50.f, 0.f, 0.f}, {1.f, 0.f, 0.f}},  // 50 m/s2 * 0.02 s
    };
    for (const Case& c : cases) {
        World w;
        SceneObject& o = w.object("crate", {0.f, 5.f, 0.f});
        w.box(o, Vec3(1.f));
        RigidBody& body = w.body(o);
        body.mass = 2.f;
        body.useGravity = false;
        body.addForce(c.push, c.mode);
        w.steps(1);
        EXPECT_NEAR(body.velocity().x, c.expected.x, 1e-4f) << static_cast<int>(c.mode);
        // The second step separates a lasting force from a one-step one: if Force stayed on, its
        // case would read 2 m/s here instead of 1.
        w.steps(1);
        EXPECT_NEAR(body.velocity().x, c.expected.x, 1e-4f) << "a force acts for one step only";
    }

    // Torque impulse about world axes spins it about that axis; a kinematic body ignores pushes.
    World w;
    SceneObject& o = w.object("wheel", {0.f, 5.f, 0.f});
    w.sphere(o, 0.5f);
    RigidBody& body = w.body(o);
    body.useGravity = false;
    body.angularDrag = 0.f;
    body.addTorque({0.f, 0.f, 0.3f}, ForceMode::Impulse);
    // No step runs between the push and this read, so an impulse has to show in the velocity as
    // soon as it is given.
    const Vec3 spin = body.angularVelocity();
    EXPECT_GT(spin.z, 0.f);
    EXPECT_NEAR(spin.x, 0.f, 1e-6f);
    EXPECT_NEAR(spin.y, 0.f, 1e-6f);
    // Inertia of a solid 1 kg sphere of radius 0.5: 0.1; the impulse 0.3 gives 3 rad/s.
    EXPECT_NEAR(spin.z, 3.f, 1e-3f);
    // At 3 rad/s for 25 steps of 0.02 s the wheel turns 1.5 rad, about 86 degrees; drag was set to
    // zero so that nothing eats into it.
    w.steps(25);
    EXPECT_GT(angleBetween(o.transform().rotation(), Quat(1, 0, 0, 0)), 60.f);

    body.isKinematic = true;
    body.addForce({100.f, 0.f, 0.f}, ForceMode::VelocityChange);
    // Were the push taken, 100 m/s over 0.1 s would carry the wheel 10 m.
    w.steps(5);
    EXPECT_NEAR(o.transform().position().x, 0.f, 1e-5f);
}

TEST(Bodies, LoosePartFreedFromAKinematicHoldFallsAtOnceWithItsImpulse) {
    // A part held kinematic without gravity on a tweened obstacle is let go: made dynamic
    // with gravity and thrown in the same call, as an interactive obstacle does.
    World w;
    w.floor();
    SceneObject& part = w.object("part", {0.f, 2.f, 0.f});
    w.box(part, Vec3(0.3f));
    RigidBody& body = w.body(part, true);
    body.useGravity = false;
    w.steps(20);
    EXPECT_NEAR(part.transform().position().y, 2.f, 1e-5f) << "held";
    // Both switches are plain field writes with no call to announce them, so addForce straight
    // after has to see the body as dynamic already; if it still counted as kinematic, the push
    // would be lost.
    body.isKinematic = false;
    body.useGravity = true;
    body.addForce({0.f, 5.f, 3.f}, ForceMode::Impulse);
    EXPECT_NEAR(body.velocity().y, 5.f, 1e-4f) << "thrown in the same call";
    EXPECT_NEAR(body.velocity().z, 3.f, 1e-4f);
    w.steps(5);
    // In 0.1 s the upward 5 m/s wins over gravity and lifts the part by about 0.44 m, while 3 m/s
    // along z moves it 0.3 m.
    EXPECT_GT(part.transform().position().y, 2.f);
    EXPECT_GT(part.transform().position().z, 0.2f);
    w.steps(200);
    EXPECT_NEAR(part.transform().position().y, 0.15f, 0.03f) << "falls and lands";
}

TEST(Bodies, GravitySwitchSleepAndWake) {
    World w;
    SceneObject& o = w.object("balloon", {0.f, 3.f, 0.f});
    w.sphere(o, 0.5f);
    RigidBody& body = w.body(o);
    body.useGravity = false;
    w.steps(50);
    EXPECT_NEAR(o.transform().position().y, 3.f, 1e-5f);
    body.useGravity = true;
    // Ten steps of gravity give 9.81 * 0.2 s, about 1.96 m/s downwards.
    w.steps(10);
    EXPECT_LT(body.velocity().y, -1.5f);

    body.sleep();
    EXPECT_TRUE(body.isSleeping());
    EXPECT_EQ(body.velocity(), Vec3(0.f));
    const float y = o.transform().position().y;
    w.steps(20);
    EXPECT_EQ(o.transform().position().y, y) << "a sleeping body stays put";
    body.wakeUp();
    EXPECT_FALSE(body.isSleeping());
    w.steps(20);
    EXPECT_LT(o.transform().position().y, y - 0.1f);

    // Moving the transform by hand teleports it; the velocity it had is kept.
    o.transform().setPosition({5.f, 10.f, 0.f});
    const Vec3 v = body.velocity();
    w.steps(1);
    EXPECT_NEAR(o.transform().position().x, 5.f, 1e-4f);
    // Velocity is advanced first and position then uses the new velocity. The order matters at
    // this tolerance: one step with the old velocity would land 0.0039 m higher, outside 1e-3.
    EXPECT_NEAR(o.transform().position().y, 10.f + (v.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

/// Where a heap of thrown bodies ends up after two seconds, in the engine's random numbers.
std::vector<Vec3> heapAfterTwoSeconds(std::uint32_t seed) {
    World w(seed);
    w.floor();
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < 20; ++i) {
        Random& random = w.rt.engine().random();
        // The braces matter for repeatability: a braced list is evaluated left to right, so x, y
        // and z are drawn in that order, which plain function arguments would not promise.
        SceneObject& o = w.object("piece", {random.range(-2.f, 2.f), random.range(1.f, 4.f), random.range(-2.f, 2.f)});
        if (i % 2)
            w.box(o, Vec3(random.range(0.2f, 0.6f)));
        else
            w.sphere(o, random.range(0.1f, 0.3f));
        RigidBody& body = w.body(o);
        body.setVelocity(random.onUnitSphere() * 3.f);
        body.setAngularVelocity(random.onUnitSphere() * 5.f);
        pieces.push_back(&o);
    }
    w.steps(100);
    std::vector<Vec3> out;
    for (SceneObject* o : pieces) out.push_back(o->transform().position());
    return out;
}

TEST(Bodies, TheSameSeedGivesTheSameRunToTheLastBit) {
    const std::vector<Vec3> first = heapAfterTwoSeconds(7);
    const std::vector<Vec3> again = heapAfterTwoSeconds(7);
    const std::vector<Vec3> other = heapAfterTwoSeconds(8);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], again[i]) << i;
        EXPECT_GT(first[i].y, 0.f) << "on the floor, not through it";
    }
    // Without this a heap that ignored its seed would pass the checks above.
    EXPECT_NE(first, other);
}

TEST(Bodies, ContentTheWorldCannotTakeGetsOneLineNamingItAndIsLeftOut) {
    struct Case {
        // The name serves twice, as the name of the object and as the key its log lines are
        // counted by, so no other object may contain it in its name.
        const char* name;
        std::function<void(World&, SceneObject&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"zero box",
         [](World& w, SceneObject& o) {
             w.box(o, {1.f, 0.f, 1.f});
         },
         "box size"},
        {"negative box",
         [](World& w, SceneObject& o) {
             w.box(o, {1.f, -1.f, 1.f});
         },
         "box size"},
        {"nan box",
         [](World& w, SceneObject& o) {
             w.box(o, {nan, 1.f, 1.f});
         },
         "box size"},
        {"zero sphere", [](World& w, SceneObject& o) { w.sphere(o, 0.f); }, "radius"},
        {"nan capsule", [](World&, SceneObject& o) { o.addComponent<CapsuleCollider>().radius = nan; }, "radius"},
        {"empty mesh", [](World&, SceneObject& o) { o.addComponent<MeshCollider>(); }, "no mesh"},
        {"nan position",
         [](World& w, SceneObject& o) {
             o.transform().setPosition({nan, 0.f, 0.f});
             w.box(o, Vec3(1.f));
         },
         "transform"},
        {"nan body",
         [](World& w, SceneObject& o) {
             w.box(o, Vec3(1.f));
             w.body(o);
             // The scale turns bad after collider and body were added, so a check made on adding
             // alone would miss it.
             o.transform().setLocalScale({1.f, nan, 1.f});
         },
         "transform"},
        {"bodiless body", [](World& w, SceneObject& o) { w.body(o); }, "no collider"},
        {"weightless body",
         [](World& w, SceneObject& o) {
             w.box(o, Vec3(1.f));
             w.body(o).mass = 0.f;
         },
         "mass"},
    };
    for (const Case& c : cases) {
        World w;
        // Declared after the world and so destroyed before it, while the log it captures still
        // exists.
        ScopedLogCapture log(w.rt.engine().log());
        w.floor();
        SceneObject& good = w.object("good ball", {0.f, 2.f, 0.f});
        w.sphere(good, 0.5f);
        w.body(good);
        // The bad object sits right below the good ball. If it had got into the world as a solid,
        // the ball would come to rest on it and not at its own radius of 0.5 above the floor.
        SceneObject& bad = w.object(c.name, {0.f, 0.6f, 0.f});
        c.make(w, bad);
        // A hundred steps give the fault a hundred chances to be logged; it has to be reported
        // once, not once a step.
        w.steps(100);
        EXPECT_EQ(log.count(c.name), 1) << c.name;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.says)) << c.name;
        for (const auto& line : log.lines())
            if (line.text.find(c.name) != std::string::npos) {
                EXPECT_EQ(line.level, LogLevel::Error) << c.name;
            }
        if (Collider* collider = bad.getComponent<Collider>()) {
            EXPECT_FALSE(collider->inWorld()) << c.name;
        }
        if (RigidBody* body = bad.getComponent<RigidBody>()) {
            EXPECT_FALSE(body->inWorld()) << c.name;
        }
        EXPECT_NEAR(good.transform().position().y, 0.5f, 0.02f) << "the rest simulates on, " << c.name;
    }

    // Mended content comes in: a size fixed and announced, a pose made finite again.
    World w;
    ScopedLogCapture log(w.rt.engine().log());
    SceneObject& o = w.object("crate", {0.f, 1.f, 0.f});
    BoxCollider& box = w.box(o, Vec3(0.f));
    w.steps(2);
    EXPECT_FALSE(box.inWorld());
    box.size = Vec3(1.f);
    // Editing size is a plain field write; shapeChanged is what announces it. The transform
    // further down is set through a method and needs no such call.
    box.shapeChanged();
    w.steps(1);
    EXPECT_TRUE(box.inWorld());
    o.transform().setPosition({nan, 1.f, 0.f});
    w.steps(2);
    EXPECT_FALSE(box.inWorld());
    o.transform().setPosition({0.f, 1.f, 0.f});
    w.steps(1);
    EXPECT_TRUE(box.inWorld());
    EXPECT_EQ(log.count("crate"), 2) << "one line for each fault";
}

TEST(Bodies, MeshCollidersTakeTheRenderersMeshAsHullOrTriangles) {
    World w;
    // A static triangle floor tilted about z: a ball rolls down it.
    SceneObject& ramp = w.object("ramp", {0.f, 0.f, 0.f});
    ramp.addComponent<MeshRenderer>().setMesh(makePlane({10.f, 10.f}, 4, 4));
    ramp.transform().setEulerAngles({0.f, 0.f, 20.f});
    auto& ground = ramp.addComponent<MeshCollider>();
    // With no mesh of its own this collider takes the one from the renderer on the same object.
    // Non-convex keeps the separate triangles, which suits it as it has no body.
    ground.convex = false;
    SceneObject& ball = w.object("ball", {0.f, 1.f, 0.f});
    w.sphere(ball, 0.3f);
    w.body(ball);
    // A dynamic convex hull of a box mesh lands like a box.
    SceneObject& crate = w.object("crate", {3.f, 4.f, 3.f});
    crate.addComponent<MeshCollider>().mesh = makeBox({1.f, 1.f, 1.f});
    w.body(crate);
    w.steps(60);
    EXPECT_GT(std::abs(ball.transform().position().x), 0.5f) << "rolled down the slope";
    // Height is measured in the ramp's own space, where the surface is y = 0 whatever the tilt, so
    // a resting centre lies one radius, 0.3, above it.
    EXPECT_GT(ramp.transform().inverseTransformPoint(ball.transform().position()).y, 0.25f) << "on it, not through it";
    EXPECT_TRUE(ground.inWorld());
    EXPECT_TRUE(crate.getComponent<Collider>()->inWorld());
    EXPECT_GT(ramp.transform().inverseTransformPoint(crate.transform().position()).y, 0.4f)
        << "the crate rests on the slope, not through it";
}

} // namespace
