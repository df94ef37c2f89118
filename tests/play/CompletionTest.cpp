// Level completion: the closet, one folding tap per clip at 5 coins, the throw, and the stored
// progress, theme and falling share that levelComplete leaves behind.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlayFixture.h"

namespace playtest {
namespace {

using game::keys::bgColors;
using game::keys::coins;
using game::keys::currentLevel;
using game::keys::percentage;

// Takes a level from its start, through the ironing, to the open closet, so that a test can begin
// at the tap it is about. The helpers wait on gm's own flags with a time limit rather than running
// for a fixed time, and each builds on the one before: openCloset irons everything first, then
// waits for isClosetShown. Both return void because a failing ASSERT leaves its function with a
// bare return.
struct Completion : PlayFixture {
    /// Irons every garment of `level` (coverage set directly) and waits for the closet to open.
    void ironEverything(int level) {
        startLevel(level);
        firstTouch();
        rt.release();
        rt.runFor(1.6f);
        // Read after startLevel, once the level being played is set: one garment in one-shirt
        // mode, otherwise three.
        const int garments = gm->isOneShirtMode ? 1 : 3;
        for (int g = 0; g < garments; ++g) {
            cover(64.f);
            if (g + 1 < garments) {
                // The change of garment has to be seen starting before its end is awaited. With
                // the second wait alone, the flag would still be false from before, the wait would
                // pass at once, and the next cover would come too early.
                ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
                ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
            } else {
                // The last garment has no successor to bring in, so the sign to wait for is the
                // start of the level's completion instead of a transition.
                ASSERT_TRUE(rt.runUntil([&] { return gm->isDoingPreLevelComplete; }, 2.f));
            }
        }
    }
    void openCloset(int level) {
        ironEverything(level);
        ASSERT_TRUE(rt.runUntil([&] { return gm->isClosetShown; }, 5.f));
    }
    // Reads the stored value, not the text on the screen; a key never written counts as no coins.
    int storedCoins() { return store.getInt(coins, 0); }
    // The index is the garment's own number, as in clothes, not its place in the level: level 4
    // folds copies 5, 16 and 9 in turn.
    Animation& copyOf(int garment) { return *closetCopies->animatableClothing[static_cast<std::size_t>(garment)]; }
};

TEST_F(Completion, TheCameraMovesToTheClosetWhichIgnoresTapsUntilItHasScaledIn) {
    ironEverything(1);
    // Time runs from the moment isDoingPreLevelComplete was seen, so 2.4 s lands just short of the
    // camera's 2.5 s wait.
    rt.runFor(2.4f);
    EXPECT_FALSE(gm->closetOBJ->activeSelf()) << "the camera waits 2.5 s";
    ASSERT_TRUE(rt.runUntil([&] { return gm->closetOBJ->activeSelf(); }, 2.f));
    EXPECT_FLOAT_EQ(camera->transform().position().x, -39.15f);
    EXPECT_TRUE(copyOf(0).object().activeSelf());
    EXPECT_TRUE(gm->pointLightFold->activeSelf());
    auto* skin = copyOf(0).object().getComponentInChildren<SkinnedMeshRenderer>();
    EXPECT_EQ(skin->drawnMaterial(), clothes[0]->object().getComponent<MeshRenderer>()->drawnMaterial())
        << "the folded copy shows the ironed garment's colour and paint";
    // The closet is active by now but isClosetShown is still false. A tap in this gap must neither
    // pay nor start a clip.
    rt.tap(centre());
    rt.step();
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_FALSE(copyOf(0).isPlaying());
    ASSERT_TRUE(rt.runUntil([&] { return gm->isClosetShown; }, 1.f));
    EXPECT_TRUE(gm->taptapUI->activeSelf());
    EXPECT_TRUE(gm->sparklesPS->isPlaying());
}

TEST_F(Completion, AOneGarmentLevelFoldsInThreeTapsAndThrowsOnTheFourth) {
    openCloset(1);
    // Ironing may already have counted some success haptics, so the check below compares with this
    // starting count instead of with zero.
    const int success = haptics(HapticKind::Success);
    // Tap n plays the clip named n and pays 5 at once, so the store reads 5, 10, 15. The score
    // text must agree after each tap.
    for (int tap = 1; tap <= 3; ++tap) {
        rt.tap(centre());
        rt.step();
        EXPECT_TRUE(copyOf(0).isPlaying(std::to_string(tap))) << "tap " << tap;
        EXPECT_EQ(storedCoins(), 5 * tap);
        EXPECT_EQ(ui->scoreText->string, std::to_string(5 * tap));
        EXPECT_EQ(plays("fold"), static_cast<std::size_t>(tap));
        EXPECT_FALSE(gm->levelIsComplete);
    }
    // With all three clips used, this tap throws the garment. It pays nothing, so the coins stay
    // at 15, and because this is the only garment it also completes the level within the same
    // step.
    rt.tap(centre());
    rt.step();
    EXPECT_EQ(storedCoins(), 15);
    EXPECT_TRUE(gm->levelIsComplete);
    EXPECT_TRUE(gm->finishedShirtSequence);
    EXPECT_FALSE(gm->taptapUI->activeSelf());
    EXPECT_EQ(plays("win"), 1u);
    EXPECT_EQ(haptics(HapticKind::Success) - success, 2) << "levelComplete and the thrown garment";
    EXPECT_EQ(copyOf(0).transform().parent(), nullptr);
    EXPECT_EQ(store.getInt(currentLevel, 0), 2);
    rt.runFor(1.1f);
    // The first garment thrown flies to target 0. The copy has no parent any more, so both
    // positions are compared in world space once the flight has had 1.1 s to finish.
    EXPECT_NEAR(glm::length(copyOf(0).transform().position() - closetCopies->shootClothesTargets[0]->position()), 0.f,
                1e-3f);

    for (int tap = 0; tap < 3; ++tap) {
        rt.tap(centre());
        rt.step();
    }
    EXPECT_EQ(storedCoins(), 15) << "taps after the last throw do nothing";
    EXPECT_EQ(store.getInt(currentLevel, 0), 2);
}

TEST_F(Completion, TapToFoldShowsOnlyWhileTheGarmentInTheClosetHasFoldsLeft) {
    Text* label = nullptr;
    Image* arrow = nullptr;
    {
        Scene::Build build(scene);
        label = &scene.createObject("TapText", &gm->taptapUI->transform()).addComponent<Text>();
        // The throw's cue: shown instead of the label while the next tap puts the garment away.
        auto& cue = scene.createObject("ThrowCue", &gm->taptapUI->transform());
        cue.addComponent<Text>();
        arrow = &scene.createObject("Arrow", &cue.transform()).addComponent<Image>();
        arrow->transform().setLocalPosition({0.f, -300.f, 0.f});
        cue.setActive(false);
        gm->throwCueUI = &cue;
        gm->throwCueArrow = &arrow->transform();
    }
    openCloset(4); // garments 5, 16, 9, three clips each
    // After each tap: fold, fold, last fold (the next tap throws), throw (the next garment is
    // to come), bring in, fold, fold, last fold, throw, ...
    const bool shown[] = {true, true, false, true, true, true, true, false, true, true, true, true, false};
    // The table covers 13 of the level's 14 taps: four for the first garment (three folds and a
    // throw) and five for each later one, which must first be brought in. The 14th is made after
    // the loop, because it hides the whole of taptapUI.
    for (std::size_t tap = 0; tap < std::size(shown); ++tap) {
        rt.tap(centre());
        rt.step();
        EXPECT_EQ(label->object().activeSelf(), shown[tap]) << "after tap " << tap + 1;
        EXPECT_EQ(gm->throwCueUI->activeSelf(), !shown[tap]) << "after tap " << tap + 1;
        // The rest is checked only while the cue shows, after taps 3, 8 and 13, when the next tap
        // throws.
        if (shown[tap]) continue;
        // The arrow (drawn pointing up) points at where this garment will land.
        const int slot = closetCopies->myAnimCounter;
        // The target is a place in the scene and the arrow is drawn on the screen, so the target
        // is projected first and the two are then compared in screen coordinates.
        const Vec3 target = camera->worldToScreenPoint(closetCopies->shootClothesTargets[slot]->position());
        const Vec2 towards = glm::normalize(Vec2(target.x, target.y) - arrow->screenRect().center());
        const Vec3 up = arrow->transform().rotation() * Vec3(0.f, 1.f, 0.f);
        // Both vectors have length one, so the dot product is the cosine of the angle between
        // them: 0.99 allows about 8 degrees.
        EXPECT_GT(glm::dot(glm::normalize(Vec2(up.x, up.y)), towards), 0.99f) << "after tap " << tap + 1;
    }
    rt.tap(centre()); // the last throw
    rt.step();
    EXPECT_TRUE(gm->levelIsComplete);
    EXPECT_FALSE(gm->taptapUI->activeSelf());
}

TEST_F(Completion, LaterGarmentsFirstShowThenFoldThenGo) {
    openCloset(4); // garments 5, 16, 9, three clips each
    // One step per tap, so that each tap is handled before the next is made.
    auto tapOnce = [&] {
        rt.tap(centre());
        rt.step();
    };
    // Three folds pay 15 and the fourth tap throws for free. The index moves on to the second
    // garment at once, but its copy stays hidden until another tap.
    for (int tap = 0; tap < 4; ++tap) tapOnce();
    EXPECT_EQ(storedCoins(), 15);
    EXPECT_EQ(gm->currentClothingClickIndex, 1);
    EXPECT_EQ(plays("folded"), 1u);
    EXPECT_FALSE(copyOf(16).object().activeSelf());

    // Bringing a garment in pays like a fold although no clip plays: 15 becomes 20.
    tapOnce(); // shows the second garment, no clip
    EXPECT_TRUE(copyOf(16).object().activeSelf());
    EXPECT_FALSE(copyOf(16).isPlaying());
    EXPECT_EQ(copyOf(16).object().getComponentInChildren<SkinnedMeshRenderer>()->drawnMaterial(),
              clothes[16]->object().getComponent<MeshRenderer>()->drawnMaterial());
    EXPECT_EQ(storedCoins(), 20);
    tapOnce();
    EXPECT_TRUE(copyOf(16).isPlaying("1"));
    // The tap before made it 25, clips 2 and 3 make it 35, and the throw adds nothing.
    for (int tap = 0; tap < 3; ++tap) tapOnce(); // clips 2 and 3, then the throw
    EXPECT_EQ(gm->currentClothingClickIndex, 2);
    EXPECT_EQ(storedCoins(), 35);
    EXPECT_FALSE(gm->levelIsComplete);

    // Bring in, three folds, throw: four paid taps take 35 to 55. The final throw plays "win"
    // where the earlier two played "folded", hence two of one and one of the other.
    for (int tap = 0; tap < 5; ++tap) tapOnce();
    EXPECT_TRUE(gm->levelIsComplete);
    EXPECT_EQ(storedCoins(), 55) << "4 paid taps, then 4 + 4 for the later garments";
    EXPECT_EQ(plays("folded"), 2u);
    EXPECT_EQ(plays("win"), 1u);
    EXPECT_EQ(closetCopies->myAnimCounter, 3);
}

// One starting share and the inclusive range it may land in after one completion. With stored
// false nothing is written beforehand, and before only records the value the range is worked out
// from.
struct ShareCase {
    const char* name;
    bool stored;
    float before;
    float lowest;
    float highest;
};

class FallingShare : public PlayFixture, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(FallingShare, TheShareFallsByTheStepItsSizeAsks) {
    const ShareCase& c = GetParam();
    if (c.stored) store.setFloat(percentage, c.before);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        engine.random().seed(seed);
        if (c.stored) store.setFloat(percentage, c.before);
        // levelComplete does nothing while this flag is set, so it is cleared before every call.
        // The share is put back too, so that each seed measures a single step from the same start.
        gm->levelIsComplete = false;
        gm->levelComplete();
        // The default of -1 lies below every range, so a share that was never written fails the
        // check.
        const float after = store.getFloat(percentage, -1.f);
        EXPECT_GE(after, c.lowest) << c.name << " seed " << seed;
        EXPECT_LE(after, c.highest) << c.name << " seed " << seed;
        // The first call has stored a share, so a second pass would no longer test the missing
        // key.
        if (!c.stored) break; // absent only once
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shares, FallingShare,
    ::testing::Values(ShareCase{"Absent", false, 99.9f, 99.9f - 1.9f - 1e-4f, 99.9f - 0.1f + 1e-4f},
                      ShareCase{"AboveTen", true, 10.5f, 10.5f - 1.9f - 1e-4f, 10.5f - 0.1f + 1e-4f},
                      ShareCase{"ExactlyTen", true, 10.f, 10.f - 0.1f - 1e-4f, 10.f - 0.01f + 1e-4f},
                      ShareCase{"FallsBelowOne", true, 1.f, 0.1f, 1.f},
                      ShareCase{"AlreadyBelowOne", true, 0.5f, 0.1f, 1.f}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.name); });

TEST_F(PlayFixture, TheShareStepsAreDrawnAcrossTheirWholeRange) {
    // Catches a fixed step in place of a draw: over many completions both ends are approached.
    float smallest = 10.f, largest = 0.f;
    // Each pass starts again from 50, well above ten, so every fall is one large step of 0.1 to
    // 1.9. If the draw is even, about one in eighteen falls within 0.1 of either end, and 200
    // draws are very unlikely to miss one.
    for (int i = 0; i < 200; ++i) {
        store.setFloat(percentage, 50.f);
        gm->levelIsComplete = false;
        gm->levelComplete();
        const float fall = 50.f - store.getFloat(percentage, 0.f);
        smallest = std::min(smallest, fall);
        largest = std::max(largest, fall);
    }
    EXPECT_LT(smallest, 0.2f);
    EXPECT_GT(largest, 1.8f);
}

TEST_F(PlayFixture, AShareThatWouldFallBelowOneIsRedrawnAboveTheFloor) {
    // Stored far below one, the small step alone would leave it at or below 0.04: only the redraw
    // brings it back between 0.1 and 1.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        engine.random().seed(seed);
        store.setFloat(percentage, 0.05f);
        gm->levelIsComplete = false;
        gm->levelComplete();
        const float after = store.getFloat(percentage, -1.f);
        EXPECT_GE(after, 0.1f) << "seed " << seed;
        EXPECT_LE(after, 1.f) << "seed " << seed;
    }
}

