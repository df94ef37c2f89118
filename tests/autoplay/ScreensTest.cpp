// The screens around a level in the real game scene: the cloth wipe over every reload, and the
// house advert the game fills with what comes next.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameContent.h"
#include "boot/StoredKeys.h"
#include "content/MainSceneBuilder.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Adverts.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "play/Clothes.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"
#include "play/LevelPlan.h"
#include "ui/CustomizationManager.h"
#include "ui/HouseAdvertSource.h"
#include "ui/ScreenWipe.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;

/// The loaded scene's wipe (found in the scene: the new GameManager publishes itself only as
/// it starts, a frame after the load).
game::ScreenWipe* wipeOf(platform::Engine& engine) {
    const std::vector<game::ScreenWipe*> found = engine.scene().findComponents<game::ScreenWipe>(true);
    return found.size() == 1 ? found.front() : nullptr;
}

/// The sheet lies over the whole screen: its back edge left of the screen, its front right of it.
bool covers(const game::ScreenWipe& wipe) {
    const float half = wipe.canvas->rectSize().x * 0.5f;
    const float front = wipe.sheet->localPosition().x;
    return wipe.isShowing() && front >= half && front - wipe.sheetWidth <= -half;
}

struct Screens : ::testing::Test {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("screens"), 3)};
    platform::Engine& engine = rt.engine();

    void boot(int level = 1, int coins = 0) {
        engine.store().setInt(game::keys::currentLevel, level);
        engine.store().setInt(game::keys::coins, coins);
        content::registerGameScenes(engine, sharedAssets());
        ASSERT_TRUE(bootIntoMain(rt));
    }
    game::GameManager& gm() { return *game::GameManager::instance(engine); }
    /// Steps until the scene has loaded once more; the new scene has not drawn yet.
    void untilReloaded() {
        const int loads = engine.scenes().loadsCompleted();
        ASSERT_TRUE(rt.runUntil([&] { return engine.scenes().loadsCompleted() > loads; }, 6.f));
    }
};

// The first load has nothing to hide. The play button pulls the sheet over the screen before
// the reload; the next scene starts under it and lifts it, and a press reaches the game even
// while it is still moving off. A reload without a wipe (none pending) shows no sheet.
TEST_F(Screens, TheWipeHidesEachReloadThenLetsEveryTapThrough) {
    boot();
    game::ScreenWipe* first = wipeOf(engine);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isShowing()) << "nothing to reveal on the first load";

    gm().myUI->pressedPlayBTN();
    rt.runFor(0.5f);
    EXPECT_TRUE(covers(*first)) << "closed well before the reload 0.7 s after the press";
    untilReloaded();
    game::ScreenWipe* next = wipeOf(engine);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    EXPECT_TRUE(covers(*next)) << "the new scene's first frame is under the cover";

    // Halfway through the reveal a press already reaches the game: the sheet takes none.
    rt.runFor(0.25f);
    ASSERT_TRUE(next->isShowing());
    ASSERT_FALSE(gm().isGameStarted);
    rt.press({270.f, 600.f});
    rt.step(3);
    rt.release();
    EXPECT_TRUE(gm().isGameStarted) << "the press reaches the game";
    rt.runFor(0.35f);
    EXPECT_FALSE(next->isShowing()) << "revealed and gone";

    // A load nobody covered (the retry below comes straight from the scene manager) starts bare.
    engine.scenes().load(engine.scenes().loadedSceneName());
    rt.step(2);
    ASSERT_NE(wipeOf(engine), nullptr);
    EXPECT_FALSE(wipeOf(engine)->isShowing());
}

// The game over keeps its timing: the sheet closes just before the reload 4 s after the
// contact (the game-over screen stays readable until then) and the retried level starts under it.
TEST_F(Screens, AGameOverReloadsUnderTheWipeOnTime) {
    boot(3);
    rt.press({270.f, 600.f});
    rt.step(3);
    rt.release();
    ASSERT_TRUE(gm().isGameStarted);
    game::ScreenWipe* wipe = wipeOf(engine);
    const int loads = engine.scenes().loadsCompleted();
    gm().GameOver();
    rt.runFor(3.2f);
    EXPECT_FALSE(wipe->isShowing()) << "the game-over screen is not covered early";
    rt.runFor(0.75f);
    EXPECT_TRUE(covers(*wipe));
    EXPECT_EQ(engine.scenes().loadsCompleted(), loads) << "the reload keeps its 4 s";
    untilReloaded();
    EXPECT_TRUE(covers(*wipeOf(engine)));
    rt.step(2);
    ASSERT_NE(game::GameManager::instance(engine), nullptr);
    EXPECT_EQ(gm().CurrentLevel, 3);
}

