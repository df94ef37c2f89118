// The launcher's choice of front end: a screenshot needs no display; no display means headless.
#include "DesktopFixture.h"

#include "DesktopLaunch.h"
#include "platform/services/QuitSignals.h"

#include <csignal>

namespace desktoptest {
namespace {

// A hidden run from start to finish: the hook must be called once for each frame asked for, and
// the PNG must take its size from the options, not from a default.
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
    // BoardScene is a local that ends with the hook, so the picture depends on what it built
    // staying in the engine's scene.
    hooks.setup = [](Engine& engine) { BoardScene scene(engine); };
    hooks.beforeFrame = [&](Engine&) { ++frames; };
    o.autoplay = true;
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 0);
    EXPECT_EQ(frames, 3);
    std::string error;
    const auto image = PngFile::read(o.screenshot, &error);
    // An assertion, not an expectation, because the lines below dereference the image.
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
    // Each flag starts at the opposite of what is expected, so a run that stops before frame 30 or
    // 62 fails instead of passing unmeasured.
    bool showingAfterHalfASecond = false, showingAfterOneSecond = true, showingAtTheEnd = true;
    hooks.beforeFrame = [&](Engine& engine) {
        const bool showing = engine.services().adverts().isShowing();
        // The count goes up here, ahead of both comparisons. At 60 frames a second, frame 30 is
        // about half a second in and frame 62 just past one second.
        if (++frames == 30) showingAfterHalfASecond = showing;
        if (frames == 62) showingAfterOneSecond = showing;
        // Overwritten on every frame, so after the run it holds what the last frame saw.
        showingAtTheEnd = showing;
    };
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 0);
    EXPECT_TRUE(showingAfterHalfASecond) << "the advert is given its time on screen";
    EXPECT_FALSE(showingAfterOneSecond) << "and can be closed within a second";
    EXPECT_FALSE(showingAtTheEnd);
    const auto image = PngFile::read(o.screenshot);
    ASSERT_TRUE(image);
    // A 20 pixel square in the top left corner, as y counts up from the bottom; a veil still drawn
    // would pull its red below 1.
    EXPECT_NEAR(meanColor(*image, 0, 940, 20, 960).r, 1.f, 0.02f) << "the advert's veil is gone from the frame";
}

TEST(Launcher, AWindowRunEndsWithTheStatusItsHookGivesOnceItGivesOne) {
    // The windowed autoplay ends like the headless one: when it is done, with its status.
    useOffscreenVideo();
    // Neither a screenshot nor a frame count is set, so the hook's status is what has to end this
    // run.
    launcher::LaunchOptions o;
    o.windowWidth = 200;
    o.windowHeight = 300;
    launcher::GameHooks hooks;
    hooks.setup = [](Engine& engine) { BoardScene scene(engine); };
    int frames = 0;
    hooks.beforeFrame = [&](Engine&) { ++frames; };
    // An empty optional means carry on. The fifth beforeFrame call brings the count to 5, the hook
    // then answers 3, and a sixth call would show in the count checked below.
    hooks.exitStatus = [&](Engine&) -> std::optional<int> {
        if (frames < 5) return std::nullopt;
        return 3;
    };
    EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 3);
    EXPECT_EQ(frames, 5) << "no frame is fed once the run has ended";
}

// A terminal closing under the window (SIGHUP), Ctrl-C or a polite kill: the window leaves as
// if closed, the game told it is paused first, and the exit status names the signal.
TEST(Launcher, AQuitSignalClosesTheWindowAfterThePauseSaveAndTheStatusSaysWhy) {
    // Counts pauses but not resumes, through a pointer to the test's own variable, so the total
    // can still be read after runDesktop returns. The pointer must be set before the first pause
    // arrives.
    struct PauseProbe : Component {
        int* pauses = nullptr;
        void onApplicationPause(bool paused) override {
            if (paused) ++*pauses;
        }
    };
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(quitSignals::name(signal));
        useOffscreenVideo();
        launcher::LaunchOptions o;
        o.screenshot = (testsupport::freshFolder("signal") / "frame.png").string();
        // Far more frames than the test needs, so that the signal ends the run and not the frame
        // limit.
        o.frames = 100000;
        // The -1 values cannot come from a real run, so they show when finish was never called.
        int pauses = 0, frames = 0, pausesAtFinish = -1, statusAtFinish = -1;
        launcher::GameHooks hooks;
        hooks.setup = [&](Engine& engine) {
            BoardScene scene(engine);
            Scene::Build build(engine.scene());
            engine.scene().createObject("probe").addComponent<PauseProbe>().pauses = &pauses;
        };
        hooks.beforeFrame = [&](Engine&) {
            // raise returns only after the handler has run, so the signal is already noted when
            // this hook ends. With the default action it would kill the test process.
            if (++frames == 5) ::raise(signal);
        };
        // Copies the pause count at this moment, which proves the order: a pause sent after finish
        // would leave 0 here. The status is handed back unchanged.
        hooks.finish = [&](Engine&, int status) {
            pausesAtFinish = pauses;
            statusAtFinish = status;
            return status;
        };
        // The shell's convention for death by signal: SIGHUP is 1 and gives 129, SIGINT 2 gives
        // 130, SIGTERM 15 gives 143.
        EXPECT_EQ(launcher::runDesktop(o, testsupport::quietSettings(), hooks), 128 + signal);
        EXPECT_EQ(frames, 5) << "the window closed at the next frame";
        EXPECT_EQ(pausesAtFinish, 1) << "the pause came before the end";
        EXPECT_EQ(statusAtFinish, 128 + signal);
        // The next round runs in the same process and must not start with this signal still
        // recorded.
        quitSignals::clear();
    }
}

// The variables are removed for the whole process and not put back, so a later test has to choose
// its own video driver. An empty result, unlike any exit status, tells the caller that no window
// run took place.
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
