// Game over and retry, and the iron's contacts: a deadly object ends the run with the dead look,
// the screen follows, the run cannot end twice or after the level is done; gems pay a coin each;
// the free-coins button and the camera shake. The contacts are handed to the iron as the physics
// step hands them (its own tests deliver them for real).

#include "PlayFixture.h"
#include "board/InteractiveCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/tween/TweenAnimation.h"

namespace playtest {
namespace {

// Gives each test a run in progress and things for the iron to touch. Tests call the iron's
// contact handlers themselves, so what a touch does shows up on the very next line, and time only
// has to run for the delayed effects.
struct GameOver : PlayFixture {
    /// A collider on a new object tagged `tag`, under `parent`.
    Collider& touchable(const std::string& name, const std::string& tag, Transform* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.setTag(tag);
        // A plain Collider is enough: the handlers are called directly, so it never has to meet
        // the iron in the physics step.
        return o.addComponent<Collider>();
    }
    void playing() {
        startLevel(2);
        firstTouch();
    }
};

TEST_F(GameOver, ADeadlyTouchEndsTheRunWithTheDeadLookThenTheScreen) {
    engine.services().adverts().initialize();
    playing();
    store.setInt(game::keys::coins, 7);
    Collider& pin = touchable("Pin", "KillPlayer");
    iron->onTriggerEnter(pin);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(iron->isStarted);
    EXPECT_EQ(haptics(HapticKind::Failure), 1);
    EXPECT_EQ(gm->ironMesh->drawnMaterial(), gm->deadMatl);
    EXPECT_FALSE(ui->myStarCircularGague->object().activeSelf());
    EXPECT_EQ(engine.services().adverts().interstitialShownCount(), 1) << "every game over, with the counter at 2";
    // A second Store opened on the same folder reads what has reached the disk. The 7 was only set
    // in memory by this test, so finding it there shows that the game over wrote it out.
    EXPECT_EQ(Store(store.folder(), engine.log()).getInt(game::keys::coins, 0), 7) << "the game over saves";

    // The two runs bracket the screen's delay: still hidden 1.4 s after the touch, shown by 1.6 s.
    rt.runFor(1.4f);
    EXPECT_FALSE(ui->gameOverUI->activeSelf());
    rt.runFor(0.2f);
    EXPECT_TRUE(ui->gameOverUI->activeSelf());

    // A second touch, a press, points: nothing more happens.
    iron->onTriggerEnter(pin);
    EXPECT_EQ(haptics(HapticKind::Failure), 1);
    // The tap is judged by whether this count grows, since earlier play may already have made the
    // sound.
    const std::size_t drops = plays("drop");
    rt.tap(centre());
    rt.step();
    EXPECT_EQ(plays("drop"), drops);
    const int score = gm->score;
    gm->scoredAPoint(5, Vec3(0.f), Color::white());
    EXPECT_EQ(gm->score, score);
}

TEST_F(GameOver, TheObstacleTouchedFreezesAndBreaksEvenAfterTheLevelIsDone) {
    playing();
    SceneObject& obstacle = scene.createObject("Obstacle");
    auto& moving = obstacle.addComponent<game::ObstacleObject>();
    moving.targetToMove = &obstacle.transform();
    auto& animation = obstacle.addComponent<TweenAnimation>();
    // The blade is what gets touched, but the motion belongs to its parent, so the touch has to
    // reach up to the obstacle to stop it. The loose parts sit on the blade itself.
    Collider& blade = touchable("Blade", "KillPlayer", &obstacle.transform());
    auto& loose = blade.object().addComponent<game::InteractiveCollider>();
    loose.shouldPhysicsIteract = true;
    loose.shouldDisableChild = true;
    loose.childToDisable = &scene.createObject("Cover", &blade.object().transform());
    rt.step();

    gm->levelIsComplete = true; // the run can no longer end...
    iron->onTriggerEnter(blade);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_FALSE(animation.isPlaying()) << "...but the parent's motion still stops";
    EXPECT_FALSE(loose.childToDisable->activeSelf()) << "and its parts still come loose";
}

TEST_F(GameOver, ASolidCollisionEndsTheRunButLeavesTheObstacleMoving) {
    playing();
    SceneObject& obstacle = scene.createObject("Roller");
    obstacle.setTag("KillPlayer");
    auto& animation = obstacle.addComponent<TweenAnimation>();
    rt.step();
    // Compared before and after the hit rather than assumed to be true, so the test says only that
    // the collision leaves the motion as it was.
    const bool wasPlaying = animation.isPlaying();
    // Only the object struck is filled in; its tag alone has to be enough to end the run.
    Collision hit;
    hit.other = &obstacle;
    iron->onCollisionEnter(hit);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_EQ(animation.isPlaying(), wasPlaying);
}

TEST_F(GameOver, AGemPaysOneCoinOnceAndOtherTagsDoNothing) {
    playing();
    iron->collectPS = &scene.createObject("Collect").addComponent<ParticleSystem>();
    // Without this the effect could start by itself, and the isPlaying check below would prove
    // nothing about the gem.
    iron->collectPS->settings().playOnAwake = false;
    Collider& gem = touchable("Gem", "Gem");
    iron->onTriggerEnter(gem);
    EXPECT_EQ(store.getInt(game::keys::coins, 0), 1);
    EXPECT_EQ(ui->scoreText->string, "1");
    EXPECT_FALSE(gem.object().activeSelf());
    EXPECT_TRUE(iron->collectPS->isPlaying());
    EXPECT_EQ(plays("coin"), 1u);
    EXPECT_EQ(haptics(HapticKind::Success), 1);

    // Two of these differ from the real tags only in case, so tags must match exactly: "gem" pays
    // nothing and "killplayer" ends nothing.
    for (const char* tag : {"", "gem", "Untagged", "killplayer"}) iron->onTriggerEnter(touchable("Other", tag));
    EXPECT_EQ(store.getInt(game::keys::coins, 0), 1);
    EXPECT_FALSE(gm->isGameOver);
}

TEST_F(GameOver, TheFreeCoinsButtonLoadsAnAdvertFirstAndShowsItOnceReady) {
    playing();
    auto& adverts = engine.services().adverts();
    adverts.initialize();
    // The first press must find no advert ready, or it would not be the press that starts the
    // loading.
    ASSERT_FALSE(adverts.isRewardedReady());
    gm->pressedFreeCoinsBTN();
    EXPECT_TRUE(adverts.isRewardedLoading());
    ASSERT_TRUE(rt.runUntil([&] { return adverts.isRewardedReady(); }, 10.f));
    gm->pressedFreeCoinsBTN();
    // Showing an advert uses it up, so readiness going from true to false is the sign that the
    // second press showed it.
    EXPECT_FALSE(adverts.isRewardedReady()) << "shown";
}

TEST_F(GameOver, TheCameraShakesAndComesBackExactlyHome) {
    playing();
    camera->transform().setPosition({3.f, 3.f, 3.f});
    gm->justDoCameraShake();
    rt.runFor(0.5f);
    rt.runFor(0.6f);
    // Exact equality, with no tolerance: the shake has to end by putting the home position back,
    // as undoing its offsets one by one could leave a rounding error. The two runs together give
    // it 1.1 s.
    EXPECT_EQ(camera->transform().position(), gm->camInitialPosition);
}

TEST_F(GameOver, TheReturnedIronStandsLoweredAndLiveAfterAGarmentChange) {
    // Level 4 has three garments, so covering the first leads to a change of garment instead of
    // the closet.
    startLevel(4);
    firstTouch();
    rt.release();
    rt.runFor(1.6f);
    cover(64.f);
    ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
    ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
    EXPECT_TRUE(painter->enabled());
    EXPECT_TRUE(colliders->activeSelf());
    // Made only once the transition is over, so it checks that the change of garment has not left
    // the iron deaf to contacts.
    iron->onTriggerEnter(touchable("Pin", "KillPlayer"));
    EXPECT_TRUE(gm->isGameOver) << "an obstacle reaching the parked-and-returned iron ends the run";
}

} // namespace
} // namespace playtest
