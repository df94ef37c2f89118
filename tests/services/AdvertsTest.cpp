// Advert loading, showing and event delivery, stepped through the engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct Event {
    std::string text;
    std::uint64_t frame;
    bool operator==(const Event&) const = default;
};

struct AdListener : Component, AdEventReceiver {
    std::vector<Event> events;
    void onAdEventReceived(std::string_view text) override {
        events.push_back({std::string(text), engine().time().frameCount()});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.text);
        return out;
    }
};

struct AdvertsFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()}; // 60 frames a second
    Adverts& ads = rt.engine().services().adverts();
    AdListener& listener = rt.engine().scene().createObject("AdsManager").addComponent<AdListener>();

    void SetUp() override {
        ads.initialize();
        ads.setEventReceiver("AdsManager");
    }
    std::uint64_t frame() { return rt.engine().time().frameCount(); }
    void loadAndWait() {
        ads.loadRewarded();
        rt.runFor(0.6f);
        ASSERT_TRUE(ads.isRewardedReady());
        listener.events.clear();
    }
};

TEST_F(AdvertsFixture, RewardedLoadIsReadyAfterTheDelayAndAnnouncedOnThatFrame) {
    rt.step(2);
    ads.loadRewarded();
    EXPECT_TRUE(ads.isRewardedLoading());
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_TRUE(listener.events.empty());

    rt.runFor(0.45f);
    EXPECT_FALSE(ads.isRewardedReady());
    EXPECT_TRUE(listener.events.empty());
    rt.runFor(0.1f);
    EXPECT_TRUE(ads.isRewardedReady());
    EXPECT_FALSE(ads.isRewardedLoading());
    ASSERT_EQ(listener.texts(), (std::vector<std::string>{"LOADEDREWARDED"}));
    EXPECT_EQ(listener.events[0].frame, 2u + 30u) << "0.5 s after a call made after frame 2";

    ads.loadRewarded(); // already holding one: no second load
    rt.runFor(1.f);
    EXPECT_EQ(listener.events.size(), 1u);
}

TEST_F(AdvertsFixture, RewardedShowApprovesThenHidesAfterItHasPlayed) {
    loadAndWait();
    const std::uint64_t shownAt = frame();
    ads.showRewarded();
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.isRewardedReady()) << "a shown advert is used up";
    EXPECT_EQ(ads.rewardedShownCount(), 1);

    rt.runFor(2.9f);
    EXPECT_TRUE(listener.events.empty());
    rt.runFor(0.2f);
    EXPECT_FALSE(ads.isShowing());
    ASSERT_EQ(listener.texts(), (std::vector<std::string>{"REWARDAPPROVEDINFO", "HIDDENREWARDED"}));
    EXPECT_EQ(listener.events[0].frame, shownAt + 180u);
    EXPECT_EQ(listener.events[1].frame, listener.events[0].frame);
}

TEST_F(AdvertsFixture, ShowWithNothingLoadedDoesNothing) {
    ads.showRewarded();
    rt.runFor(4.f);
    EXPECT_FALSE(ads.isShowing());
    EXPECT_EQ(ads.rewardedShownCount(), 0);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(AdvertsFixture, ReceiverIsFoundByNameWhenTheEventIsDeliveredAndMissingOnesCostAWarning) {
    ScopedLogCapture capture(rt.engine().log());
    ads.setEventReceiver("Nobody");
    ads.loadRewarded();
    rt.runFor(0.6f);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(capture.count("LOADEDREWARDED"), 1);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "Nobody"));

    // Named before the object exists: what counts is who has the name at delivery.
    ads.setEventReceiver("LateShop");
    ads.showRewarded();
    auto& late = rt.engine().scene().createObject("LateShop").addComponent<AdListener>();
    rt.runFor(3.1f);
    EXPECT_EQ(late.texts(), (std::vector<std::string>{"REWARDAPPROVEDINFO", "HIDDENREWARDED"}));

    // An object by that name that cannot hear adverts is a missing receiver too.
    capture.clear();
    rt.engine().scene().createObject("Plain");
    ads.setEventReceiver("Plain");
    ads.showInterstitial();
    rt.runFor(2.1f);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "HIDDENINTERSTITIAL"));
    EXPECT_EQ(capture.lines().size(), 1u);
}