TEST_F(PlayFixture, LevelCompleteStoresTheNextLevelAndThemeOnceAndLogsTheEvent) {
    engine.services().adverts().initialize();
    store.setInt(currentLevel, 9);
    store.setInt(bgColors, 3); // the last of four themes
    rt.step();
    rt.step();
    gm->levelComplete();
    EXPECT_EQ(store.getInt(currentLevel, 0), 10);
    EXPECT_EQ(store.getInt(bgColors, -1), 0);
    EXPECT_TRUE(gm->isGameWon);
    EXPECT_TRUE(ui->levelCompleteUI->activeSelf());
    EXPECT_EQ(ui->levelCompleteText->string, "LEVEL 9") << "the screen reads the level before it is raised";
    // The quaternion takes w first, so this is the identity: the control point must be back to no
    // rotation.
    EXPECT_NEAR(angleBetween(gm->ControlPoint->rotation(), Quat(1.f, 0.f, 0.f, 0.f)), 0.f, 1e-3f);
    EXPECT_FALSE(iron->isStarted);
    EXPECT_EQ(engine.services().adverts().interstitialShownCount(), 1);
    EXPECT_EQ(haptics(HapticKind::Success), 1);

    // Here levelIsComplete is left set on purpose, so the repeated call must change nothing.
    gm->levelComplete();
    EXPECT_EQ(store.getInt(currentLevel, 0), 10) << "a second call does nothing";
    EXPECT_EQ(engine.services().adverts().interstitialShownCount(), 1);

    // The file is read after both calls, so the checks also show whether the repeated call logged
    // anything. The event carries the raised level, 10, not the 9 just finished.
    std::ifstream analytics(engine.services().social().analyticsPath());
    std::stringstream lines;
    lines << analytics.rdbuf();
    const std::string text = lines.str();
    EXPECT_NE(text.find("\"event\":\"fb_mobile_level_achieved\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"valueToSum\":10"), std::string::npos) << text;
    EXPECT_NE(text.find("\"CurrentLevel\":10"), std::string::npos) << text;
    // The outer search starts one character past the first match, so finding nothing means the
    // event was logged exactly once.
    EXPECT_EQ(text.find("fb_mobile_level_achieved", text.find("fb_mobile_level_achieved") + 1), std::string::npos);
}

