// Object pool: instances made asleep, handed out oldest first, recycled round-robin.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ObjectPool.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A floating text stand-in: counts its wake-ups and notes where it was when enabled.
struct FloatingText : Component {
    // Waking is expected once in an instance's life, while enables and disables rise with each
    // reuse. After one recycle the tests read 1 awake, 2 enables and 1 disable.
    int awakes = 0, enables = 0, disables = 0;
    // Starts at (-1, -1, -1), a place no test spawns at, so an instance that was never enabled
    // cannot pass for one enabled at the right spot.
    Vec3 enabledAt{-1.f};
    void awake() override { ++awakes; }
    void onEnable() override {
        ++enables;
        // Read inside the callback, not afterwards, because only this shows whether spawn() placed
        // the object before switching it on.
        enabledAt = transform().position();
    }
    void onDisable() override { ++disables; }
};

// Each test gets its own runtime, scene and pool holding three instances of "Text". Member order
// matters: scene is bound from rt, so rt has to be declared first.
struct Pool : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    ObjectPool* pool = nullptr;
    Prefab text{"Text", [](Scene& s) -> SceneObject& {
                    auto& o = s.createObject("Text");
                    o.addComponent<FloatingText>();
                    return o;
                }};

    void SetUp() override {
        Scene::Build build(scene);
        pool = &scene.createObject("pool").addComponent<ObjectPool>();
        // A fatal failure here makes gtest skip the test body, so no test runs on a pool without
        // its item.
        ASSERT_TRUE(pool->addItem("Text", text, 3));
    }
    // Dereferences without a check, so pass only objects made by the text prefab.
    static FloatingText& ft(SceneObject* o) { return *o->getComponent<FloatingText>(); }
};

TEST_F(Pool, InstancesWaitAsleepUnderThePool) {
    ASSERT_EQ(pool->instanceCount("Text"), 3);
    EXPECT_EQ(pool->activeCount("Text"), 0);
    EXPECT_EQ(pool->transform().childCount(), 3);
    for (Transform* kid : pool->transform().children()) {
        EXPECT_FALSE(kid->object().activeSelf());
        EXPECT_EQ(ft(&kid->object()).awakes, 0) << "nothing wakes until it is handed out";
    }
}

TEST_F(Pool, SpawnHandsOutFreeInstancesThenRecyclesTheOldest) {
    SceneObject* a = pool->spawn("Text", {1, 0, 0});
    SceneObject* b = pool->spawn("Text", {2, 0, 0});
    SceneObject* c = pool->spawn("Text", {3, 0, 0});
    // Stops the test on a null result, since the lines below dereference these pointers.
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(ft(a).enabledAt, Vec3(1, 0, 0)) << "the pose is set before it switches on";
    EXPECT_EQ(ft(a).awakes, 1);

    // All in use: round-robin from the oldest, which is switched off and on again.
    EXPECT_EQ(pool->spawn("Text", {4, 0, 0}), a);
    EXPECT_EQ(ft(a).disables, 1);
    EXPECT_EQ(ft(a).enables, 2);
    EXPECT_EQ(ft(a).enabledAt, Vec3(4, 0, 0));
    // Recycling a moved it to the back of the queue, which now runs b, c, a. This call takes b and
    // leaves c, a, b.
    EXPECT_EQ(pool->spawn("Text", {5, 0, 0}), b);
    EXPECT_EQ(pool->instanceCount("Text"), 3) << "recycling, not growing";

    // A despawned instance is handed out before any active one is taken back.
    EXPECT_TRUE(pool->despawn(*a));
    EXPECT_FALSE(a->activeSelf());
    // From c, a, b the free instance a is taken first and goes to the back, leaving c, b, a for
    // the next call.
    EXPECT_EQ(pool->spawn("Text", {6, 0, 0}), a);
    EXPECT_EQ(pool->spawn("Text", {7, 0, 0}), c) << "c is now the one spawned longest ago";
}

TEST_F(Pool, UnknownNamesAndForeignObjectsAreErrors) {
    ScopedLogCapture capture(rt.engine().log());
    EXPECT_EQ(pool->spawn("Confetti", {0, 0, 0}), nullptr);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(LogLevel::Error, "Confetti"));

    SceneObject& stranger = scene.createObject("stranger");
    EXPECT_FALSE(pool->despawn(stranger));
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_FALSE(pool->addItem("Text", text, 1)) << "names are unique";
    EXPECT_FALSE(pool->addItem("Empty", Prefab{}, 1));
}

TEST_F(Pool, DestroyedInstancesAreForgottenAndMadeUp) {
    SceneObject* a = pool->spawn("Text", {0, 0, 0});
    // Destruction completes during a later step, so a still exists here but must already be passed
    // over. Afterwards the pointer is only compared, never dereferenced.
    scene.destroy(*a);
    EXPECT_NE(pool->spawn("Text", {0, 0, 0}), a) << "one being destroyed is not handed out";
    rt.step();
    EXPECT_EQ(pool->instanceCount("Text"), 2);
    pool->spawn("Text", {0, 0, 0});
    // Two instances are left and both are active by now. As that is below the initial three, the
    // pool makes a new one instead of recycling.
    SceneObject* grown = pool->spawn("Text", {0, 0, 0});
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(pool->instanceCount("Text"), 3) << "grown back to the initial count";
    EXPECT_EQ(grown->transform().parent(), &pool->transform());
    EXPECT_EQ(pool->activeCount("Text"), 3);
}

} // namespace