TEST_F(AdvertsFixture, InterstitialIsCountedAndOneAdvertIsOnScreenAtATime) {
    loadAndWait();
    ads.showInterstitial();
    ads.showInterstitial();
    ads.showRewarded();
    EXPECT_EQ(ads.interstitialShownCount(), 1);
    EXPECT_TRUE(ads.isRewardedReady()) << "the refused rewarded show keeps its advert";
    rt.runFor(2.1f);
    EXPECT_EQ(listener.texts(), (std::vector<std::string>{"HIDDENINTERSTITIAL"}));
    ads.showInterstitial();
    EXPECT_EQ(ads.interstitialShownCount(), 2);
}

TEST_F(AdvertsFixture, EventsNeverArriveFromInsideTheCallThatCausedThem) {
    // A presenter that finishes at once, inside the show call, with the player closing early.
    struct Instant : AdvertPresenter {
        void showInterstitial(const HouseAdvert&, std::function<void()> onClosed) override { onClosed(); }
        void showRewarded(std::function<void(bool)> onFinished) override { onFinished(false); }
    } instant;
    ads.setPresenter(&instant);
    ads.setLoadDelay(0.f);
    loadAndWait();

    const std::uint64_t before = frame();
    ads.showRewarded();
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(ads.isShowing());
    rt.step();
    EXPECT_EQ(listener.events, (std::vector<Event>{{"HIDDENREWARDED", before + 1}})) << "closed early: no reward";
    ads.setPresenter(nullptr);
}

// The house advert is filled at the moment it shows, by whoever installed the source last; a
// source that has been replaced cannot take its successor's away.
TEST_F(AdvertsFixture, TheHouseAdvertIsAskedForWhenItShowsAndOnlyItsOwnerTakesItAway) {
    struct Keeper : AdvertPresenter {
        HouseAdvert seen;
        std::function<void()> close;
        void showInterstitial(const HouseAdvert& content, std::function<void()> onClosed) override {
            seen = content;
            close = std::move(onClosed);
        }
        void showRewarded(std::function<void(bool)> onFinished) override { onFinished(true); }
    } keeper;
    ads.setPresenter(&keeper);
    int coins = 10;
    const int first = 0, second = 0;
    ads.setHouseAdvertSource(&first, [&] {
        HouseAdvert a;
        a.heading = "first";
        a.panels.push_back({nullptr, Color::white(), "", std::to_string(coins) + " coins", "", 0.5f});
        return a;
    });
    coins = 35; // what counts is the state when the advert comes up
    ads.showInterstitial();
    EXPECT_EQ(keeper.seen.heading, "first");
    ASSERT_EQ(keeper.seen.panels.size(), 1u);
    EXPECT_EQ(keeper.seen.panels[0].caption, "35 coins");
    EXPECT_EQ(ads.shownHouseAdvert().panels[0].caption, "35 coins");
    keeper.close();
    rt.step();

    ads.setHouseAdvertSource(&second, [] {
        HouseAdvert a;
        a.heading = "second";
        return a;
    });
    ads.clearHouseAdvertSource(&first); // the old owner going away late
    ASSERT_TRUE(ads.hasHouseAdvertSource());
    ads.showInterstitial();
    EXPECT_EQ(keeper.seen.heading, "second");
    keeper.close();
    rt.step();

    ads.clearHouseAdvertSource(&second);
    EXPECT_FALSE(ads.hasHouseAdvertSource());
    ads.showInterstitial();
    EXPECT_TRUE(keeper.seen.empty()) << "with no source the advert is empty, never the stale one";
    keeper.close();
    rt.step();
    ads.setPresenter(nullptr);
}

TEST_F(AdvertsFixture, BeforeInitializeNothingLoadsOrShows) {
    HeadlessRuntime fresh{testsupport::quietSettings()};
    ScopedLogCapture capture(fresh.engine().log());
    Adverts& other = fresh.engine().services().adverts();
    other.loadRewarded();
    other.showInterstitial();
    fresh.runFor(1.f);
    EXPECT_FALSE(other.isRewardedReady());
    EXPECT_EQ(other.interstitialShownCount(), 0);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "initialize"));
}

} // namespace