TEST_F(PlayFixture, TheThemeAdvancesAndWrapsByTheGoodBallColours) {
    struct Case {
        std::size_t themes;
        int stored;
        int next;
    };
    // An ordinary advance, the wrap after the last theme, a single theme that follows itself, and
    // a stored number beyond the themes there are, which comes back to 0.
    for (Case c : {Case{4, 1, 2}, Case{4, 3, 0}, Case{1, 0, 0}, Case{4, 7, 0}}) {
        // Only the number of colours matters here, since it sets how many themes there are.
        gm->goodBallColors.assign(c.themes, Color::white());
        store.setInt(bgColors, c.stored);
        gm->levelIsComplete = false;
        gm->levelComplete();
        EXPECT_EQ(store.getInt(bgColors, -1), c.next) << c.themes << " themes, stored " << c.stored;
    }
}

} // namespace
} // namespace playtest

namespace playtest {
namespace {

TEST_F(PlayFixture, ACompletedLevelKeepsTheBestRunScoreOnly) {
    struct Case {
        int storedBest, runScore, after;
    };
    // A first score, a lower one that must not replace the best, and an equal one.
    for (Case c : {Case{0, 42, 42}, Case{50, 42, 50}, Case{42, 42, 42}}) {
        store.setInt(game::keys::highScore, c.storedBest);
        gm->score = c.runScore;
        gm->levelIsComplete = false;
        gm->levelComplete();
        EXPECT_EQ(store.getInt(game::keys::highScore, -1), c.after) << c.storedBest << " then " << c.runScore;
    }
}

} // namespace
} // namespace playtest
