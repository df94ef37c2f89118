// The whole game through the autoplay: boot, title, ironing, garment changes, the closet and its
// folding taps, the level-complete screen and its play button, across two launches that reach a
// three-garment level (4) and a gem level (5); then the stored state a player would keep.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "AutoplayDriver.h"
#include "GameContent.h"
#include "HeadlessAutoplay.h"
#include "board/GemSpawnerContainer.h"
#include "boot/StoredKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"
#include "ui/ProgressGroupManager.h"

namespace {

using namespace autoplaytest;

struct LaunchResult {
    std::vector<launcher::AutoplayLevel> levels;
    int gemsShownOnGemLevel = -1;
    std::string failure;
    /// Plays of a few clips of the sound manager, by clip.
    std::size_t music = 0, folds = 0, wins = 0, pickups = 0;
};

/// One launch of the game that autoplays `levels` levels, then leaves (a save point).
LaunchResult launch(const std::filesystem::path& folder, std::uint32_t seed, int levels) {
    LaunchResult result;
    platform::HeadlessRuntime rt{settingsIn(folder, seed)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), levels);
    while (!driver.finished()) {
        driver.beforeFrame();
        rt.step();
        game::GameManager* gm = driver.gameManager();
        if (gm && gm->CurrentLevel == 5 && gm->isGameStarted && result.gemsShownOnGemLevel < 0) {
            int shown = 0;
            for (platform::SceneObject* gem : gm->mySpawnerContainer->gemObjects) shown += gem->activeSelf() ? 1 : 0;
            result.gemsShownOnGemLevel = shown;
        }
    }
    result.levels = driver.completedLevels();
    result.failure = driver.failure();
    const content::SoundBank& bank = sharedAssets()->sounds;
    result.music = rt.audioLog().plays(bank.music->name()).size();
    result.folds = rt.audioLog().plays(bank.tapSoundFoldClothes->name()).size();
    result.wins = rt.audioLog().plays(bank.winSound->name()).size();
    result.pickups = rt.audioLog().plays(bank.pickupIron->name()).size();
    rt.engine().applicationPause(true);
    return result;
}

int foldClips(int garment) {
    return static_cast<int>(sharedAssets()->garments[static_cast<std::size_t>(garment)].folding.clips.size());
}

TEST(Autoplay, PlaysLevelsEndToEndAndTheStoreKeepsTheRun) {
    const auto folder = testsupport::freshFolder("autoplay-run");

    const LaunchResult first = launch(folder, 3, 2);
    ASSERT_EQ(first.failure, "");
    ASSERT_EQ(first.levels.size(), 2u);
    EXPECT_EQ(first.levels[0].level, 1);
    EXPECT_EQ(first.levels[1].level, 2);
    EXPECT_EQ(first.levels[0].garments, 1);
    // The music starts with each level's scene; the sounds of play come with it.
    EXPECT_EQ(first.music, 2u);
    EXPECT_EQ(first.wins, 2u);
    EXPECT_EQ(first.folds, static_cast<std::size_t>(foldClips(0) + foldClips(3)));
    EXPECT_GT(first.pickups, 0u); // the iron lifts when the garment is done

    // Jump ahead to the first three-garment level, as a returning player would be.
    {
        platform::Log quiet(false);
        platform::Store store(folder, quiet);
        store.setInt(game::keys::currentLevel, 4);
        store.save();
    }
    const LaunchResult second = launch(folder, 4, 2);
    ASSERT_EQ(second.failure, "");
    ASSERT_EQ(second.levels.size(), 2u);
    EXPECT_EQ(second.levels[0].level, 4);
    EXPECT_EQ(second.levels[0].garments, 3);
    EXPECT_EQ(second.levels[1].level, 5);
    EXPECT_EQ(second.levels[1].garments, 1);
    // Level 5 reveals 5 to 9 gems when it is set up.
    EXPECT_GE(second.gemsShownOnGemLevel, 5);
    EXPECT_LE(second.gemsShownOnGemLevel, 9);
    for (const auto& l : second.levels) EXPECT_GT(l.runScore, 0) << "level " << l.level;

    platform::Log quiet(false);
    platform::Store store(folder, quiet);
    EXPECT_EQ(store.getInt(game::keys::currentLevel, 0), 6);
    EXPECT_EQ(store.getInt(game::keys::timesPlayed, 0), 2);
    const int themes = static_cast<int>(sharedAssets()->themeLists.goodBallColors.size());
    EXPECT_EQ(store.getInt(game::keys::bgColors, -1), 4 % themes);
    // Four completions above 10 % each take 0.1 to 1.9 off the share.
    const float share = store.getFloat(game::keys::percentage, 0.f);
    EXPECT_LT(share, 99.9f - 4 * 0.1f + 1e-3f);
    EXPECT_GT(share, 99.9f - 4 * 1.9f - 1e-3f);
    // Coins come from the folding taps: 5 a tap, every tap but each garment's throw; a garment
    // after the first of its level takes one more (paid) tap to show. Gems need the iron's
    // contacts to be collected, which the game does not have yet.
    const int expected =
        5 * (foldClips(0) + foldClips(3) + foldClips(5) + (foldClips(16) + 1) + (foldClips(9) + 1) + foldClips(19));
    EXPECT_EQ(store.getInt(game::keys::coins, 0), expected);
    EXPECT_EQ(second.levels[1].coins, expected);
}

} // namespace

