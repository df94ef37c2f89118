// Score and rewards: the stored coins and their label, the run score and its floating texts
// (reused from the pool), and the extra effects.

#include "PlayFixture.h"

namespace playtest {
namespace {

// One frame has already run when a test body starts, so the bodies act on a scene that has been
// stepped once after the base fixture built it.
struct Score : PlayFixture {
    Score() { rt.step(); }
};

TEST_F(Score, CoinsAreStoredAndShownAtOnce) {
    EXPECT_EQ(ui->scoreText->string, "0");
    gm->addPointsToScore(1);
    EXPECT_EQ(ui->scoreText->string, "1");
    // The total may go below zero: 1 - 3 leaves -2, with no clamp in the store or on the label.
    gm->addPointsToScore(-3);
    // The fallback of 99 differs from the expected total, so a key that was never written fails
    // here instead of passing by luck.
    EXPECT_EQ(store.getInt(game::keys::coins, 99), -2) << "amounts are taken as they come";
    EXPECT_EQ(ui->scoreText->string, "-2");
}

TEST_F(Score, PointsAfterGameOverAreIgnored) {
    gm->isGameOver = true;
    gm->scoredAPoint(5, Vec3(0.f), Color::white());
    EXPECT_EQ(gm->score, 0);
    // The refusal has to come before the floating text is taken from the pool, not just before the
    // score is added.
    EXPECT_EQ(pool->activeCount(GameManager::plusOneItem), 0);
}

TEST_F(Score, AReusedFloatingTextStartsFullyVisibleAtItsNewPlace) {
    // The pool holds two: the third text takes back the first while its fade is running.
    SceneObject* first = gm->doPlusOneMove(1, Vec3(1.f, 0.f, 0.f), Color::white());
    ASSERT_NE(first, nullptr);
    // 1.6 s is 0.4 s past the 1.2 s wait, so the fade has begun but the text is still in use.
    rt.runFor(1.6f);
    auto* label = first->getComponent<Text>();
    ASSERT_LT(label->alpha(), 0.9f);
    // This takes the pool's other item, which forces the next call to reuse the first.
    gm->doPlusOneMove(2, Vec3(2.f, 0.f, 0.f), Color::white());
    SceneObject* third = gm->doPlusOneMove(3, Vec3(-4.f, 1.f, 2.f), Color{0.f, 1.f, 0.f, 1.f});
    ASSERT_EQ(third, first);
    EXPECT_EQ(label->string, "+3");
    // No frame has run since the reuse, so the alpha must be reset by the call itself and not by
    // the new tween's first update.
    EXPECT_FLOAT_EQ(label->alpha(), 1.f);
    EXPECT_EQ(label->color.g, 1.f);
    EXPECT_EQ(third->transform().position(), Vec3(-4.f, 1.f, 2.f));
    // The old fade would be 2.2 s old by now and still lowering the alpha if reuse had not stopped
    // it.
    rt.runFor(0.6f);
    EXPECT_FLOAT_EQ(label->alpha(), 1.f) << "the new fade waits 1.2 s; the old one is gone";
    EXPECT_FLOAT_EQ(third->transform().position().x, -4.f);
    EXPECT_GT(third->transform().position().y, 1.f);
    // 2.6 s after the reuse the move and fade are both over: y has risen 3 units, from 1 to 4.
    rt.runFor(2.f);
    EXPECT_NEAR(third->transform().position().y, 4.f, 1e-4f);
    EXPECT_NEAR(label->alpha(), 0.f, 1e-4f);
}

TEST_F(Score, HitPointsJumpTheLabelAndBonusShakesTheCameraBackHome) {
    gm->scoredHitPoints(4, Vec3(1.f, 2.f, 3.f), Color::white());
    EXPECT_EQ(ui->myScoreText->string, "4");
    EXPECT_EQ(gm->accumulatorScore, 4);
    SceneObject* text = nullptr;
    // The text is looked up among the pool's active children, because the test gets no pointer to
    // it from the scoring call.
    for (Transform* kid : pool->transform().children())
        if (kid->object().activeSelf()) text = &kid->object();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->transform().position().z, -1.f);

    // The camera is moved off its home first, so a shake that returned to its own starting point
    // would end at (5, 5, 5) and fail.
    camera->transform().setPosition({5.f, 5.f, 5.f});
    gm->spawnBonusPointPosition = &scene.createObject("Bonus").transform();
    gm->doBonusTopEffect(Color::white());
    // The bonus is worth 20 on top of the 4 hit points already scored.
    EXPECT_EQ(gm->score, 24);
    rt.runFor(1.1f);
    EXPECT_EQ(camera->transform().position(), gm->camInitialPosition);
}

TEST_F(Score, HitParticlesFollowTheHitAndItsSpeed) {
    struct Case {
        float speed;
        float rate;
    };
    gm->myHitPS = &scene.createObject("Hit").addComponent<ParticleSystem>();
    gm->myHitPS2 = &scene.createObject("Hit2").addComponent<ParticleSystem>();
    gm->hitPSMatl = std::make_shared<Material>();
    Transform& struck = scene.createObject("Struck").transform();
    // The two speeds lie on either side of the switch in emission rate, and exactly 5 still
    // belongs to the slow side.
    for (Case c : {Case{5.f, 0.5f}, Case{5.5f, 2.f}}) {
        gm->moveAndPlayHitPS(Vec3(1.f, 2.f, 3.f), Color{1.f, 0.f, 0.f, 1.f}, &struck, c.speed);
        EXPECT_FLOAT_EQ(gm->myHitPS2->settings().emissionRate, c.rate) << c.speed;
    }
    EXPECT_EQ(gm->myHitPS->transform().parent(), &struck);
    EXPECT_EQ(gm->myHitPS->transform().position(), Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(gm->hitPSMatl->color(), (Color{1.f, 0.f, 0.f, 1.f}));
}

} // namespace
} // namespace playtest

namespace playtest {
namespace {

TEST_F(Score, AHitEffectLeftUnderAnObjectThatDiesGoesWithIt) {
    rt.step();
    SceneObject& struck = scene.createObject("Struck");
    // The call parents the first effect to the struck object, so that object's destruction takes
    // the effect's object along.
    gm->moveAndPlayHitPS(Vec3(1.f, 2.f, 3.f), Color::white(), &struck.transform(), 6.f);
    scene.destroy(struck);
    rt.step();
    EXPECT_EQ(gm->myHitPS, nullptr) << "the effect went with what it hit";
    gm->moveAndPlayHitPS(Vec3(0.f), Color::white(), nullptr, 1.f); // and a later hit is safe
    // The second effect must outlive the struck object, since later hits still play it.
    EXPECT_TRUE(gm->myHitPS2->isPlaying());
}

TEST_F(Score, AGameManagerDestroyedMidChangeLeavesNoCallbackOnTheIronsTweens) {
    startLevel(4);
    firstTouch();
    rt.release();
    rt.runFor(1.6f);
    cover(64.f);
    // Waiting for the pending transition puts the destruction between two garments, while
    // callbacks that lead back to the manager may still be due.
    ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
    scene.destroy(gm->object()); // the iron, the garments and their tweens stay
    // Six seconds give the surviving tweens time to run out, so a callback still holding the dead
    // manager would be called within this run.
    rt.runFor(6.f);
    EXPECT_EQ(GameManager::instance(engine), nullptr);
}

} // namespace
} // namespace playtest
