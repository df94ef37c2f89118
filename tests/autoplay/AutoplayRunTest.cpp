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
#include "board/InteractiveCollider.h"
#include "boot/StoredKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;

struct LaunchResult {
    std::vector<launcher::AutoplayLevel> levels;
    int gemsShownOnGemLevel = -1;
    std::string failure;
    /// Plays of a few clips of the sound manager, by clip (gems: the gem pickup sound).
    std::size_t music = 0, folds = 0, wins = 0, pickups = 0, gems = 0;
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
    result.gems = rt.audioLog().plays(bank.coinSound->name()).size();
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
    // after the first of its level takes one more (paid) tap to show. Each gem the iron passes
    // over on level 5 adds one.
    EXPECT_GT(second.gems, 0u) << "the autoplay visits the gems it sees";
    EXPECT_LE(second.gems, 18u);
    const int expected =
        5 * (foldClips(0) + foldClips(3) + foldClips(5) + (foldClips(16) + 1) + (foldClips(9) + 1) + foldClips(19)) +
        static_cast<int>(second.gems);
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

namespace {

/// What one autoplay run from `level` saw of its game overs.
struct StakesRun {
    std::vector<launcher::AutoplayLevel> levels;
    std::vector<int> gameOvers;
    std::string failure, printed;
    // The first game over, as the frames showed it.
    double contactAt = -1.0, screenAt = -1.0, reloadAt = -1.0;
    bool deadLook = false;
    int coinsAtContact = -1, coinsAfterReload = -1;
    bool partThrown = false;
};

StakesRun playFrom(int level, int levels, bool reckless, std::uint32_t seed) {
    StakesRun run;
    const auto folder = testsupport::freshFolder("autoplay-stakes");
    platform::HeadlessRuntime rt{settingsIn(folder, seed)};
    rt.engine().store().setInt(game::keys::currentLevel, level);
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver::Settings settings;
    settings.reckless = reckless;
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), levels, settings);
    std::ostringstream out;
    driver.onGameOver = [&](int l) {
        run.gameOvers.push_back(l);
        launcher::printAutoplayGameOver(out, l);
    };
    int loadsAtContact = -1;
    game::GameManager* dead = nullptr;
    while (!driver.finished()) {
        driver.beforeFrame();
        rt.step();
        const double now = rt.engine().time().timeAsDouble();
        game::GameManager* gm = game::GameManager::instance(rt.engine());
        if (!gm) continue;
        if (run.contactAt < 0.0 && gm->isGameOver) {
            dead = gm;
            run.contactAt = now;
            run.deadLook = gm->ironMesh->sharedMaterial() == gm->deadMatl;
            run.coinsAtContact = rt.engine().store().getInt(game::keys::coins, 0);
            loadsAtContact = rt.engine().scenes().loadsCompleted();
        }
        if (dead && dead == gm && run.screenAt < 0.0 && gm->myUI->gameOverUI->activeInHierarchy()) run.screenAt = now;
        if (dead == gm && !run.partThrown)
            for (const game::InteractiveCollider* c :
                 rt.engine().scene().findComponents<game::InteractiveCollider>(false))
                for (const platform::SceneObject* part : c->objectsToInteract)
                    if (const auto* body = part->getComponent<platform::RigidBody>())
                        run.partThrown = run.partThrown || (!body->isKinematic && glm::length(body->velocity()) > 0.5f);
        if (loadsAtContact >= 0 && run.reloadAt < 0.0 && rt.engine().scenes().loadsCompleted() != loadsAtContact) {
            run.reloadAt = now;
            run.coinsAfterReload = rt.engine().store().getInt(game::keys::coins, 0);
        }
    }
    run.levels = driver.completedLevels();
    run.failure = driver.failure();
    run.printed = out.str();
    return run;
}

// A careful player gets past moving obstacles (a rolling pin, a spinning bar, closing blocks)
// by steering round them and lifting the iron to let them pass: no game over at all.
TEST(Autoplay, CarefulPlayGetsPastMovingObstaclesWithoutAGameOver) {
    const StakesRun run = playFrom(2, 3, false, 3);
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.levels.size(), 3u);
    EXPECT_EQ(run.levels[0].level, 2);
    EXPECT_EQ(run.levels[2].level, 4);
    EXPECT_EQ(run.gameOvers, std::vector<int>{}) << run.printed;
}

// The reckless first attempt runs the whole game-over path: the dead look at once, the screen
// 1.5 s later, the same level loaded again 4 s after the contact with the coins kept, the
// bricks thrown off the blocks; then the retry completes. A level without an obstacle (5) is
// played through at once.
TEST(Autoplay, RecklessPlayEndsEachObstacleLevelOnceThenCompletesIt) {
    const StakesRun run = playFrom(4, 3, true, 3);
    ASSERT_EQ(run.failure, "");
    ASSERT_EQ(run.levels.size(), 3u);
    EXPECT_EQ(run.levels[0].level, 4);
    EXPECT_EQ(run.levels[1].level, 5);
    EXPECT_EQ(run.levels[2].level, 6);
    EXPECT_EQ(run.gameOvers, (std::vector<int>{4, 6}));
    EXPECT_EQ(run.printed, "autoplay: game over on level 4, retrying\nautoplay: game over on level 6, retrying\n");

    EXPECT_TRUE(run.deadLook);
    EXPECT_NEAR(run.screenAt - run.contactAt, 1.5, 0.05);
    EXPECT_NEAR(run.reloadAt - run.contactAt, 4.0, 0.05);
    EXPECT_EQ(run.coinsAfterReload, run.coinsAtContact);
    EXPECT_TRUE(run.partThrown) << "level 4's blocks carry bricks that fly off";
}

} // namespace
