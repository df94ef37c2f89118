// The launcher's choice of front end: a screenshot needs no display; no display means headless.
#include "DesktopFixture.h"

#include "DesktopLaunch.h"

namespace desktoptest {
namespace {

TEST(Launcher, ScreenshotWritesTheLastFrameAsAPngOfTheWindowSize) {
    useOffscreenVideo();
    const auto folder = testsupport::freshFolder("shot");
    launcher::LaunchOptions o;
    o.screenshot = (folder / "frame.png").string();
    o.frames = 3;
    o.windowWidth = 300;
    o.windowHeight = 500;
    int frames = 0;
    launcher::GameHooks hooks;
    hooks.setup = [](Engine& engine) { BoardScene scene(engine); };
    hooks.beforeFrame = [&](Engine&) { ++frames; };
    o.autoplay = true;
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 0);
    EXPECT_EQ(frames, 3);
    std::string error;
    const auto image = PngFile::read(o.screenshot, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 500);
    EXPECT_LT(dominantColorShare(*image), 0.8) << "the board is in the picture";
}

TEST(Launcher, TheAutoplayClosesAnInterstitialOnceItOffersItsCloseButton) {
    useOffscreenVideo();
    launcher::LaunchOptions o;
    o.screenshot = (testsupport::freshFolder("advert") / "frame.png").string();
    o.frames = 150; // 2.5 s: the close button comes within the first second
    o.autoplay = true;
    launcher::GameHooks hooks;
    hooks.setup = [](Engine& engine) {
        BoardScene scene(engine);
        engine.services().adverts().initialize();
        engine.services().adverts().showInterstitial();
    };
    int frames = 0;
    bool showingAfterHalfASecond = false, showingAfterOneSecond = true, showingAtTheEnd = true;
    hooks.beforeFrame = [&](Engine& engine) {
        const bool showing = engine.services().adverts().isShowing();
        if (++frames == 30) showingAfterHalfASecond = showing;
        if (frames == 62) showingAfterOneSecond = showing;
        showingAtTheEnd = showing;
    };
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 0);
    EXPECT_TRUE(showingAfterHalfASecond) << "the advert is given its time on screen";
    EXPECT_FALSE(showingAfterOneSecond) << "and can be closed within a second";
    EXPECT_FALSE(showingAtTheEnd);
    const auto image = PngFile::read(o.screenshot);
    ASSERT_TRUE(image);
    EXPECT_NEAR(meanColor(*image, 0, 940, 20, 960).r, 1.f, 0.02f) << "the advert's veil is gone from the frame";
}

TEST(Launcher, AWindowRunEndsWithTheStatusItsHookGivesOnceItGivesOne) {
    // The windowed autoplay ends like the headless one: when it is done, with its status.
    useOffscreenVideo();
    launcher::LaunchOptions o;
    o.windowWidth = 200;
    o.windowHeight = 300;
    launcher::GameHooks hooks;
    hooks.setup = [](Engine& engine) { BoardScene scene(engine); };
    int frames = 0;
    hooks.beforeFrame = [&](Engine&) { ++frames; };
    hooks.exitStatus = [&](Engine&) -> std::optional<int> {
        if (frames < 5) return std::nullopt;
        return 3;
    };
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 3);
    EXPECT_EQ(frames, 5) << "no frame is fed once the run has ended";
}

TEST(Launcher, WithoutADisplayItSaysSoInOneLineAndLeavesItToHeadless) {
    ::unsetenv("SDL_VIDEODRIVER");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    const auto status = launcher::runDesktop({}, testsupport::quietSettings(), {});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(status.has_value());
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

} // namespace
} // namespace desktoptest
