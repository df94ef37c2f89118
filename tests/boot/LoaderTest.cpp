// loader: the boot sequence (launch count, rating milestones, services, the game scene 0.1 s
// later) and the advert events it turns into coins and preloads.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backends/headless/HeadlessRuntime.h"
#include "boot/StoredKeys.h"
#include "boot/loader.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "play/GameManager.h"
#include "support/TestSupport.h"

namespace {

using game::GameManager;

// A boot scene holding only the loader, and a scene "main" whose GameManager is the coin
// bank (kept inactive: the reward path needs its instance, not a level).
struct Boot {
    // Members are initialised in declaration order, and settings() reads folder while rt is being
    // constructed, so folder has to stay above rt.
    std::filesystem::path folder = testsupport::freshFolder("boot");
    platform::HeadlessRuntime rt;
    game::loader* boot = nullptr;
    GameManager* gameManager = nullptr;

    // The default of -1 leaves the launch count unset, as on a first start. Zero or more is stored
    // as the count before the loader exists, so the loader finds it on its first step.
    explicit Boot(int launchesBefore = -1) : rt(settings()) {
        auto& engine = rt.engine();
        if (launchesBefore >= 0) engine.store().setInt(game::keys::timesPlayed, launchesBefore);
        // The callback runs when the loader asks for "main", not here, so gameManager stays null
        // until then. The holder is switched off before the component is added, and the instance
        // is published by hand so that GameManager::instance finds it. The lambda captures this,
        // so a Boot must stay where it was built.
        engine.scenes().registerScene("main", [this](platform::Scene& scene) {
            auto& holder = scene.createObject("game");
            holder.setActive(false);
            gameManager = &holder.addComponent<GameManager>();
            rt.engine().instances().publish(*gameManager);
        });
        platform::Scene::Build build(engine.scene());
        boot = &engine.scene().createObject("bootLoader").addComponent<game::loader>();
    }