namespace {

// What the launcher prints: a line per level and the closing line, or the overrun and exit 1.
TEST(Autoplay, ReportsEachLevelAndOverrunsClearly) {
    struct Case {
        double limit;
        int status;
        const char* out;
        const char* err;
    };
    for (const Case& c : {Case{600.0, 0, "autoplay: completed 1 levels\n", ""},
                          Case{3.0, 1, "", "autoplay: level 1 did not complete within 3 simulated seconds (stuck "}}) {
        platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("autoplay-lines"), 5)};
        content::registerGameScenes(rt.engine(), sharedAssets());
        std::ostringstream out, err;
        launcher::AutoplayDriver::Settings settings;
        settings.levelTimeLimit = c.limit;
        EXPECT_EQ(launcher::runHeadlessAutoplay(rt, 1, out, err, settings), c.status);
        EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        if (c.status == 0) {
            EXPECT_EQ(out.str().rfind("autoplay: level 1 complete: 1 garment, ", 0), 0u) << out.str();
        }
    }
}

} // namespace

namespace {

// A level loaded again before it completes (what a game over does) is played from its start.
TEST(Autoplay, PlaysARetriedLevelFromItsStart) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("autoplay-retry"), 6)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), 1);
    bool retried = false;
    while (!driver.finished()) {
        driver.beforeFrame();
        rt.step();
        game::GameManager* gm = driver.gameManager();
        if (!retried && gm && gm->isGameStarted && gm->myProgressGroup->getProgressBarValue(0) > 0.3f) {
            rt.engine().scenes().load(content::mainSceneName);
            retried = true;
        }
    }
    EXPECT_TRUE(retried);
    EXPECT_EQ(driver.failure(), "");
    ASSERT_EQ(driver.completedLevels().size(), 1u);
    EXPECT_EQ(driver.completedLevels()[0].level, 1);
}

// A run of hours must not keep a record of every level: the newest are kept, all are counted.
TEST(Autoplay, KeepsTheNewestLevelsOfALongRunAndCountsThemAll) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("autoplay-kept"), 8)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver::Settings settings;
    settings.keptLevels = 2;
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), 7, settings);
    int reported = 0;
    driver.onLevelCompleted = [&](const launcher::AutoplayLevel&) { ++reported; };
    while (!driver.finished()) {
        driver.beforeFrame();
        rt.step();
    }
    ASSERT_EQ(driver.failure(), "");
    EXPECT_EQ(driver.completedCount(), 7);
    EXPECT_EQ(reported, 7);
    const auto& kept = driver.completedLevels();
    ASSERT_GE(kept.size(), 2u);
    EXPECT_LE(kept.size(), 4u);
    EXPECT_EQ(kept.back().level, 7);
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(kept[i].level, kept[i - 1].level + 1);
}

} // namespace
