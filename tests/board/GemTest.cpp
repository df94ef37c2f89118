// Gems: the spawner reveals distinct gems, each pops in from nothing once per reveal, and a
// showing gem turns in steps of one frame's share of its rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "board/GemObject.h"
#include "board/GemSpawnerContainer.h"
#include "board/InteractiveCollider.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestSupport.h"

namespace {

using game::GemObject;
using game::GemSpawnerContainer;
using platform::Vec3;

// The scene holds the gems; the raw pointers here are only for looking, and they stay usable
// because `rt` lives as long as the board does.
struct GemBoard {
    platform::HeadlessRuntime rt;
    GemSpawnerContainer* spawner = nullptr;
    std::vector<GemObject*> gems;

    // `frame` is the length of one `rt.step()`, so a test that counts frames can pass its own.
    // `build` lives until the constructor ends, so the gems get their scale, turn speed and hidden
    // state inside its scope, before a test takes its first step.
    explicit GemBoard(int count, std::uint32_t seed = 3, float frame = 1.f / 60.f)
        : rt(testsupport::quietSettings(seed), frame) {
        auto& scene = rt.engine().scene();
        platform::Scene::Build build(scene);
        spawner = &scene.createObject("gems").addComponent<GemSpawnerContainer>();
        for (int i = 0; i < count; ++i) {
            auto& gem = scene.createObject("gem" + std::to_string(i));
            gem.transform().setLocalScale(Vec3(0.6f));
            gems.push_back(&gem.addComponent<GemObject>());
            gems.back()->RotateOBJ = {0.f, 100.f, 0.f};
            gem.setActive(false);
            spawner->gemObjects.push_back(&gem);
        }
    }

    // Counts the active flag and not the size, so a gem still waiting at scale zero for its pop-in
    // counts as showing.
    int showing() const {
        return static_cast<int>(
            std::count_if(gems.begin(), gems.end(), [](GemObject* g) { return g->object().activeSelf(); }));
    }
};

TEST(GemSpawner, RevealsTheCountAskedForOfDistinctGems) {
    struct Case {
        int gems;
        int asked;
        int shown;
    };
    // Zero and negative requests reveal nothing. Nine of nine is the strictest case: a gem drawn
    // twice is switched on only once, so a single repeat would leave eight showing. Nine of twelve
    // checks the same with gems to spare.
    const Case cases[] = {{9, 0, 0}, {9, -3, 0}, {9, 1, 1}, {9, 5, 5}, {9, 8, 8}, {9, 9, 9}, {12, 9, 9}};
    for (const Case& c : cases) {
        // A draw with repeats could still come out distinct by luck, so each case runs on three
        // seeds.
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.asked << " of " << c.gems << ", seed " << seed);
            GemBoard board(c.gems, seed);
            board.spawner->revealRandomGemObject(c.asked);
            EXPECT_EQ(board.showing(), c.shown);
        }
    }
}

TEST(GemSpawner, ASecondBatchMayOverlapTheFirst) {
    bool overlapped = false;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        GemBoard board(9, seed);
        board.spawner->revealRandomGemObject(5);
        board.spawner->revealRandomGemObject(5);
        // Five if the second batch draws the same gems again, nine if it reaches all four that
        // were still hidden.
        EXPECT_GE(board.showing(), 5);
        EXPECT_LE(board.showing(), 9);
        // Five and five out of nine must share at least one gem, so an overlap alone proves
        // nothing. Fewer than nine showing means the second batch took a showing gem while a
        // hidden one was left, so it does not favour hidden gems.
        overlapped = overlapped || board.showing() < 9;
    }
    EXPECT_TRUE(overlapped);
}

TEST(GemSpawner, AskingForMoreGemsThanExistShowsThemAllAndSaysSo) {
    GemBoard board(4);
    platform::ScopedLogCapture capture(board.rt.engine().log());
    board.spawner->revealRandomGemObject(9);
    // A request that is too large is cut down to the four there are, and not refused.
    EXPECT_EQ(board.showing(), 4);
    EXPECT_TRUE(capture.contains(platform::LogLevel::Warning, "GemSpawnerContainer"));
}

TEST(Gem, PopsInFromNothingOncePerReveal) {
    GemBoard board(1);
    GemObject& gem = *board.gems[0];
    board.spawner->revealRandomGemObject(1);
    // One frame is about 0.017 s, well inside the delay, so the zero scale must be set at the
    // reveal itself. If it were set only when the growth starts, the gem would flash at full size
    // first.
    board.rt.step(); // the delay is at least 0.1 s
    EXPECT_FLOAT_EQ(gem.transform().localScale().x, 0.f);
    board.rt.runFor(1.2f); // at most 0.4 s delay and 0.7 s growth
    EXPECT_FLOAT_EQ(gem.transform().localScale().x, 0.6f);

    // Revealed again while showing: no second pop-in.
    board.spawner->revealRandomGemObject(1);
    // With one gem on the board the draw has to pick it again. A restarted pop-in would put the
    // scale back to zero, and this step would still fall within its delay.
    board.rt.step();
    EXPECT_FLOAT_EQ(gem.transform().localScale().x, 0.6f);
}

