// The advert overlay: the house advert covers the game and is closed with its button once it
// is offered; a rewarded advert plays through by itself, then pays out.
#include "DesktopFixture.h"

#include <SDL.h>

#include <algorithm>

#include "backends/desktop/OverlayAdvertPresenter.h"
#include "platform/services/Adverts.h"

namespace desktoptest {
namespace {

struct AdLog : Component, AdEventReceiver {
    std::vector<std::string> events;
    void onAdEventReceived(std::string_view text) override { events.emplace_back(text); }
};

/// A real left click through SDL's event queue, at engine pixels (origin bottom-left).
void click(DesktopRuntime& rt, Vec2 pixels) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(pixels.x);
        e.button.y = static_cast<Sint32>(static_cast<float>(rt.drawableHeight()) - pixels.y);
        SDL_PushEvent(&e);
        rt.step();
    }
}

struct AdvertOverlay : ::testing::Test {
    std::unique_ptr<DesktopRuntime> rt = openOffscreen();
    AdLog* log = nullptr;
    Adverts* ads = nullptr;

    void SetUp() override {
        ASSERT_TRUE(rt);
        Scene::Build build(rt->engine().scene());
        log = &rt->engine().scene().createObject("adsReceiver").addComponent<AdLog>();
        ads = &rt->engine().services().adverts();
        ads->setEventReceiver("adsReceiver");
        ads->initialize();
    }
    Vec2 closeButton() {
        const Vec3 b = rt->adverts().closeButton(
            {static_cast<float>(rt->drawableWidth()), static_cast<float>(rt->drawableHeight())});
        return {b.x, b.y};
    }
};

TEST_F(AdvertOverlay, InterstitialCoversTheGameAndClosesOnlyOnceItsButtonIsOffered) {
    BoardScene scene(rt->engine());
    rt->step(2);
    const Color before = meanColor(rt->capture(), 250, 460, 290, 500);
    ads->showInterstitial();
    rt->step(3);
    const PixelImage shown = rt->capture();
    const Color dimmed = meanColor(shown, 5, 5, 25, 25);
    EXPECT_LT(dimmed.r, 0.4f) << "the game behind is dimmed";
    const Color middle = meanColor(shown, 250, 460, 290, 500);
    EXPECT_GT(std::abs(middle.b - before.b) + std::abs(middle.r - before.r), 0.2f) << "the advert covers the board";

    click(*rt, closeButton()); // too early: the button is not there yet
    EXPECT_TRUE(ads->isShowing());
    EXPECT_FALSE(rt->engine().input().pointerWentDown()) << "the game must not feel presses on the advert";
    rt->step(125);
    click(*rt, closeButton());
    rt->step(2);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_EQ(log->events, (std::vector<std::string>{Adverts::hiddenInterstitial}));
}

// The house advert lays out what its source filled in (the pictures as given, each text once),
// and its close button works before a second is up.
TEST_F(AdvertOverlay, ShowsTheHouseContentAndClosesWithinASecond) {
    auto picture = std::make_shared<Sprite>(std::make_shared<Texture>(4, 4));
    const int owner = 0;
    ads->setHouseAdvertSource(&owner, [&] {
        HouseAdvert a;
        a.heading = "HEADING";
        a.footer = "FOOTER";
        a.panels.push_back({picture, Color::hex(0xFF0000), "KICKER", "CAPTION", "DETAIL", 0.5f});
        return a;
    });
    ads->showInterstitial();
    rt->step(2);
    const Vec2 screen{static_cast<float>(rt->drawableWidth()), static_cast<float>(rt->drawableHeight())};
    std::vector<std::string> texts;
    int pictures = 0;
    for (const UiDrawItem& item : rt->adverts().overlay(screen)) {
        if (item.kind == UiDrawKind::Text) texts.emplace_back(item.text);
        if (item.sprite == picture.get()) {
            ++pictures;
            EXPECT_EQ(item.color, Color::hex(0xFF0000)) << "drawn in its tint";
        }
    }
    EXPECT_EQ(pictures, 1);
    for (const char* t : {"HEADING", "FOOTER", "KICKER", "CAPTION", "DETAIL"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), t), 1) << t;

    rt->step(55); // about 0.95 s after it came up
    ASSERT_TRUE(rt->adverts().canClose()) << "closable within a second";
    click(*rt, closeButton());
    rt->step(2);
    EXPECT_FALSE(ads->isShowing());
    ads->clearHouseAdvertSource(&owner);
}

TEST_F(AdvertOverlay, RewardedPlaysThreeSecondsThenRewards) {
    ads->loadRewarded();
    rt->step(40);
    ASSERT_TRUE(ads->isRewardedReady());
    log->events.clear();
    ads->showRewarded();
    rt->step(170); // under 3 s
    EXPECT_TRUE(ads->isShowing());
    EXPECT_TRUE(log->events.empty());
    rt->step(15);
    EXPECT_FALSE(ads->isShowing());
    EXPECT_EQ(log->events, (std::vector<std::string>{Adverts::rewardApproved, Adverts::hiddenRewarded}));
}

} // namespace
} // namespace desktoptest
