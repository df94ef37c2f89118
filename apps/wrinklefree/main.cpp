// wrinklefree: the game's launcher.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DesktopLaunch.h"
#include "HeadlessAutoplay.h"
#include "HeadlessFallback.h"
#include "LaunchLog.h"
#include "LaunchOptions.h"
#include "backends/headless/HeadlessRuntime.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/store/Store.h"

namespace {

std::filesystem::path dataFolder(const launcher::LaunchOptions& o) {
    return o.dataDir.empty() ? platform::Store::defaultFolder("wrinklefree") : std::filesystem::path(o.dataDir);
}

int printStore(const launcher::LaunchOptions& o) {
    platform::Log log(true);
    platform::Store store(dataFolder(o), log);
    for (const auto& [key, value] : store.entries()) std::cout << key << '=' << value << '\n';
    return 0;
}

platform::EngineSettings engineSettings(const launcher::LaunchOptions& o) {
    platform::EngineSettings settings;
    settings.seed = o.seed ? *o.seed : std::random_device{}();
    settings.dataFolder = dataFolder(o);
    return settings;
}

int runHeadless(const launcher::LaunchOptions& o) {
    platform::HeadlessRuntime runtime(engineSettings(o));
    platform::Engine& engine = runtime.engine();

    content::registerGameScenes(engine, content::buildAssetLibrary());

    int status = 0;
    if (o.autoplay) {
        status = launcher::runHeadlessAutoplay(runtime, o.levels, std::cout, std::cerr);
    } else {
        const int frames = o.frames > 0 ? o.frames : 60;
        runtime.step(frames);
        std::cout << "wrinklefree: ran " << frames << " headless frames (" << runtime.simulatedSeconds()
                  << " s simulated)\n";
    }
    // Leaving is a pause as far as the game is concerned: its save points run.
    engine.applicationPause(true);
    return status;
}

// The window (or an offscreen one for --screenshot); nullopt when there is no display.
std::optional<int> runWindowed(const launcher::LaunchOptions& o) {
    // Every line goes to the log file; the terminal shows the problems (all with --verbose).
    launcher::LaunchLog launchLog(std::cerr, o.verbose);
    platform::EngineSettings settings = engineSettings(o);
    settings.echoLog = false;
    settings.logSinks.push_back(&launchLog);

    std::unique_ptr<launcher::AutoplayDriver> driver;
    launcher::GameHooks hooks;
    hooks.setup = [&](platform::Engine& engine) {
        // The window is there: only now does the log file go into the data folder.
        std::string logError;
        if (!launchLog.openFile(launcher::LaunchLog::fileIn(settings.dataFolder), logError))
            engine.log().warning(logError);
        content::registerGameScenes(engine, content::buildAssetLibrary());
        if (!o.autoplay) return;
        driver = std::make_unique<launcher::AutoplayDriver>(engine, launcher::AutoplayPointer::engineInput(engine),
                                                            o.levels);
        driver->onLevelCompleted = [](const launcher::AutoplayLevel& l) { launcher::printAutoplayLevel(std::cout, l); };
    };
    // As headless: once its levels are played (or it gives up) the run ends with its closing line.
    if (o.autoplay) {
        hooks.beforeFrame = [&](platform::Engine&) {
            if (driver && !driver->finished()) driver->beforeFrame();
        };
        hooks.exitStatus = [&](platform::Engine&) -> std::optional<int> {
            if (!driver || !driver->finished()) return std::nullopt;
            return launcher::reportAutoplayEnd(*driver, std::cout, std::cerr);
        };
    }
    return launcher::runDesktop(o, settings, hooks);
}

} // namespace

int main(int argc, char** argv) {
    const launcher::ParseResult parsed = launcher::parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "wrinklefree: " << parsed.error << "\n" << launcher::launchUsage();
        return 2;
    }
    const launcher::LaunchOptions& o = parsed.options;
    if (o.help) {
        std::cout << launcher::launchUsage();
        return 0;
    }
    if (o.printStore) return printStore(o);
    if (!o.headless) {
        if (auto status = runWindowed(o)) return *status;
        // No display: the line saying so is out; show the game playing itself instead, away
        // from the player's save unless they named a data folder.
        std::optional<launcher::ScratchDataFolder> scratch;
        if (o.dataDir.empty()) {
            scratch.emplace();
            if (scratch->path().empty()) {
                std::cerr << "wrinklefree: " << scratch->error() << "\n";
                return 1;
            }
            std::cout << "wrinklefree: playing by itself; your save is not touched\n";
        }
        return runHeadless(launcher::headlessFallback(o, scratch ? scratch->path() : std::filesystem::path{}));
    }
    return runHeadless(o);
}