TEST(Gem, ARevealAfterPickupMidPopInStartsOneFreshPopIn) {
    GemBoard board(1);
    GemObject& gem = *board.gems[0];
    board.spawner->revealRandomGemObject(1);
    // The delay ends between 0.1 s and 0.4 s and the growth takes 0.7 s, so at 0.5 s the gem is
    // part-grown whatever delay was drawn.
    board.rt.runFor(0.5f); // growing, not yet grown
    // Switching the object off is how this test stands in for a pickup. It leaves the scale
    // somewhere between 0 and 0.6.
    gem.object().setActive(false);
    board.spawner->revealRandomGemObject(1);
    board.rt.step();
    // The earlier pop-in would be writing a scale by now; the new one is still in its delay.
    EXPECT_FLOAT_EQ(gem.transform().localScale().x, 0.f);
    board.rt.runFor(1.2f);
    EXPECT_FLOAT_EQ(gem.transform().localScale().x, 0.6f);
    // The full size must survive the interrupted pop-in. If it were read again from the part-grown
    // gem, the second pop-in would end too small, and each further interruption could shrink it
    // more.
    EXPECT_EQ(gem.initialScale, Vec3(0.6f));
}

// At 100 degrees a second a 0.04 s frame is worth 4 degrees. The gem turns by that amount on
// frames 3, 6 and 9 and holds still between, so it covers 12 degrees in nine frames and not 36.
// The nine frames last 0.36 s, less than the shortest pop-in, so the turning does not wait for the
// gem to be fully grown.
TEST(Gem, TurnsOnEveryThirdFrameAtTwentyFiveFramesASecond) {
    GemBoard board(1, 3, 0.04f);
    GemObject& gem = *board.gems[0];
    board.spawner->revealRandomGemObject(1);
    const float expected[] = {0.f, 0.f, 4.f, 4.f, 4.f, 8.f, 8.f, 8.f, 12.f};
    for (float y : expected) {
        board.rt.step();
        EXPECT_NEAR(gem.transform().localEulerAngles().y, y, 1e-3f);
    }
}

// Interactive colliders (what needs no physics): effects and the hidden child.
TEST(InteractiveCollider, PlaysDetachesAndHidesOnlyWhenInteractionIsOn) {
    struct Case {
        bool interact;
        bool keepEffectsAttached;
    };
    // Keeping the effects attached matters only once interaction is on, so three of the four
    // combinations are enough.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.interact << c.keepEffectsAttached);
        platform::HeadlessRuntime rt{testsupport::quietSettings()};
        auto& scene = rt.engine().scene();
        game::InteractiveCollider* collider;
        platform::SceneObject* child;
        platform::ParticleSystem* effect;
        platform::Transform* holder;
        {
            platform::Scene::Build build(scene);
            // The deadly object sits under this holder, which gives a detached effect a parent of
            // its own to end up under.
            holder = &scene.createObject("obstacle").transform();
            auto& deadly = scene.createObject("deadly");
            deadly.transform().setParent(holder);
            collider = &deadly.addComponent<game::InteractiveCollider>();
            // This part has no body, so the throw has nothing to act on and the case needs no
            // physics step.
            auto& part = scene.createObject("bead");
            part.transform().setParent(&deadly.transform());
            auto& effectObject = scene.createObject("burst");
            effectObject.transform().setParent(&part.transform());
            effect = &effectObject.addComponent<platform::ParticleSystem>();
            // Without this the burst could start by itself, and `isPlaying` would no longer show
            // what the interaction did.
            effect->settings().playOnAwake = false;
            child = &scene.createObject("cover");
            child->transform().setParent(&deadly.transform());
            collider->objectsToInteract = {&part};
            collider->interactPS = {effect};
            collider->childToDisable = child;
            collider->shouldPhysicsIteract = c.interact;
            collider->isChildParticleSystem = true;
            collider->shouldNotDetatchChildPS = c.keepEffectsAttached;
            collider->shouldDisableChild = true;
        }
        collider->doInteraction();
        EXPECT_EQ(child->activeSelf(), !c.interact);
        EXPECT_EQ(effect->isPlaying(), c.interact);
        // A detached effect moves from the bead to the holder, the parent of the collider's own
        // object, and not to the root of the scene.
        const bool detached = c.interact && !c.keepEffectsAttached;
        EXPECT_EQ(effect->transform().parent() == holder, detached);
    }
}

