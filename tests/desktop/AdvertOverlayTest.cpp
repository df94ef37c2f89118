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

bool samePixels(const PixelImage& a, const PixelImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Under the house advert the game is drawn once and that picture held: it is exactly what the
// live frame draws, it stays while the game under it changes, and the game is live again the
// frame after the advert closes. At full size and with the scene drawn smaller and scaled up.
TEST(AdvertHeldPicture, IsTheLiveFrameHeldUntilTheAdvertCloses) {
    for (float scale : {1.f, 0.7f}) {
        SCOPED_TRACE(scale);
        DesktopSettings settings = offscreenSettings();
        settings.sceneScale = scale;
        auto rt = openOffscreen(settings);
        ASSERT_TRUE(rt);
        BoardScene scene(rt->engine());
        Adverts& ads = rt->engine().services().adverts();
        ads.initialize();
        rt->step(2);
        ads.showInterstitial();
        PixelImage opened;
        rt->processEvents();
        rt->frame(1.f / 60.f, &opened); // the first frame under the advert: drawn live, then held
        ASSERT_TRUE(ads.isShowing());
        const PixelImage heldAgain = rt->capture();
        rt->setHoldUnderAdvert(false);
        const PixelImage live = rt->capture();
        rt->setHoldUnderAdvert(true);
        EXPECT_TRUE(samePixels(opened, live)) << "the frame the advert opens is the live one";
        EXPECT_TRUE(samePixels(heldAgain, live)) << "the held picture is what the live frame draws";
        if (!samePixels(heldAgain, live)) keepForInspection(heldAgain, "held-picture");
        rt->capture(); // a frame drawn live lets the picture go: this one holds it again

        // The game changes under the advert: the held picture does not, a live one does.
        const Color dimmed = meanColor(opened, 5, 5, 25, 25);
        scene.camera->setClearColor(Color::hex(0x20A040));
        rt->step(3);
        EXPECT_EQ(meanColor(rt->capture(), 5, 5, 25, 25), dimmed) << "held under the advert";
        rt->setHoldUnderAdvert(false);
        EXPECT_NE(meanColor(rt->capture(), 5, 5, 25, 25), dimmed) << "drawn live when not held";
        rt->setHoldUnderAdvert(true);

        rt->step(60);
        ASSERT_TRUE(rt->adverts().canClose());
        const Vec3 button = rt->adverts().closeButton(
            {static_cast<float>(rt->drawableWidth()), static_cast<float>(rt->drawableHeight())});
        ASSERT_TRUE(rt->adverts().pointerPressed(
            {button.x, button.y}, {static_cast<float>(rt->drawableWidth()), static_cast<float>(rt->drawableHeight())}));
        ASSERT_FALSE(rt->adverts().isShowing());
        PixelImage after;
        rt->processEvents();
        rt->frame(1.f / 60.f, &after);
        const Color corner = meanColor(after, 5, 5, 25, 25);
        EXPECT_NEAR(corner.g, Color::hex(0x20A040).g, 0.02f) << "live again the frame after it closes";
        EXPECT_NEAR(corner.r, Color::hex(0x20A040).r, 0.02f);
    }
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
