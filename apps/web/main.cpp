// wrinklefree (web): the game's entry point in a browser page.
//
// The page passes its address's options as the command line (web/index.html): `autoplay=1`
// and `levels=N` become --autoplay --levels N, `seed=N` becomes --seed N. The save lives in
// /save/wrinklefree, which the page keeps on IndexedDB. main() sets the game up, hands the
// frame to the browser and returns; the runtime lives on for the page's lifetime.
//
// Each frame the page gets a short account of the game (window.wfGame): the scene's
// garment bar, the level, the autoplay's progress. The page shows nothing of it; the browser
// test reads it.
#include <cstdio>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include "AutoplayDriver.h"
#include "HeadlessAutoplay.h"
#include "LaunchOptions.h"
#include "backends/desktop/OverlayAdvertPresenter.h"
#include "backends/web/WebRuntime.h"
#include "backends/web/WebTiming.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "play/GameManager.h"

namespace {

// clang-format off
EM_JS(void, wf_report_game, (int frame, int level, float bar, int playing, int autoplayLevels, int autoplayDone,
                             const char* autoplayFailure, double frameMs, int sound), {
    var g = window.wfGame || (window.wfGame = { firstPlayFrameAt: 0, frameMs: [] });
    g.frame = frame;
    // What the game's own work took in each recent frame (engine and drawing calls), for the benchmark.
    g.frameMs.push(frameMs);
    if (g.frameMs.length > 600) g.frameMs.shift();
    g.level = level;
    g.bar = bar;
    g.playing = !!playing;
    g.autoplayLevels = autoplayLevels;
    g.autoplayDone = !!autoplayDone;
    g.autoplayFailure = UTF8ToString(autoplayFailure);
    g.sound = !!sound;
    if (playing && !g.firstPlayFrameAt) g.firstPlayFrameAt = performance.now();
});
EM_JS(void, wf_report_failure, (const char* why), {
    var g = window.wfGame || (window.wfGame = {});
    g.startFailure = UTF8ToString(why);
    if (typeof Module.onGameFailed === 'function') Module.onGameFailed(g.startFailure);
});
// clang-format on

struct WebGame {
    std::unique_ptr<platform::WebRuntime> runtime;
    std::unique_ptr<launcher::AutoplayDriver> driver;
    bool autoplay = false;
    int frames = 0;
    double frameStart = 0.0;
};

WebGame page; // lives as long as the page

void report(platform::Engine& engine) {
    const double frameMs = emscripten_get_now() - page.frameStart;
    ++page.frames;
    game::GameManager* gm = page.driver ? page.driver->gameManager() : game::GameManager::instance(engine);
    platform::markLoadStep("wf-frame");
    if (gm) platform::markLoadStep("wf-title");
    const int levels = page.driver ? static_cast<int>(page.driver->completedLevels().size()) : 0;
    const bool done = page.driver && page.driver->succeeded();
    const std::string failure = page.driver ? page.driver->failure() : std::string();
    wf_report_game(page.frames, gm ? gm->CurrentLevel : 0, gm ? gm->currentBarProgress : 0.f, gm ? 1 : 0, levels,
                   done ? 1 : 0, failure.c_str(), frameMs, page.runtime->soundPlaying() ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    const launcher::ParseResult parsed = launcher::parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "[error] wrinklefree: " << parsed.error << '\n';
        wf_report_failure(parsed.error.c_str());
        return 2;
    }
    const launcher::LaunchOptions& o = parsed.options;
    platform::EngineSettings settings;
    settings.seed = o.seed ? *o.seed : std::random_device{}();
    settings.dataFolder = "/save/wrinklefree";

    platform::markLoadStep("wf-main");
    // The assets first, the WebGL context after them: a browser that has only just started
    // is still bringing up its GPU side, and making the context waits for that. Built in
    // the meantime, the assets take none of that wait.
    const double startedAt = emscripten_get_now();
    std::shared_ptr<const content::AssetLibrary> assets = content::buildAssetLibrary();
    platform::markLoadStep("wf-assets");
    const double builtAt = emscripten_get_now();
    std::string error;
    page.runtime = platform::WebRuntime::open(settings, platform::WebSettings{}, error);
    if (!page.runtime) {
        std::cerr << "[error] wrinklefree: " << error << '\n';
        wf_report_failure(error.c_str());
        return 1;
    }
    platform::markLoadStep("wf-renderer");
    platform::Engine& engine = page.runtime->engine();
    std::printf("[info] web: the game's assets in %.0f ms, renderer and engine in %.0f ms\n", builtAt - startedAt,
                emscripten_get_now() - builtAt);
    content::registerGameScenes(engine, std::move(assets));

    page.autoplay = o.autoplay;
    if (o.autoplay) {
        page.driver = std::make_unique<launcher::AutoplayDriver>(engine, launcher::AutoplayPointer::engineInput(engine),
                                                                 o.levels);
        page.driver->onLevelCompleted = [](const launcher::AutoplayLevel& l) {
            launcher::printAutoplayLevel(std::cout, l);
        };
    }
    page.runtime->run(
        [](platform::Engine&) {
            page.frameStart = emscripten_get_now();
            if (!page.driver || page.driver->finished()) return;
            // The autoplay plays through adverts too: the interstitial is closed by a press
            // on its close button as soon as it offers one.
            platform::OverlayAdvertPresenter& advert = page.runtime->adverts();
            if (advert.canClose()) {
                const platform::Vec2 screen{static_cast<float>(page.runtime->drawableWidth()),
                                            static_cast<float>(page.runtime->drawableHeight())};
                advert.pointerPressed(platform::Vec2(advert.closeButton(screen)), screen);
            }
            page.driver->beforeFrame();
            if (page.driver->succeeded())
                std::cout << "autoplay: completed " << page.driver->completedLevels().size() << " levels\n";
            else if (page.driver->finished())
                std::cerr << "[error] autoplay: " << page.driver->failure() << '\n';
        },
        report);
    return 0;
}