// The throw: each part's body turns dynamic under gravity, takes the drawn impulse and angular
// impulse in world axes, and comes down to rest on the floor below.
TEST(InteractiveCollider, ThrowsEachPartAndTheyComeToRestOnTheFloor) {
    struct Case {
        float forceMin, forceMax, torqueMin, torqueMax;
        bool spins;
    };
    // Equal bounds in the first case fix the impulse at 3 on every axis, and zero torque must
    // leave the parts without spin. The second case draws from real ranges.
    for (const Case c : {Case{3.f, 3.f, 0.f, 0.f, false}, Case{1.f, 4.f, 0.5f, 1.f, true}}) {
        SCOPED_TRACE(testing::Message() << c.forceMin << ".." << c.forceMax << " torque " << c.torqueMax);
        platform::HeadlessRuntime rt{testsupport::quietSettings(9), 0.02f};
        auto& scene = rt.engine().scene();
        game::InteractiveCollider* collider;
        std::vector<platform::RigidBody*> bodies;
        platform::SceneObject* bare;
        {
            platform::Scene::Build build(scene);
            auto& floor = scene.createObject("floor");
            // One unit thick and centred at -0.5, so its top face lies at height 0.
            floor.addComponent<platform::BoxCollider>().size = Vec3(60.f, 1.f, 60.f);
            floor.transform().setPosition(Vec3(0.f, -0.5f, 0.f));
            auto& deadly = scene.createObject("deadly");
            deadly.transform().setPosition(Vec3(0.f, 1.f, 0.f));
            collider = &deadly.addComponent<game::InteractiveCollider>();
            for (int i = 0; i < 2; ++i) {
                auto& part = scene.createObject("bead" + std::to_string(i), &deadly.transform());
                // Set 1.5 apart, the half-unit boxes start clear of each other.
                part.transform().setLocalPosition(Vec3(1.5f * static_cast<float>(i), 0.f, 0.f));
                part.addComponent<platform::BoxCollider>().size = Vec3(0.5f);
                auto& body = part.addComponent<platform::RigidBody>();
                body.isKinematic = true;
                body.useGravity = false;
                bodies.push_back(&body);
                collider->objectsToInteract.push_back(&part);
            }
            // A part without a body is passed over; the others still fly.
            bare = &scene.createObject("loose", &deadly.transform());
            // The order becomes bead, loose, bead. With the bodiless part in the middle, a loop
            // that stopped there would leave the second bead unthrown.
            collider->objectsToInteract.insert(collider->objectsToInteract.begin() + 1, bare);
            collider->shouldPhysicsIteract = true;
            collider->physicsForceMin = c.forceMin;
            collider->physicsForceMax = c.forceMax;
            collider->torqueForceMin = c.torqueMin;
            collider->torqueForceMax = c.torqueMax;
        }
        // The bodies need to be in the physics world before an impulse can act on them, and these
        // steps also show that they do not fall while held.
        rt.step(3);
        ASSERT_TRUE(bodies[0]->inWorld());
        EXPECT_NEAR(bodies[0]->transform().position().y, 1.f, 1e-4f) << "held while kinematic";

        collider->doInteraction();
        for (platform::RigidBody* body : bodies) {
            EXPECT_FALSE(body->isKinematic);
            EXPECT_TRUE(body->useGravity);
            // Read before any further step, so gravity and contacts have not changed it yet.
            const Vec3 v = body->velocity(); // mass 1: the impulse is the velocity
            for (int axis = 0; axis < 3; ++axis) {
                // The bounds hold for each axis separately and both are positive, so a part flies
                // up and towards positive x and z. Its total speed can exceed the maximum: 3 on
                // each axis makes about 5.2.
                EXPECT_GE(v[axis], c.forceMin - 1e-3f);
                EXPECT_LE(v[axis], c.forceMax + 1e-3f);
            }
            EXPECT_EQ(glm::length(body->angularVelocity()) > 1e-4f, c.spins);
        }
        EXPECT_EQ(bare->transform().localPosition(), Vec3(0.f));

        rt.step(600); // twelve seconds: up, down, a bounce or two, then still
        for (platform::RigidBody* body : bodies) {
            const Vec3 at = body->transform().position();
            // Half of the 0.5 box. A cube has the same height on whichever face it lands, so the
            // tumbling case ends at 0.25 too.
            EXPECT_NEAR(at.y, 0.25f, 0.03f) << "resting on the floor";
            EXPECT_LT(glm::length(body->velocity()), 0.05f);
        }
    }
}

} // namespace
