// UIManager's level-complete screen and menu-button handlers: the heading, the camera moves,
// the play button's reload of the scene "main", and the store panel opening and closing.

#include <optional>

#include "HudFixture.h"

namespace uigame {
namespace {

// Opens the level-complete screen and the store panel on a loaded scene, then follows the camera,
// panel and texts in simulated time until the moves end. The camera's end points are compared with
// poses held by the scene, or with the position and rotation UIManager captured as home.
// turnBetween gives 0 for equal orientations, also when the quaternions differ in sign; a bound of
// 1e-5 is about half a degree.
float turnBetween(const Quat& a, const Quat& b) { return 1.f - glm::abs(glm::dot(a, b)); }

TEST(LevelComplete, ScreenOpensWithTheLevelJustPlayed) {
    struct Case {
        std::optional<int> stored;
        const char* heading;
    };
    const Case cases[] = {{{}, "LEVEL 1"}, {12, "LEVEL 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        HudWorld w;
        if (c.stored) w.engine.store().setInt("currentLevel", *c.stored);
        w.loadAndSetUp();
        Hud& h = w.h;
        // The score appears when the title fade is done. Without running the fade first, the later
        // check that the screen hides the score would pass for nothing.
        h.ui->TitleScreenFade();
        w.rt.runFor(1.1f);
        ASSERT_TRUE(h.score->object().activeSelf());

        h.ui->showLevelCompleteSequence();
        EXPECT_TRUE(h.levelCompleteUI->activeSelf());
        EXPECT_FALSE(h.score->object().activeSelf());
        EXPECT_FALSE(h.progressGroup->activeSelf());
        EXPECT_TRUE(h.confetti->isPlaying());
        EXPECT_TRUE(h.celebrate->isPlaying());
        expectColor(h.bgLevelComplete->color, Color{0.2f, 0.4f, 0.6f, 0.5f});
        EXPECT_EQ(h.levelCompleteText->string, c.heading);

        w.rt.runFor(1.2f);
        EXPECT_GT(glm::length(h.camera->position() - h.endPose->position()), 0.1f);
        w.rt.runFor(1.35f);
        expectVec(h.camera->position(), h.endPose->position());
        EXPECT_LT(turnBetween(h.camera->rotation(), h.endPose->rotation()), 1e-5f);
    }
}

TEST_F(HudFixture, PlayButtonFadesThenReloadsTheSceneIntoTheStoredLevel) {
    loadAndSetUp();
    h.ui->showLevelCompleteSequence();
    // What the level completion stores once the screen is open.
    engine.store().setInt("currentLevel", 2);
    engine.store().setFloat("percentage", 98.25f);
    rt.step();

    h.ui->enableProgressBar(); // marks this scene's instance
    const int loads = engine.scenes().loadsCompleted();
    const int haptics = successHaptics();
    // Goes through a tap at the button's own position instead of calling the handler, so the
    // button's wiring is tested too.
    rt.tap(Vec2(h.playButton->transform().position()));
    const double pressed = rt.simulatedSeconds();
    EXPECT_TRUE(h.fade->activeSelf());
    EXPECT_EQ(successHaptics(), haptics + 1);
    ASSERT_TRUE(rt.audioLog().lastPlay("click").has_value());
    EXPECT_EQ(h.percentLine->string, "99.9% Of Players Completed This Level");

    rt.runFor(0.55f);
    EXPECT_EQ(engine.scenes().loadsCompleted(), loads);
    ASSERT_TRUE(rt.runUntil([&] { return engine.scenes().loadsCompleted() > loads; }, 1.f));
    EXPECT_NEAR(rt.simulatedSeconds() - pressed, 0.7, 0.05);
    EXPECT_EQ(engine.scenes().loadedSceneName(), "main");

    rt.step();
    ASSERT_NE(h.ui, nullptr);
    EXPECT_FALSE(h.ui->canUseProgressbar); // a fresh instance
    EXPECT_FALSE(h.fade->activeSelf());
    h.ui->setupUIManager(0);
    EXPECT_EQ(h.levelTitle->string, "Level 2");
    EXPECT_EQ(h.nextLevel->string, "3");
    // 98.25 is an exact tie in binary and is expected to round up to 98.3. Plain printf rounding
    // in glibc sends ties to the even digit and would give 98.2.
    EXPECT_EQ(h.percentLine->string, "98.3% Of Players Completed This Level");
}

TEST_F(HudFixture, StoreOpensWithThePanelSlidingUpFromBelow) {
    loadAndSetUp();
    const Vec3 panelHome = h.storePanel->transform().position();
    EXPECT_EQ(h.ui->initialCustomizationPanelPosition, panelHome);
    h.ui->pressedStoreBTN();
    EXPECT_TRUE(h.storePanel->activeSelf());
    for (SceneObject* item : h.boardItems) EXPECT_FALSE(item->activeSelf()) << item->name();
    EXPECT_NEAR(h.storePanel->transform().position().y, -700.f, 1e-3f);
    expectColor(h.comingSoon->color, Color::white().withAlpha(0.f));
    EXPECT_EQ(successHaptics(), 1);
    EXPECT_EQ(rt.audioLog().plays("click").size(), 1u);

    // Pressed again halfway: back at home, then up from -700 once more.
    rt.runFor(0.5f);
    // Moved sideways so that the second press shows which home it uses: x has to return to the
    // captured position and not stay 80 units off.
    h.storePanel->transform().setPosition(panelHome + Vec3(80, 0, 0));
    h.ui->pressedStoreBTN();
    expectVec(h.storePanel->transform().position(), {panelHome.x, -700.f, panelHome.z});
    rt.runFor(0.5f);
    // This is 1 s after the first press but half a second after the second, so a panel already at
    // home would suggest that the first slide was still driving it.
    EXPECT_LT(h.storePanel->transform().position().y, panelHome.y - 1.f);
    rt.runFor(0.55f);
    expectVec(h.storePanel->transform().position(), panelHome);
    expectVec(h.camera->position(), h.storePose->position());
    EXPECT_LT(turnBetween(h.camera->rotation(), h.storePose->rotation()), 1e-5f);
    expectColor(h.comingSoon->color, Color::white());
}

TEST_F(HudFixture, ClosingTheStoreSendsTheCameraHomeWhereverItStoodBefore) {
    loadAndSetUp();
    h.camera->setPosition({7, 3, 1}); // somewhere else, e.g. mid-shake
    h.camera->setEulerAngles({0, 90, 0});
    h.ui->pressedStoreBTN();
    rt.runFor(1.05f);
    h.ui->pressedHideStoreBTN();
    EXPECT_FALSE(h.storePanel->activeSelf());
    for (SceneObject* item : h.boardItems) EXPECT_TRUE(item->activeSelf()) << item->name();
    rt.runFor(1.05f);
    // Home is the pose captured earlier, not the one the camera had when the store opened, (7, 3,
    // 1) here. The captured rotation is in Euler angles, so it is converted before comparing.
    expectVec(h.camera->position(), h.ui->camInitialPosition);
    EXPECT_LT(turnBetween(h.camera->rotation(), eulerToQuat(h.ui->camInitialRotation)), 1e-5f);
    EXPECT_EQ(successHaptics(), 2);
    EXPECT_EQ(rt.audioLog().plays("click").size(), 2u);
}

TEST_F(HudFixture, SettingsButtonHidesTheDragHint) {
    loadAndSetUp();
    h.ui->pressedSettingsBTN();
    EXPECT_FALSE(h.dragHint->activeSelf());
    EXPECT_EQ(successHaptics(), 1);
}

} // namespace
} // namespace uigame
