#include "DesktopLaunch.h"

#include <cstdlib>
#include <iostream>

#include "backends/desktop/DesktopRuntime.h"
#include "backends/desktop/ErrorBox.h"
#include "backends/desktop/OverlayAdvertPresenter.h"
#include "backends/desktop/PngFile.h"
#include "platform/services/QuitSignals.h"

namespace launcher {

std::optional<int> runDesktop(const LaunchOptions& o, const platform::EngineSettings& settings,
                              const GameHooks& hooks) {
    const bool screenshot = !o.screenshot.empty();
    if (o.autoplay && !hooks.beforeFrame) {
        std::cerr << "autoplay: this build has no game scenes to play yet\n";
        return 1;
    }
    platform::DesktopSettings window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    window.fullscreen = o.fullscreen && !screenshot;
    window.hidden = screenshot;
    window.vsync = !screenshot;
    window.sound = !screenshot;
    window.requireDisplay = !screenshot;
    // A window on a software rasteriser keeps its frame rate by drawing the scene smaller when
    // it must; a screenshot is the full picture unless a scale is asked for.
    window.dynamicResolution = !screenshot && !o.sceneScale;
    window.sceneScale = o.sceneScale.value_or(1.f);
    // A screenshot is drawn offscreen on whatever GL the machine has, display or not.
    if (screenshot) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);

    std::string error;
    bool noDisplay = false;
    auto runtime = platform::DesktopRuntime::open(settings, window, error, &noDisplay);
    if (!runtime) {
        if (noDisplay && !screenshot) {
            std::cerr << "wrinklefree: " << error << "; running headless instead\n";
            return std::nullopt;
        }
        std::cerr << "wrinklefree: " << error << "\n";
        return 1;
    }
    platform::Engine& engine = runtime->engine();
    if (hooks.setup) hooks.setup(engine);
    // The autoplay's run is played through to the end, adverts included: an interstitial is
    // closed by a press on its close button as soon as it offers one, as a player would.
    auto beforeFrame = [&](platform::Engine& e) {
        platform::OverlayAdvertPresenter& advert = runtime->adverts();
        if (o.autoplay && advert.canClose()) {
            const platform::Vec2 screen{static_cast<float>(runtime->drawableWidth()),
                                        static_cast<float>(runtime->drawableHeight())};
            advert.pointerPressed(platform::Vec2(advert.closeButton(screen)), screen);
        }
        if (hooks.beforeFrame) hooks.beforeFrame(e);
    };
    auto finish = [&](int status) {
        runtime->pauseForExit();
        if (const int signal = platform::quitSignals::requested()) {
            std::cerr << "wrinklefree: stopped by " << platform::quitSignals::name(signal) << "\n";
            status = 128 + signal;
        }
        return hooks.finish ? hooks.finish(engine, status) : status;
    };
    if (!screenshot) {
        std::optional<int> ended;
        const int status = runtime->run([&](platform::Engine& e) {
            if (!ended && hooks.exitStatus) ended = hooks.exitStatus(e);
            if (ended) {
                runtime->requestQuit();
                return;
            }
            beforeFrame(e);
        });
        return finish(ended ? *ended : status);
    }

    const int frames = o.frames > 0 ? o.frames : 60;
    platform::PixelImage last;
    for (int i = 0; i < frames; ++i) {
        if (!runtime->processEvents()) return finish(0);
        beforeFrame(engine);
        runtime->frame(1.f / 60.f, i + 1 == frames ? &last : nullptr);
    }
    if (!platform::PngFile::write(o.screenshot, last, &error)) {
        std::cerr << "wrinklefree: " << error << "\n";
        return finish(1);
    }
    std::cout << "wrinklefree: wrote " << o.screenshot << " (" << last.width << "x" << last.height << ", frame "
              << frames << ")\n";
    return finish(0);
}

bool showErrorBox(const std::string& title, const std::string& text) { return platform::showErrorBox(title, text); }

} // namespace launcher
