// Iron control: the first touch, drags that move and turn the iron within the board, the drop and
// lift of the body, and the release rule whatever the fixed steps of the frame.

#include <cmath>

#include "PlayFixture.h"

namespace playtest {
namespace {

/// Counts fixed steps and remembers the game time of the last one.
struct FixedProbe : Component {
    int steps = 0;
    double lastStepTime = 0.0;
    void fixedUpdate() override {
        ++steps;
        lastStepTime = engine().time().timeAsDouble();
    }
};

struct IronControl : PlayFixture {
    FixedProbe* probe = nullptr;

    IronControl() {
        Scene::Build build(scene);
        probe = &scene.createObject("Probe").addComponent<FixedProbe>();
    }

    /// Level 1 started and the first touch made at the centre; the finger stays down.
    void play() {
        startLevel(1);
        firstTouch();
        ASSERT_TRUE(gm->isGameStarted);
    }

    /// How many fixed steps the next frame will run.
    int fixedStepsNextFrame() const {
        const double now = engine.time().timeAsDouble() + rt.frameSeconds();
        int n = 0;
        while (probe->lastStepTime + 0.02 * (n + 1) <= now + 1e-9) ++n;
        return n;
    }

    Vec3 ironAt() const { return iron->transform().position(); }
};

TEST_F(IronControl, TheFirstTouchLowersTheIronAtOnceAndStartsPlayAtTheNextFixedStep) {
    startLevel(1);
    const Quat facing = iron->transform().rotation();
    rt.press(centre());
    rt.step();
    EXPECT_EQ(haptics(HapticKind::MediumImpact), 1);
    EXPECT_TRUE(steam->isPlaying());
    EXPECT_TRUE(painter->enabled());
    EXPECT_TRUE(colliders->activeSelf());
    // The first drop of a scene is silent; the ironing loop starts all the same.
    EXPECT_EQ(plays("drop"), 0u);
    EXPECT_EQ(plays("loop"), 1u);
    EXPECT_FALSE(gm->isGameStarted);

    const int before = probe->steps;
    while (probe->steps == before) rt.step();
    EXPECT_TRUE(gm->isGameStarted);
    EXPECT_TRUE(iron->isStarted);
    EXPECT_TRUE(clothes[0]->object().activeSelf()) << "the first garment scales in";
    EXPECT_EQ(counter->target(), clothes[0]->object().getComponent<PaintableTexture>());
    EXPECT_EQ(ironAt(), ironStart);
    EXPECT_EQ(iron->transform().rotation(), facing);
    // The title fades: its first image is being tweened towards transparency.
    rt.runFor(0.5f);
    EXPECT_LT(ui->titleScreenImages[0]->alpha(), 1.f);
    EXPECT_EQ(haptics(HapticKind::MediumImpact), 1);
}

TEST_F(IronControl, APressDuringGameOverNeitherLowersTheIronNorStartsPlay) {
    startLevel(1);
    gm->isGameOver = true;
    rt.press(centre());
    rt.step(5);
    EXPECT_FALSE(gm->isGameStarted);
    EXPECT_FALSE(painter->enabled());
    EXPECT_EQ(haptics(HapticKind::MediumImpact), 0);
    EXPECT_EQ(plays("loop"), 0u);
}

TEST_F(IronControl, DragsMoveTheIronByTheFingerOverTheScreenWidth) {
    rt.setFrameSeconds(0.02f); // one fixed step a frame
    play();
    // 54 px is a tenth of the width: 0.1 x easeValue 500 x 0.02 s = 1 world unit, in small steps.
    for (int i = 1; i <= 10; ++i) {
        rt.moveTo(centre() + Vec2(5.4f * static_cast<float>(i), 5.4f * static_cast<float>(i)));
        rt.step();
    }
    rt.step(3); // holding still adds nothing
    EXPECT_NEAR(ironAt().x, 1.f, 1e-3f);
    EXPECT_NEAR(ironAt().z, 1.f, 1e-3f) << "vertical motion is divided by the width too";
    EXPECT_FLOAT_EQ(ironAt().y, ironStart.y);
}

TEST_F(IronControl, OneStepMovesAtMostMaxValueAndCrossedBoundsGiveMinValue) {
    rt.setFrameSeconds(0.02f);
    play();
    rt.moveTo(centre() + Vec2(270.f, -270.f)); // half the width in one step: 5 units asked
    rt.step();
    EXPECT_NEAR(ironAt().x, 0.5f, 1e-5f);
    EXPECT_NEAR(ironAt().z, -0.5f, 1e-5f);

    gm->maxValue = 0.1f;
    gm->minValue = 0.3f;
    const Vec3 before = ironAt();
    rt.step(2); // the finger stands still
    EXPECT_NEAR(ironAt().x - before.x, 0.6f, 1e-5f);
    EXPECT_NEAR(ironAt().z - before.z, 0.6f, 1e-5f);
}

TEST_F(IronControl, TheBoardEdgeHoldsOneAxisWhileTheOtherMovesOn) {
    rt.setFrameSeconds(0.02f);
    play();
    for (int i = 1; i <= 40; ++i) {
        rt.moveTo(centre() + Vec2(20.f * static_cast<float>(i), 2.f * static_cast<float>(i)));
        rt.step();
    }
    EXPECT_FLOAT_EQ(ironAt().x, 5.f - 0.0001f);
    EXPECT_GT(ironAt().z, 1.f);
    EXPECT_LT(ironAt().z, 4.f);
    for (int i = 1; i <= 40; ++i) {
        rt.moveTo(centre() + Vec2(800.f - 40.f * static_cast<float>(i), 80.f - 40.f * static_cast<float>(i)));
        rt.step();
    }
    EXPECT_FLOAT_EQ(ironAt().x, -5.f + 0.0001f);
    EXPECT_FLOAT_EQ(ironAt().z, -4.f + 0.0001f);
}

TEST_F(IronControl, TheIronTurnsTowardItsMotionAndANewDragNeverJumps) {
    rt.setFrameSeconds(0.02f);
    play();
    const Quat start = iron->transform().rotation();
    rt.moveTo(centre() + Vec2(0.f, 5.4f)); // up the screen: facing +x, a quarter turn away
    rt.step();
    // One step turns 7 x 0.02 of the way.
    EXPECT_NEAR(angleBetween(start, iron->transform().rotation()), 90.f * 0.14f, 0.05f);
    rt.step(200);
    EXPECT_NEAR(angleBetween(start, iron->transform().rotation()), 12.6f, 0.05f) << "a still finger turns nothing";
    for (int i = 0; i < 60; ++i) {
        rt.moveTo(rt.pointerPosition() + Vec2(0.f, 1.f));
        rt.step();
    }
    EXPECT_GT(iron->transform().forward().x, 0.99f);

    rt.release();
    rt.step(2);
    const Vec3 lifted = ironAt();
    rt.press(centre() + Vec2(-200.f, -300.f));
    rt.step(3);
    EXPECT_EQ(ironAt(), lifted);
}

TEST_F(IronControl, ReleaseLiftsTheBodyAndAQuickPressReversesFromWhereItIs) {
    play();
    rt.release();
    rt.step();
    EXPECT_FALSE(painter->enabled());
    EXPECT_FALSE(colliders->activeSelf());
    EXPECT_EQ(plays("pickup"), 1u);
    EXPECT_EQ(haptics(HapticKind::LightImpact), 1);
    rt.runFor(0.1f); // the lift began in the release frame: about 0.12 s of 0.25 s
    EXPECT_NEAR(body->localPosition().y, 0.47f, 0.08f);
    rt.runFor(0.2f);
    EXPECT_NEAR(body->localPosition().y, liftedBody.y, 1e-5f);
    EXPECT_NEAR(body->localEulerAngles().z, 20.f, 1e-3f);

    rt.press(centre());
    rt.runFor(0.3f);
    ASSERT_NEAR(body->localPosition().y, 0.f, 1e-5f);
    rt.release();
    rt.step();
    rt.runFor(0.05f);
    const float midway = body->localPosition().y;
    EXPECT_GT(midway, 0.05f);
    EXPECT_LT(midway, 0.95f);
    rt.press(centre());
    rt.step();
    EXPECT_TRUE(painter->enabled());
    rt.runFor(0.1f);
    EXPECT_LT(body->localPosition().y, midway) << "back down from where the lift had got to";
    EXPECT_GT(body->localPosition().y, 0.f);
    rt.runFor(0.2f);
    EXPECT_NEAR(body->localPosition().y, 0.f, 1e-5f);
}

struct ReleaseCase {
    float frameSeconds;
    int fixedSteps; // in the frame of the release
};

class ReleaseRule : public IronControl, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(ReleaseRule, ReleaseLiftsTheIronOnceWhateverTheFixedStepsOfItsFrame) {
    rt.setFrameSeconds(GetParam().frameSeconds);
    play();
    int guard = 0;
    while (fixedStepsNextFrame() != GetParam().fixedSteps && guard++ < 20) rt.step();
    ASSERT_EQ(fixedStepsNextFrame(), GetParam().fixedSteps);
    const int before = probe->steps;
    const int lightBefore = haptics(HapticKind::LightImpact);
    rt.release();
    rt.step();
    ASSERT_EQ(probe->steps - before, GetParam().fixedSteps);
    EXPECT_FALSE(painter->enabled());
    EXPECT_FALSE(colliders->activeSelf());
    EXPECT_TRUE(std::isnan(gm->lastTouchX));
    EXPECT_EQ(plays("pickup"), 1u);
    EXPECT_EQ(haptics(HapticKind::LightImpact) - lightBefore, 1);
    rt.runFor(0.3f);
    EXPECT_NEAR(body->localPosition().y, liftedBody.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Frames, ReleaseRule,
                         ::testing::Values(ReleaseCase{1.f / 60.f, 0}, ReleaseCase{1.f / 60.f, 1},
                                           ReleaseCase{1.f / 30.f, 2}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
                             return std::to_string(info.param.fixedSteps) + "FixedSteps";
                         });

TEST_F(IronControl, DuringAGarmentChangePressDragAndReleaseChangeNothing) {
    play();
    gm->pendingTransition = true;
    const Vec3 at = ironAt();
    const Quat facing = iron->transform().rotation();
    const int medium = haptics(HapticKind::MediumImpact);
    const int light = haptics(HapticKind::LightImpact);
    for (int i = 0; i < 10; ++i) {
        rt.moveTo(rt.pointerPosition() + Vec2(10.f, 10.f));
        rt.step();
    }
    rt.release();
    rt.step(2);
    rt.press(centre());
    rt.step(2);
    EXPECT_EQ(ironAt(), at);
    EXPECT_EQ(iron->transform().rotation(), facing);
    EXPECT_TRUE(painter->enabled()) << "left as the change found it";
    EXPECT_EQ(haptics(HapticKind::MediumImpact), medium);
    EXPECT_EQ(haptics(HapticKind::LightImpact), light);
    EXPECT_EQ(plays("pickup"), 0u);
}

TEST_F(IronControl, ThePointerListenerReportsPressAndRelease) {
    ScopedLogCapture capture(engine.log());
    startLevel(1);
    rt.tap(centre());
    rt.step();
    std::vector<std::string> lines;
    for (const auto& line : capture.lines())
        if (line.text == "PointerDown" || line.text == "PointerUp") lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"PointerDown", "PointerUp"}));
    EXPECT_FALSE(game::PointerListener::_pressed(engine));
}

} // namespace
} // namespace playtest
