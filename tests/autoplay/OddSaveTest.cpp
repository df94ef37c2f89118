// A valid save with odd values in it — a hand-edited file, or a counter grown to the integer
// limit — loads and plays a level through like any other: the title, the level group and the
// garments agree on the level, nothing overflows (the sanitiser build checks), and what is stored
// afterwards is sane.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "AutoplayDriver.h"
#include "GameContent.h"
#include "boot/StoredKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;
using game::keys::bgColors;
using game::keys::coins;
using game::keys::currentLevel;
using game::keys::percentage;
using game::keys::timesPlayed;

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();

// An empty optional means the key is not written at all, so the game meets it as missing, which
// differs from a stored 0. The last two fields are expectations, not input.
struct OddSave {
    const char* name;
    std::optional<std::int32_t> level, coinBalance, theme, launches, ironChosen;
    std::optional<float> share;
    std::int32_t playedLevel; // what the scene plays
    std::int32_t nextLevel;   // what is stored after it
};

class OddSaves : public ::testing::TestWithParam<OddSave> {};

TEST_P(OddSaves, LoadAndPlayALevelThrough) {
    const OddSave& c = GetParam();
    const auto folder = testsupport::freshFolder(std::string("odd-save-") + c.name);
    {
        // This store lives in its own block, so it is gone before the runtime opens the same
        // folder and reads the saved file.
        platform::Log log;
        platform::Store store(folder, log);
        // Each test asks whether the optional holds a value, not whether that value is nonzero, so
        // a level of 0 does reach the file.
        if (c.level) store.setInt(currentLevel, *c.level);
        if (c.coinBalance) store.setInt(coins, *c.coinBalance);
        if (c.theme) store.setInt(bgColors, *c.theme);
        if (c.launches) store.setInt(timesPlayed, *c.launches);
        if (c.ironChosen) store.setInt(game::keys::currentUnlockItem(0), *c.ironChosen);
        if (c.share) store.setFloat(percentage, *c.share);
        ASSERT_TRUE(store.save());
    }

    platform::HeadlessRuntime rt{settingsIn(folder, 5)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), 1);
    bool checkedScene = false;
    // At most 36,000 steps: a run that never finishes leaves the loop and fails the checks after
    // it instead of hanging.
    for (int frame = 0; frame < 60 * 600 && !driver.finished(); ++frame) {
        driver.beforeFrame();
        rt.step();
        game::GameManager* gm = driver.gameManager();
        // The manager is fetched anew each frame and can be null before the scene is up. The scene
        // checks run once, on the first frame with play started.
        if (checkedScene || !gm || !gm->isGameStarted) continue;
        checkedScene = true;
        EXPECT_EQ(gm->CurrentLevel, c.playedLevel);
        EXPECT_EQ(gm->myUI->titleText[0]->string, "Level " + std::to_string(c.playedLevel));
        // The garments were built into the very group the level plays.
        platform::PaintableTexture* first = gm->currentLevelContainer->myShirtTex[0];
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->object().activeInHierarchy());
        // A choice outside the iron models shows the first one.
        int shown = 0;
        for (platform::SceneObject* model : gm->customizationContainer) shown += model->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        // Valid choices are 0 to 8, so 9 is the first one past the end and -4 lies below the
        // start.
        if (c.ironChosen && (*c.ironChosen < 0 || *c.ironChosen > 8)) {
            EXPECT_TRUE(gm->customizationContainer[0]->activeSelf());
        }
    }
    // Without this, a run in which play never started would skip the scene checks unnoticed.
    EXPECT_TRUE(checkedScene);
    ASSERT_EQ(driver.failure(), "");
    ASSERT_EQ(driver.completedLevels().size(), 1u);

    const platform::Store& store = rt.engine().store();
    EXPECT_EQ(store.getInt(currentLevel, 0), c.nextLevel);
    // A balance at the limit must stay there, since a wrapped sum would be negative. The -1
    // default makes a missing key fail.
    EXPECT_GE(store.getInt(coins, -1), c.coinBalance.value_or(0) == intMax ? intMax : 0);
    const std::int32_t theme = store.getInt(bgColors, -1);
    EXPECT_GE(theme, 0);
    const float share = store.getFloat(percentage, -1.f);
    // Infinity would pass the lower bound alone, so finiteness is checked first.
    EXPECT_TRUE(std::isfinite(share)) << share;
    EXPECT_GE(share, 0.1f);
    EXPECT_LE(share, 100.f);
    // The launch count stops at the limit; otherwise it grows by one, so a save without the key
    // ends at 1.
    EXPECT_EQ(store.getInt(timesPlayed, 0), c.launches && *c.launches == intMax ? intMax : c.launches.value_or(0) + 1);
}

// Values follow the field order: level, coins, theme, launches, iron, share, then the level played
// and the level stored. Levels 0 and -1 both play as 1 and store 2, while the limit has no
// successor and stays.
INSTANTIATE_TEST_SUITE_P(
    Saves, OddSaves,
    ::testing::Values(OddSave{"LevelZero", 0, {}, {}, {}, {}, {}, 1, 2},
                      OddSave{"LevelNegative", -1, {}, {}, {}, {}, {}, 1, 2},
                      OddSave{"LevelAtTheLimit", intMax, {}, {}, {}, {}, {}, intMax, intMax},
                      OddSave{"CountersAtTheLimit", 3, intMax, intMax, intMax, {}, {}, 3, 4},
                      OddSave{"ShareNotANumber", 2, {}, {}, {}, {}, std::numeric_limits<float>::quiet_NaN(), 2, 3},
                      OddSave{"ShareInfinite", 2, {}, {}, {}, {}, std::numeric_limits<float>::infinity(), 2, 3},
                      OddSave{"IronChoiceOutOfRange", 2, {}, {}, {}, 9, {}, 2, 3},
                      OddSave{"IronChoiceNegative", 2, {}, {}, {}, -4, {}, 2, 3}),
    [](const ::testing::TestParamInfo<OddSave>& info) { return std::string(info.param.name); });

} // namespace