// What the house advert shows when a level completes is what the next load plays: the first
// garment of the level and its colour, and the iron the store's buy button would sell next,
// at its price, with the coins still missing.
TEST_F(Screens, TheHouseAdvertShowsTheNextLevelAndTheIronTheStoreSellsNext) {
    boot(3, 40);
    platform::Adverts& adverts = engine.services().adverts();
    game::CustomizationManager* store = game::CustomizationManager::instance(engine);
    ASSERT_NE(store, nullptr);
    const int iron = store->nextPurchase(0);
    ASSERT_GE(iron, 0);
    const int shown = adverts.interstitialShownCount();
    gm().levelComplete();
    ASSERT_EQ(adverts.interstitialShownCount(), shown + 1);
    const platform::HouseAdvert ad = adverts.shownHouseAdvert();
    ASSERT_EQ(ad.panels.size(), 2u);
    const platform::HouseAdvert::Panel& level = ad.panels[0];
    const platform::HouseAdvert::Panel& buy = ad.panels[1];
    EXPECT_EQ(level.kicker, "NEXT UP: LEVEL 4");
    EXPECT_EQ(buy.picture.get(), store->container1[static_cast<std::size_t>(iron)].get());
    EXPECT_EQ(buy.caption, sharedAssets()->irons[static_cast<std::size_t>(iron)].name);
    EXPECT_EQ(buy.detail, "150 coins: 110 to go");
    EXPECT_NEAR(buy.progress, 40.f / 150.f, 1e-6f);

    // Level 4 as it is then built.
    gm().myUI->pressedPlayBTN();
    untilReloaded();
    rt.step(2);
    game::GameManager& next = gm();
    ASSERT_EQ(next.CurrentLevel, 4);
    game::Clothes* garment = next.currentLevelClothes[0];
    ASSERT_NE(garment, nullptr);
    EXPECT_EQ(level.caption, sharedAssets()->garments[static_cast<std::size_t>(garment->index)].name);
    EXPECT_EQ(level.picture.get(), sharedAssets()->garments[static_cast<std::size_t>(garment->index)].icon.get());
    const platform::Color colour =
        garment->object().getComponentInChildren<platform::MeshRenderer>(true)->material().color();
    EXPECT_NEAR(level.tint.r, colour.r, 1e-6f);
    EXPECT_NEAR(level.tint.g, colour.g, 1e-6f);
    EXPECT_NEAR(level.tint.b, colour.b, 1e-6f);
    EXPECT_EQ(level.detail, "3 garments to press") << "level 4 lays out three";
}

// The advert's texts for the cases that read differently, filled from the store as it stands.
TEST_F(Screens, TheHouseAdvertReadsRightForEachCase) {
    boot();
    game::HouseAdvertSource* source = nullptr;
    for (game::HouseAdvertSource* s : engine.scene().findComponents<game::HouseAdvertSource>(true)) source = s;
    ASSERT_NE(source, nullptr);
    platform::Store& store = engine.store();
    struct Case {
        const char* what;
        int level, coins, purchases;
        bool gameOver;
        const char* kicker;
        const char* detail;
        const char* ironKicker;
        const char* ironDetail;
    };
    const Case cases[] = {
        {"a fresh player", 2, 0, 0, false, "NEXT UP: LEVEL 2", "1 garment to press", "SAVE UP FOR",
         "150 coins: 150 to go"},
        {"enough coins", 5, 150, 0, false, "NEXT UP: LEVEL 5", "1 garment to press, gems inside", "IN THE STORE NOW",
         "150 coins: yours to buy!"},
        {"after a game over", 7, 20, 3, true, "TRY AGAIN: LEVEL 7", "1 garment to press", "SAVE UP FOR",
         "150 coins: 130 to go"},
        {"past the level table", 24, 10, 8, false, "NEXT UP: LEVEL 24", "3 garments to press", "YOUR IRONS", nullptr},
        {"a damaged balance", 2, -30, 0, false, "NEXT UP: LEVEL 2", "1 garment to press", "SAVE UP FOR",
         "150 coins: 150 to go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.setInt(game::keys::currentLevel, c.level);
        store.setInt(game::keys::coins, c.coins);
        store.setInt(game::keys::indexOfUnlockable(0), c.purchases);
        gm().isGameOver = c.gameOver;
        const platform::HouseAdvert ad = source->describe();
        ASSERT_EQ(ad.panels.size(), 2u);
        EXPECT_EQ(ad.panels[0].kicker, c.kicker);
        EXPECT_EQ(ad.panels[0].detail, c.detail);
        EXPECT_NE(ad.panels[0].picture, nullptr);
        if (c.level > game::lastAuthoredLevel) {
            EXPECT_EQ(ad.panels[0].caption, "A surprise garment") << "its garments are only drawn when it is built";
        }
        EXPECT_EQ(ad.panels[1].kicker, c.ironKicker);
        if (c.ironDetail) {
            EXPECT_EQ(ad.panels[1].detail, c.ironDetail);
        }
        EXPECT_NE(ad.panels[1].picture, nullptr);
        EXPECT_GE(ad.panels[1].progress, c.purchases >= 8 ? -1.f : 0.f);
        EXPECT_LE(ad.panels[1].progress, 1.f);
    }
    gm().isGameOver = false;
}

} // namespace
