// Ironing progress: coverage polled into the bar, the points, gems and haptic ticks along the way,
// the garment change with the iron parked and returned, and the end of the last garment.

#include "PlayFixture.h"

namespace playtest {
namespace {

// Holds the steps the tests below share. They write the mask directly, which gives exact coverage
// only while the painter is off; a lowered iron would add paint of its own.
struct Progress : PlayFixture {
    /// Level `level` started, first touch made and released: the iron is lifted and paints nothing,
    /// so the tests set the coverage themselves.
    void playWithoutPainting(int level) {
        // Runs the starts, so a test that changes garment fields has to do so before calling this
        // helper.
        startLevel(level);
        firstTouch();
        rt.release();
        rt.runFor(1.6f); // the first garment has scaled in
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_TRUE(gm->isGameStarted);
        ASSERT_FALSE(painter->enabled());
    }
    /// Coverage set, then long enough for a poll and the progress step after it.
    void coverAndPoll(float percent) {
        cover(percent);
        rt.runFor(1.6f);
    }
    // Follows the current index, so once a garment is finished this reads the next garment's bar,
    // not the full one.
    float bar() { return row->getProgressBarValue(gm->currentClothingIndex); }
    std::vector<SceneObject*> floatingTexts() {
        std::vector<SceneObject*> out;
        // Active texts are found as children of the pool and returned in child order; the points
        // test takes the last as the latest.
        for (Transform* kid : pool->transform().children())
            if (kid->object().activeSelf()) out.push_back(&kid->object());
        return out;
    }
};

// One row of the threshold table. The expected bar is coverage divided by percentForCompletion, so
// 32.5 of 65 gives 0.5, until the garment counts as done and the bar jumps to 1.
struct BarCase {
    float percentForCompletion;
    float coverage;
    float bar;
    bool done;
};

class BarThresholds : public Progress, public ::testing::WithParamInterface<BarCase> {};

// Level 1 has a single garment, so finishing it also begins the level's completion and lights mark
// 3. The completion share is set before the level starts.
TEST_P(BarThresholds, CoverageOverTheCompletionShareFillsTheBar) {
    const BarCase& c = GetParam();
    clothes[0]->percentageForCompletion = c.percentForCompletion;
    playWithoutPainting(1);
    coverAndPoll(c.coverage);
    EXPECT_NEAR(bar(), c.bar, 1e-4f);
    EXPECT_EQ(row->checkMarkIMGS[3]->object().activeSelf(), c.done);
    EXPECT_EQ(gm->isDoingPreLevelComplete, c.done);
    // Compared only for an unfinished garment; the garment change test expects this value to be
    // back at 0 after a finish.
    if (!c.done) {
        EXPECT_NEAR(gm->percentageColorValue, c.coverage, 1e-3f);
    }
}

// The rows close in on the finishing point from both sides: 63 / 65 = 0.969 is not done, while
// 63.1 / 65 = 0.971 and 48.6 / 50 = 0.972 are. The limit is thus a share of the bar, not a fixed
// coverage.
INSTANTIATE_TEST_SUITE_P(Shares, BarThresholds,
                         ::testing::Values(BarCase{65.f, 32.5f, 0.5f, false}, BarCase{65.f, 63.f, 63.f / 65.f, false},
                                           BarCase{65.f, 63.1f, 1.f, true}, BarCase{50.f, 32.5f, 0.65f, false},
                                           BarCase{50.f, 48.6f, 1.f, true}));

TEST_F(Progress, TheLabelShowsTheRawCoverageAndAStillCoverageChangesNothing) {
    playWithoutPainting(1);
    coverAndPoll(32.5f);
    EXPECT_EQ(gm->testTextPercentage->string, "32.5%");
    // Taken after the first touch, which already produced one medium impact.
    const int medium = haptics(HapticKind::MediumImpact);
    const float before = bar();
    rt.runFor(3.1f); // two more polls of the same coverage
    EXPECT_EQ(bar(), before);
    EXPECT_EQ(haptics(HapticKind::MediumImpact), medium);
    EXPECT_EQ(gm->score, 0);
}

// The expected scores fit a tenth counted from the last paid bar, seen one poll late. The jump to
// 0.35 pays at 0.40. Counting on from 0.35, bars 0.40 and 0.446 are 0.05 and 0.096 ahead and pay
// nothing; 0.462 is 0.112 ahead and pays at 0.508.
TEST_F(Progress, PointsAnswerThePreviousRiseOncePerTenthOfTheBar) {
    playWithoutPainting(7);
    // Bar values 0.05, 0.35, 0.40, 0.446, 0.462, 0.508 (completion share 65).
    struct Step {
        float coverage;
        int score;
    };
    const Step steps[] = {{3.25f, 0}, {22.75f, 0}, {26.f, 7}, {29.f, 7}, {30.f, 7}, {33.f, 14}};
    for (const Step& s : steps) {
        coverAndPoll(s.coverage);
        EXPECT_EQ(gm->score, s.score) << "coverage " << s.coverage;
    }
    EXPECT_EQ(haptics(HapticKind::MediumImpact), 1 + 2) << "the first touch, then one per award";

    auto texts = floatingTexts();
    ASSERT_FALSE(texts.empty());
    SceneObject* latest = texts.back();
    EXPECT_EQ(latest->getComponent<Text>()->string, "+7");
    EXPECT_EQ(latest->getComponent<Text>()->color.r, gm->plusOneColor.r);
    EXPECT_FLOAT_EQ(latest->transform().localScale().x, 1.5f * gm->initialTextScale.x);
    EXPECT_NEAR(latest->transform().position().x, ironStart.x, 1e-4f);
    EXPECT_GE(latest->transform().position().y, ironStart.y + 2.f);
    // The score label counts up to the run score.
    rt.runFor(0.5f);
    EXPECT_EQ(ui->myScoreText->string, "14");
}

TEST_F(Progress, TenPointsAtOnceCountUpOneByOneWithinAboutTenFrames) {
    playWithoutPainting(1);
    rt.runFor(0.1f);
    gm->scoredAPoint(10, Vec3(0.f), Color::white());
    std::vector<std::string> shown;
    // The cap of 14 frames makes a stalled counter fail the check below instead of looping
    // forever.
    for (int i = 0; i < 14 && ui->myScoreText->string != "10"; ++i) {
        rt.step();
        shown.push_back(ui->myScoreText->string);
    }
    EXPECT_EQ(ui->myScoreText->string, "10");
    EXPECT_GE(shown.size(), 9u) << "never more than one a frame";
    // The label may still be empty in the first frames, and std::stoi throws on an empty string,
    // so empty counts as 0.
    auto number = [](const std::string& text) { return text.empty() ? 0 : std::stoi(text); };
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(number(shown[i]) - number(shown[i - 1]), 1);
}

struct GemCase {
    int level;
    bool gemLevel;
};

class GemReveals : public Progress, public ::testing::WithParamInterface<GemCase> {};

TEST_P(GemReveals, GemsComeWithRisesOfMoreThanAFifthBelowTheEnd) {
    playWithoutPainting(GetParam().level);
    struct Step {
        float coverage;
        bool reveal;
    };
    // Bars 0.3, 0.5, 0.6, 0.85, 0.9: the reveals answer the rise before them.
    const Step steps[] = {{19.5f, false}, {32.5f, true}, {39.f, false}, {55.25f, true}, {58.5f, false}};
    for (const Step& s : steps) {
        // Hiding the gems and presetting the counter before each step keeps an earlier reveal from
        // being counted again.
        for (auto* gem : gems->gemObjects) gem->setActive(false);
        sounds->gemCounter = 1.1f;
        coverAndPoll(s.coverage);
        const int shown = activeCount(gems->gemObjects);
        if (s.reveal && GetParam().gemLevel) {
            EXPECT_GE(shown, 5) << s.coverage;
            EXPECT_LE(shown, 9) << s.coverage;
            EXPECT_FLOAT_EQ(sounds->gemCounter, 0.95f);
        } else {
            EXPECT_EQ(shown, 0) << s.coverage;
            EXPECT_FLOAT_EQ(sounds->gemCounter, 1.1f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GemReveals, ::testing::Values(GemCase{5, true}, GemCase{9, true}, GemCase{6, false}),
                         [](const ::testing::TestParamInfo<GemCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// Expected ticks are totals. From 0.02 to 0.025 is under a hundredth, so the count stays at 1, and
// 0.04 adds one. The leap to 0.3 adds a single tick, so a frame does not catch up on the
// hundredths it skipped.
TEST_F(Progress, TheFingerDownTicksOncePerHundredthTheBarRises) {
    startLevel(1);
    firstTouch();
    rt.runFor(1.6f);
    painter->setEnabled(false); // the ticks follow the bar alone here
    const int before = haptics(HapticKind::LightImpact);
    struct Step {
        float bar;
        int ticks;
    };
    for (Step s : {Step{0.005f, 0}, Step{0.02f, 1}, Step{0.025f, 1}, Step{0.04f, 2}, Step{0.3f, 3}}) {
        row->setProgressBarValue(0, s.bar);
        rt.step();
        EXPECT_EQ(haptics(HapticKind::LightImpact) - before, s.ticks) << s.bar;
    }
}

TEST_F(Progress, TheTicksStartAgainFromAnEmptyBarOnTheNextGarment) {
    playWithoutPainting(4);
    rt.press(centre()); // held through the first garment, so its ticks follow its bar up
    rt.step();
    painter->setEnabled(false);
    coverAndPoll(30.f);
    coverAndPoll(64.f);
    ASSERT_EQ(gm->currentClothingIndex, 1);
    rt.release();
    ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
    rt.press(centre());
    rt.step();
    painter->setEnabled(false);
    const int before = haptics(HapticKind::LightImpact);
    // A rise from 0 to 0.3 must tick. Measured against the first garment's full bar it would look
    // like a fall and stay silent.
    row->setProgressBarValue(1, 0.3f);
    rt.step();
    EXPECT_EQ(haptics(HapticKind::LightImpact) - before, 1) << "the first garment's full bar is forgotten";
}

// The same held finger is checked on both sides of the end of scaling: no paint after 1.2 s, some
// after 1.7 s. The upper bound of 0.05 equals 50 of the 1000 texels.
TEST_F(Progress, AGarmentScalingInTakesNoPaint) {
    startLevel(1);
    firstTouch(); // held still on the garment
    rt.runFor(1.2f);
    EXPECT_EQ(ironing().mask().paintedClothTexels(), 0);
    rt.runFor(0.5f);
    EXPECT_GT(ironing().mask().paintedClothTexels(), 0);
    EXPECT_LT(counter->coveredRatio(), 0.05f) << "one dab of the brush, not the whole garment";
}

TEST_F(Progress, AFinishedGarmentParksTheIronSlidesTheNextInAndReturnsTheIron) {
    playWithoutPainting(4); // garments 5, 16, 9
    // Noted beforehand because the iron may already have been set down once, at the first touch.
    const std::size_t drops = plays("drop");
    coverAndPoll(64.f);
    // Within the poll window the change began; look at it from its own start.
    EXPECT_EQ(gm->currentClothingIndex, 1);
    EXPECT_TRUE(gm->pendingTransition);
    EXPECT_TRUE(row->checkMarkIMGS[0]->object().activeSelf());
    EXPECT_FALSE(clothes[5]->object().activeSelf());
    EXPECT_TRUE(clothes[16]->object().activeSelf());
    EXPECT_EQ(counter->target(), clothes[16]->object().getComponent<PaintableTexture>());
    EXPECT_EQ(plays("ironed"), 1u);
    EXPECT_EQ(gm->percentageColorValue, 0.f);
    EXPECT_EQ(gm->deltaProgessBar, 0.f);
    EXPECT_FLOAT_EQ(bar(), 0.f) << "the next garment's bar";

    // The 6 s are a limit, not a delay; if the transition never ends, runUntil reports false and
    // the test stops here.
    ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
    EXPECT_NEAR(clothes[16]->transform().localPosition().z, 0.f, 1e-4f);
    EXPECT_NEAR(iron->transform().position().x, ironStart.x, 1e-3f);
    EXPECT_NEAR(iron->transform().position().z, ironStart.z, 1e-3f);
    EXPECT_NEAR(angleBetween(iron->transform().rotation(), Quat(1.f, 0.f, 0.f, 0.f)), 0.f, 0.1f);
    EXPECT_EQ(plays("drop") - drops, 2u) << "once per return tween";
    EXPECT_TRUE(painter->enabled()) << "the returned iron stands lowered and painting, finger up or not";
    EXPECT_TRUE(colliders->activeSelf()) << "and an obstacle can hit it";
}

TEST_F(Progress, TheGarmentChangeRunsOnItsOwnClock) {
    playWithoutPainting(4);
    // Uses cover alone, because coverAndPoll would run on past the start of the change by an
    // unknown time. Stopping on the frame where it begins lets the later waits add up to exact
    // offsets: 0.9, 1.6, 3.1 and 4.1 s.
    cover(64.f);
    // Step until the change begins, then follow it.
    ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
    Transform& next = clothes[16]->transform();
    EXPECT_FLOAT_EQ(next.localPosition().z, -22.53f) << "stands back from the moment the change begins";
    rt.runFor(0.9f);
    EXPECT_FLOAT_EQ(next.localPosition().z, -22.53f) << "the slide waits 1 s";
    rt.runFor(0.7f); // 1.6 s in: the iron is parked
    EXPECT_NEAR(iron->transform().position().x, parkPoint->position().x, 1e-3f);
    EXPECT_NEAR(angleBetween(iron->transform().rotation(), parkPoint->rotation()), 0.f, 0.1f);
    EXPECT_GT(next.localPosition().z, -22.53f);
    EXPECT_LT(next.localPosition().z, 0.f);
    rt.runFor(1.5f); // 3.1 s: slid in, the iron on its way back
    EXPECT_NEAR(next.localPosition().z, 0.f, 1e-4f);
    EXPECT_TRUE(gm->pendingTransition);
    rt.runFor(1.f); // 4.1 s
    EXPECT_FALSE(gm->pendingTransition);
    EXPECT_NEAR(iron->transform().position().x, ironStart.x, 1e-3f);
}

// The finger-up case above also ends with a painting iron, so what this test adds is the end: the
// held finger still counts, and letting go lifts the iron.
TEST_F(Progress, HoldingTheFingerThroughTheChangeLeavesTheReturnedIronPainting) {
    playWithoutPainting(4);
    rt.press(centre());
    rt.step();
    painter->setEnabled(false); // keep the test's coverage; the change must switch it back on
    cover(64.f);
    ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
    ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
    EXPECT_TRUE(painter->enabled());
    EXPECT_TRUE(colliders->activeSelf());
    rt.release();
    rt.step();
    EXPECT_FALSE(painter->enabled()) << "the next release lifts it";
}

TEST_F(Progress, TheLastGarmentLiftsTheIronAndBeginsTheCompletion) {
    playWithoutPainting(4);
    // Finishes garments 0 and 1 and waits out both changes, since the third can only be ironed
    // once the iron has returned.
    for (int garment = 0; garment < 2; ++garment) {
        coverAndPoll(64.f);
        ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
    }
    EXPECT_EQ(gm->currentClothingIndex, 2);
    rt.press(centre());
    rt.step();
    ASSERT_TRUE(painter->enabled());
    // Switched off so that the brush adds nothing to the coverage set below. The baselines that
    // follow are taken here to leave out the sounds and haptics of the first two garments.
    painter->setEnabled(false);
    const int success = haptics(HapticKind::Success);
    const std::size_t pickups = plays("pickup");
    cover(64.f);
    ASSERT_TRUE(rt.runUntil([&] { return gm->isDoingPreLevelComplete; }, 2.f));
    EXPECT_TRUE(gm->pendingTransition);
    EXPECT_EQ(plays("pickup") - pickups, 1u);
    EXPECT_FALSE(ui->positiveMessageText->object().activeSelf());
    EXPECT_TRUE(row->checkMarkIMGS[2]->object().activeSelf());
    EXPECT_EQ(haptics(HapticKind::Success) - success, 2) << "the praise pop-up and the last garment";
    EXPECT_TRUE(gm->firstConfetti->isPlaying());
    // By 0.55 s the progress row has shrunk to nothing.
    rt.runFor(0.55f);
    EXPECT_NEAR(row->transform().localScale().x, 0.f, 1e-5f);
    // The release during the completion leaves the iron as the lift put it.
    rt.release();
    rt.step();
    EXPECT_EQ(plays("pickup") - pickups, 1u);
}

} // namespace
} // namespace playtest