    platform::EngineSettings settings() const {
        auto s = testsupport::quietSettings();
        s.dataFolder = folder;
        return s;
    }
    platform::Services& services() { return rt.engine().services(); }
    int coins() { return rt.engine().store().getInt(game::keys::coins); }
    // Opens a second store on the same folder, so the value comes from what was saved and not from
    // the running engine's memory.
    int savedCoins() {
        platform::Log log;
        return platform::Store(folder, log).getInt(game::keys::coins);
    }
};

TEST(Loader, BootSequenceCountsTheLaunchStartsServicesAndSurvivesIntoMain) {
    Boot b;
    b.rt.step();
    auto& adverts = b.services().adverts();
    EXPECT_EQ(b.rt.engine().store().getInt(game::keys::timesPlayed), 1);
    EXPECT_EQ(b.services().haptics().ratingPromptCount(), 0);
    EXPECT_TRUE(adverts.isInitialized());
    EXPECT_TRUE(adverts.isRewardedLoading());
    EXPECT_EQ(adverts.eventReceiver(), "bootLoader");
    EXPECT_TRUE(b.boot->object().survivesSceneLoads());
    EXPECT_EQ(b.rt.engine().scenes().loadedSceneName(), "");

    // The rewarded advert takes 0.5 s to load; the game scene does not wait for it.
    b.rt.runFor(0.1f);
    EXPECT_EQ(b.rt.engine().scenes().loadedSceneName(), "main");
    EXPECT_TRUE(adverts.isRewardedLoading());
    EXPECT_FALSE(b.boot->object().isDestroying());
    EXPECT_EQ(b.rt.engine().scenes().loadsCompleted(), 1);
}

// With a load delay of 1000 s no advert can arrive during the test. The two runs bracket the 0.1 s
// wait: 0.08 s is too early, and 0.08 + 0.03 = 0.11 s is past it.
TEST(Loader, TheGameSceneLoadsOnTimeWithServicesThatNeverAnswer) {
    Boot b;
    b.rt.engine().services().adverts().setLoadDelay(1000.f);
    b.rt.step();
    b.rt.runFor(0.08f);
    EXPECT_EQ(b.rt.engine().scenes().loadedSceneName(), "");
    b.rt.runFor(0.03f);
    EXPECT_EQ(b.rt.engine().scenes().loadedSceneName(), "main");
}

TEST(Loader, RatingPromptAtTheLaunchMilestonesOnly) {
    struct Case {
        int launchesBefore;
        int prompts;
    };
    // The prompt depends on the count after this launch is added. 4 earlier launches make this the
    // 5th, which prompts, while 3 and 5 make the 4th and 6th, which do not. The other prompting
    // rows reach 15, 30, 50 and 100; 101 and 150 stay silent.
    const Case cases[] = {{-1, 0}, {3, 0}, {4, 1}, {5, 0}, {14, 1}, {29, 1}, {49, 1}, {99, 1}, {100, 0}, {149, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launchesBefore);
        Boot b(c.launchesBefore);
        b.rt.step();
        EXPECT_EQ(b.rt.engine().store().getInt(game::keys::timesPlayed),
                  (c.launchesBefore < 0 ? 0 : c.launchesBefore) + 1);
        EXPECT_EQ(b.services().haptics().ratingPromptCount(), c.prompts);
    }
}

TEST(Loader, SocialReadinessIsLoggedAndRecordsAnActivation) {
    Boot b;
    // The capture has to be in place before the steps, because the readiness line is logged during
    // them.
    platform::ScopedLogCapture capture(b.rt.engine().log());
    b.rt.step(3);
    EXPECT_TRUE(
        capture.contains(platform::LogLevel::Info, "OnInitCompleteCalled IsLoggedIn='False' IsInitialized='True'"));
    std::ifstream analytics(b.services().social().analyticsPath());
    std::stringstream text;
    text << analytics.rdbuf();
    EXPECT_NE(text.str().find("\"activate_app\""), std::string::npos);
}

// Which marker wins is a matter of precedence, not of position in the text. "HIDDENREWARDED
// REWARDAPPROVEDINFO" pays 50 and preloads nothing although the hidden marker stands first, and a
// loaded marker likewise suppresses the preload of a hidden one. Interstitial and empty texts do
// nothing.
TEST(Loader, AdvertEventsActOnTheFirstMarkerTheyContain) {
    struct Case {
        const char* text;
        int coins;
        bool loadsNext;
    };
    const Case cases[] = {
        {"REWARDAPPROVEDINFO", 50, false},
        {"REWARDAPPROVEDINFO placement=coins amount=1", 50, false},
        {"LOADEDREWARDED", 0, false},
        {"LOADREWARDEDFAILED", 0, false},
        {"HIDDENREWARDED", 0, true},
        {"LOADEDREWARDED then HIDDENREWARDED", 0, false},
        {"HIDDENREWARDED REWARDAPPROVEDINFO", 50, false},
        {"HIDDENINTERSTITIAL", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Boot b;
        b.rt.runFor(0.7f); // in main, the first rewarded advert loaded
        ASSERT_NE(GameManager::instance(b.rt.engine()), nullptr);
        // An advert on screen: nothing is ready, so a preload request shows as loading.
        b.services().adverts().simulatedPresenter().setRewardedSeconds(1000.f);
        b.services().adverts().showRewarded();
        b.rt.step();
        ASSERT_FALSE(b.services().adverts().isRewardedReady());
        b.boot->onAdEventReceived(c.text);
        EXPECT_EQ(b.coins(), c.coins);
        EXPECT_EQ(b.savedCoins(), c.coins);
        EXPECT_EQ(b.services().adverts().isRewardedLoading(), c.loadsNext);
    }
}

TEST(Loader, AWatchedRewardedAdvertPaysOnceAndPreloadsTheNext) {
    Boot b;
    b.rt.runFor(0.7f);
    auto& adverts = b.services().adverts();
    ASSERT_TRUE(adverts.isRewardedReady());
    // The long delay holds the preload in its loading state, so it can still be seen after the 3.5
    // s in which the advert plays out and closes.
    adverts.setLoadDelay(1000.f);
    adverts.showRewarded();
    b.rt.runFor(3.5f);
    EXPECT_EQ(b.coins(), 50);
    EXPECT_EQ(b.savedCoins(), 50);
    EXPECT_TRUE(adverts.isRewardedLoading());
    // A further second gives a repeated reward the chance to show up; the balance has to stay at
    // 50.
    b.rt.runFor(1.f);
    EXPECT_EQ(b.coins(), 50);
}

TEST(Loader, ARewardWithNoGameSceneIsStillBanked) {
    Boot b;
    b.rt.step(); // still in the boot scene: no GameManager
    ASSERT_EQ(GameManager::instance(b.rt.engine()), nullptr);
    b.boot->onAdEventReceived("REWARDAPPROVEDINFO");
    EXPECT_EQ(b.coins(), 50);
    EXPECT_EQ(b.savedCoins(), 50);
}

TEST(Loader, SocialAnswerAfterTheLoaderIsGoneIsHarmless) {
    Boot b;
    b.rt.step();
    // The loader goes after one step, before the social service has answered. The three further
    // steps let the answer arrive with its receiver gone, and the service must still end up
    // initialised.
    b.rt.engine().scene().destroy(b.boot->object());
    b.rt.step(3);
    EXPECT_TRUE(b.services().social().isInitialized());
}

} // namespace
