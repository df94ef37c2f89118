// The store and the settings in the real game scene, played through the pointer: the modal
// panels keep presses from the game, a purchase puts the bought iron on the board, damaged
// saved state is mended, the switches hold across a restart, and the shopping autoplay's
// whole run adds up.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "AutoplayDriver.h"
#include "GameContent.h"
#include "HeadlessAutoplay.h"
#include "boot/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "play/GameManager.h"
#include "play/PointerListener.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"
#include "ui/GridItem.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;
using game::CustomizationManager;
using platform::Vec2;

/// The centre of the first graphic named `name` under the object `within`.
Vec2 centreOf(platform::Scene& scene, const char* name, const char* within) {
    platform::SceneObject* root = scene.find(within);
    EXPECT_NE(root, nullptr) << within;
    if (root)
        for (platform::Graphic* g : root->getComponentsInChildren<platform::Graphic>(true))
            if (g->object().name() == name) return g->screenRect().center();
    ADD_FAILURE() << name << " under " << within;
    return Vec2(-1.f);
}

/// The index of the iron model shown on the board (-1: none, -2: more than one).
int ironShown(game::GameManager& gm) {
    int shown = -1;
    for (std::size_t i = 0; i < gm.customizationContainer.size(); ++i)
        if (gm.customizationContainer[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;
}

struct Game {
    explicit Game(const std::filesystem::path& folder, int coins = -1) : rt(settingsIn(folder, 5)) {
        if (coins >= 0) rt.engine().store().setInt(game::keys::coins, coins);
        content::registerGameScenes(rt.engine(), sharedAssets());
        EXPECT_TRUE(bootIntoMain(rt));
        gm = game::GameManager::instance(rt.engine());
    }
    platform::Scene& scene() { return rt.engine().scene(); }
    platform::Store& data() { return rt.engine().store(); }
    platform::HeadlessRuntime rt;
    game::GameManager* gm = nullptr;
};

TEST(StoreScene, AnOpenPanelTakesEveryPressSoPlayNeverStartsUnderIt) {
    Game g(testsupport::freshFolder("store-modal"));
    ASSERT_NE(g.gm, nullptr);
    game::UIManager& ui = *g.gm->myUI;
    // Above the store panel, where the iron shows, and in the middle of the pop-up's dim.
    const Vec2 above{270.f, 900.f};
    const Vec2 middle{270.f, 480.f};

    g.rt.tap(centreOf(g.scene(), "StoreButton", "MenuButtons"));
    g.rt.runFor(1.2f);
    ASSERT_TRUE(ui.customizationContainer->activeSelf());
    g.rt.press(above);
    g.rt.step(3);
    EXPECT_FALSE(game::PointerListener::_pressed(g.rt.engine()));
    g.rt.release();
    g.rt.step(3);
    EXPECT_FALSE(g.gm->isGameStarted);
    EXPECT_LT(glm::length(ui.cameraOBJ->position() - ui.targetStorePosition->position()), 0.01f);
    g.rt.tap(centreOf(g.scene(), "CloseButton", "StorePanel"));
    g.rt.runFor(1.2f);

    g.rt.tap(centreOf(g.scene(), "SettingsButton", "MenuButtons"));
    g.rt.runFor(0.8f);
    ASSERT_TRUE(g.scene().find("SettingsPanel"));
    for (Vec2 at : {above, middle, Vec2(20.f, 20.f)}) {
        g.rt.tap(at);
        g.rt.step(2);
        EXPECT_FALSE(g.gm->isGameStarted) << at.x << ", " << at.y;
    }
    g.rt.tap(centreOf(g.scene(), "CloseButton", "SettingsPanel"));
    // Closed again, a press on the board starts play as before.
    g.rt.press(middle);
    g.rt.step(3);
    EXPECT_TRUE(g.gm->isGameStarted);
}

TEST(StoreScene, ABuyPressPutsTheBoughtIronOnTheBoardAndTapsChooseAmongTheBought) {
    Game g(testsupport::freshFolder("store-buy"), 400);
    ASSERT_NE(g.gm, nullptr);
    EXPECT_EQ(ironShown(*g.gm), 0);
    g.rt.tap(centreOf(g.scene(), "StoreButton", "MenuButtons"));
    g.rt.runFor(1.2f);
    g.rt.tap(centreOf(g.scene(), "Buy_IRONS", "StorePanel"));
    const int bought = g.data().getInt(game::keys::currentUnlockItem(0), 0);
    EXPECT_NE(bought, 0);
    EXPECT_EQ(g.data().getInt(game::keys::coins, 0), 250);
    EXPECT_EQ(ironShown(*g.gm), bought);
    EXPECT_EQ(g.gm->myUI->scoreText->string, "250") << "the coin label shows the new balance";

    // Tapping item 0 puts the first iron back; tapping a locked one changes nothing.
    CustomizationManager& store = *CustomizationManager::instance(g.rt.engine());
    auto cell = [&](int item) { return store.gridContainers[0]->gridItems[static_cast<std::size_t>(item)]; };
    g.rt.tap(cell(0)->BGSelectedState->screenRect().center());
    EXPECT_EQ(ironShown(*g.gm), 0);
    const int locked = bought == 1 ? 2 : 1;
    const int failures = g.rt.engine().services().haptics().count(platform::HapticKind::Failure);
    g.rt.tap(cell(locked)->BGSelectedState->screenRect().center());
    EXPECT_EQ(ironShown(*g.gm), 0);
    EXPECT_EQ(g.rt.engine().services().haptics().count(platform::HapticKind::Failure), failures + 1);

    // A tab of the collection changes its highlight and nothing on the board.
    g.rt.tap(centreOf(g.scene(), "Tab_STAMPS", "StorePanel"));
    g.rt.runFor(0.8f);
    g.rt.tap(centreOf(g.scene(), "Buy_STAMPS", "StorePanel"));
    EXPECT_EQ(g.data().getInt(game::keys::coins, 0), 200);
    EXPECT_NE(g.data().getInt(game::keys::currentUnlockItem(2), 0), 0);
    EXPECT_EQ(ironShown(*g.gm), 0);
}

TEST(StoreScene, ADamagedSaveStartsWithTheFirstIronAndOneLinePerDamage) {
    const auto folder = testsupport::freshFolder("store-damaged");
    {
        platform::Log quiet(false);
        platform::Store store(folder, quiet);
        store.setInt(game::keys::currentUnlockItem(0), 99);
        store.setInt(game::keys::indexOfUnlockable(1), -4);
        store.save();
    }
    platform::HeadlessRuntime rt{settingsIn(folder, 5)};
    platform::ScopedLogCapture log(rt.engine().log());
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    ASSERT_NE(game::GameManager::instance(rt.engine()), nullptr);
    EXPECT_EQ(ironShown(*game::GameManager::instance(rt.engine())), 0);
    int warnings = 0;
    for (const auto& line : log.lines()) warnings += line.level != platform::LogLevel::Info;
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(log.contains(platform::LogLevel::Warning, "item 99 selected"));
    EXPECT_TRUE(log.contains(platform::LogLevel::Warning, "purchase count of -4"));
}

TEST(StoreScene, TheSwitchesHoldAcrossARestart) {
    const auto folder = testsupport::freshFolder("settings-restart");
    {
        Game g(folder);
        ASSERT_NE(g.gm, nullptr);
        g.rt.tap(centreOf(g.scene(), "SettingsButton", "MenuButtons"));
        g.rt.runFor(0.8f);
        g.rt.tap(centreOf(g.scene(), "SoundSwitch", "SettingsPanel"));
        g.rt.tap(centreOf(g.scene(), "HapticsSwitch", "SettingsPanel"));
        EXPECT_TRUE(g.rt.engine().audio().isPaused());
        EXPECT_TRUE(g.rt.audioLog().paused()) << "the sound card is told";
        EXPECT_TRUE(g.rt.engine().services().haptics().isDisabled());
        // Killed here: no save point after the presses but their own.
    }
    Game again(folder);
    ASSERT_NE(again.gm, nullptr);
    EXPECT_TRUE(again.rt.engine().audio().isPaused());
    EXPECT_TRUE(again.rt.engine().services().haptics().isDisabled());
    const int felt = again.rt.engine().services().haptics().totalCount();
    again.rt.tap(centreOf(again.scene(), "StoreButton", "MenuButtons"));
    EXPECT_EQ(again.rt.engine().services().haptics().totalCount(), felt) << "no haptic is felt while off";
    // Not even the music, which starts by itself as the scene is made, is heard for a moment.
    ASSERT_FALSE(again.rt.audioLog().plays().empty());
    for (const auto& play : again.rt.audioLog().plays()) EXPECT_FALSE(play.heard) << play.clipName;
}

TEST(StoreScene, TheShoppingAutoplayBuysInSeveralTabsAndItsCoinsAddUp) {
    const auto folder = testsupport::freshFolder("autoplay-shop");
    platform::HeadlessRuntime rt{settingsIn(folder, 4)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    launcher::AutoplayDriver::Settings shopping;
    shopping.shop = true;
    shopping.visitSettings = true;
    std::ostringstream out, err;
    ASSERT_EQ(launcher::runHeadlessAutoplay(rt, 40, out, err, shopping), 0) << err.str();
    rt.engine().applicationPause(true);

    platform::Log quiet(false);
    platform::Store saved(folder, quiet);
    int spent = 0, tabsBought = 0;
    for (int t = 0; t < 3; ++t) {
        const int bought = saved.getInt(game::keys::indexOfUnlockable(t), 0);
        spent += bought * CustomizationManager::price(t);
        tabsBought += bought > 0 ? 1 : 0;
        EXPECT_EQ(saved.getInt(game::keys::unlockItem(t, saved.getInt(game::keys::currentUnlockItem(t), 0)), 0), 1);
    }
    EXPECT_GE(tabsBought, 2);
    const int iron = saved.getInt(game::keys::currentUnlockItem(0), 0);
    EXPECT_NE(iron, 0) << "the iron in use is a bought one";
    ASSERT_NE(game::GameManager::instance(rt.engine()), nullptr);
    EXPECT_EQ(ironShown(*game::GameManager::instance(rt.engine())), iron);

    // The closing line: what was earned, less what the tabs' prices add up to, is what is left.
    const std::string text = out.str();
    const std::size_t at = text.find("autoplay: coins: 0 at the start, ");
    ASSERT_NE(at, std::string::npos) << text;
    int earned = 0, reported = 0;
    ASSERT_EQ(
        std::sscanf(text.c_str() + at, "autoplay: coins: 0 at the start, %d earned, %d spent", &earned, &reported), 2);
    EXPECT_EQ(reported, spent);
    EXPECT_EQ(saved.getInt(game::keys::coins, -1), earned - spent);
    EXPECT_NE(text.find("bought item"), std::string::npos);
}

} // namespace
