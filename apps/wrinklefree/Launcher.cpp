/*
 * Takes a command line through to an exit status. launch parses the options, settles the data
 * folder, locks it and then picks a run: runWindowed for the window and screenshots, runHeadless
 * for the terminal. runWindowed hands its work to runDesktop as hooks, and an empty result from it
 * sends launch on to a headless run in place of the window. Both paths set the start level before
 * registering the scenes, and rely on finishSaving for the final save, which can turn a good
 * status into a failure.
 */
#include "Launcher.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <ostream>
#include <random>

#include "DesktopLaunch.h"
#include "FrameRateOverlay.h"
#include "FrameTimes.h"
#include "HeadlessAutoplay.h"
#include "HeadlessFallback.h"
#include "LaunchLog.h"
#include "LaunchOptions.h"
#include "backends/headless/HeadlessRuntime.h"
#include "boot/StoredKeys.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/services/QuitSignals.h"
#include "platform/store/FolderLock.h"
#include "platform/store/Store.h"

#include <unistd.h>

namespace launcher {

namespace {

constexpr const char* gameFolderName = "wrinklefree";

platform::EngineSettings engineSettings(const LaunchOptions& o, const std::filesystem::path& folder) {
    platform::EngineSettings settings;
    // Without --seed, each launch draws a new one; the optional is tested, not its value, so
    // --seed 0 counts as given.
    settings.seed = o.seed ? *o.seed : std::random_device{}();
    settings.dataFolder = folder;
    return settings;
}

/// --level: the saved level, set before the boot scene reads it.
void applyStartLevel(const LaunchOptions& o, platform::Engine& engine) {
    if (o.startLevel) engine.store().setInt(game::keys::currentLevel, *o.startLevel);
}

AutoplayDriver::Settings autoplaySettings(const LaunchOptions& o) {
    AutoplayDriver::Settings play;
    play.reckless = o.reckless;
    play.shop = o.autoplayShop;
    play.visitSettings = o.autoplaySettings;
    return play;
}

// A folder the game can keep its save in, made if missing; false with one line on `err`.
bool prepareFolder(const std::filesystem::path& folder, std::ostream& err) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    // A status that could not be read is let through here, so that create_directories below can
    // report the reason.
    if (status.type() != std::filesystem::file_type::not_found && !ec &&
        status.type() != std::filesystem::file_type::directory) {
        err << "wrinklefree: the data folder " << folder.string() << " is not a folder\n";
        return false;
    }
    ec.clear();
    std::filesystem::create_directories(folder, ec);
    // create_directories succeeds quietly when the folder was already there, so its return value
    // is ignored and the folder itself is looked at.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        err << "wrinklefree: cannot create the data folder " << folder.string() << " ("
            << (ec ? ec.message() : "something else is in the way") << ")\n";
        return false;
    }
    return true;
}

int runHeadless(const LaunchOptions& o, const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    platform::HeadlessRuntime runtime(engineSettings(o, folder));
    platform::Engine& engine = runtime.engine();
    applyStartLevel(o, engine);
    content::registerGameScenes(engine, content::buildAssetLibrary());

    int status = 0;
    if (o.autoplay) {
        status = runHeadlessAutoplay(runtime, o.levels, out, err, autoplaySettings(o));
    } else {
        const int frames = o.frames > 0 ? o.frames : 60;
        int ran = 0;
        // The signal is looked at before each step, so a stop takes effect between frames and ran
        // counts the finished ones.
        for (; ran < frames && platform::quitSignals::requested() == 0; ++ran) runtime.step();
        if (const int signal = platform::quitSignals::requested()) {
            err << "wrinklefree: stopped by " << platform::quitSignals::name(signal) << " after " << ran
                << " headless frames\n";
            // SIGINT is 2 and gives 130, SIGTERM is 15 and gives 143. The function still goes on
            // to the pause and the save below.
            status = 128 + signal;
        } else {
            out << "wrinklefree: ran " << frames << " headless frames (" << runtime.simulatedSeconds()
                << " s simulated)\n";
        }
    }
    // Leaving is a pause as far as the game is concerned: its save points run.
    engine.applicationPause(true);
    return finishSaving(engine, status, err);
}

// The window (or an offscreen one for --screenshot); nullopt when there is no display.
std::optional<int> runWindowed(const LaunchOptions& o, const std::filesystem::path& folder) {
    // Every line goes to the log file; the terminal shows the problems (all with --verbose).
    LaunchLog launchLog(std::cerr, o.verbose);
    platform::EngineSettings settings = engineSettings(o, folder);
    settings.echoLog = false;
    // settings carries a bare pointer, so launchLog must stay alive until runDesktop has returned.
    settings.logSinks.push_back(&launchLog);

    // The driver needs an engine, which is at hand only once setup runs. It lives out here because
    // three hooks share it by reference; they are valid only while this function runs.
    std::unique_ptr<AutoplayDriver> driver;
    std::optional<FrameTimes> frameTimes;
    if (!o.frameTimes.empty()) frameTimes.emplace(o.frameTimes);
    GameHooks hooks;
    hooks.setup = [&](platform::Engine& engine) {
        // The window is there: only now does the log file go into the data folder.
        std::string logError;
        // A log file that cannot be opened costs a warning, not the run; launchLog still shows
        // that on the terminal.
        if (!launchLog.openFile(LaunchLog::fileIn(folder), logError)) engine.log().warning(logError);
        applyStartLevel(o, engine);
        content::registerGameScenes(engine, content::buildAssetLibrary());
        if (o.safeInsetTop > 0 || o.safeInsetBottom > 0)
            engine.screen().setSafeInsets({o.safeInsetTop, o.safeInsetBottom, 0, 0});
        if (o.showFps) FrameRateOverlay::create(engine);
        if (!o.autoplay) return;
        driver = std::make_unique<AutoplayDriver>(engine, AutoplayPointer::engineInput(engine), o.levels,
                                                  autoplaySettings(o));
        driver->onLevelCompleted = [](const AutoplayLevel& l) { printAutoplayLevel(std::cout, l); };
        driver->onGameOver = [](int level) { printAutoplayGameOver(std::cout, level); };
        driver->onPurchase = [](int tab, int item, int balance) {
            printAutoplayPurchase(std::cout, tab, item, balance);
        };
    };
    hooks.beforeFrame = [&](platform::Engine& engine) {
        if (frameTimes) frameTimes->beforeFrame(engine);
        if (driver && !driver->finished()) driver->beforeFrame();
    };
    // As headless: once its levels are played (or it gives up) the run ends with its closing line.
    if (o.autoplay) {
        // An empty result means the levels are still being played; the status of reportAutoplayEnd
        // comes only once the driver has finished.
        hooks.exitStatus = [&](platform::Engine&) -> std::optional<int> {
            if (!driver || !driver->finished()) return std::nullopt;
            return reportAutoplayEnd(*driver, std::cout, std::cerr);
        };
    }
    hooks.finish = [](platform::Engine& engine, int status) { return finishSaving(engine, status, std::cerr); };
    return runDesktop(o, settings, hooks);
}

} // namespace

int printStore(const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
    const platform::StoreInspection found = platform::Store::inspect(folder);
    // Problems go to err, so that out carries nothing but key=value lines.
    for (const std::string& problem : found.problems) err << "wrinklefree: " << problem << '\n';
    // A folder that does not exist is a player who has not started yet, not damage.
    if (!found.folderExists && found.problems.empty()) {
        err << "wrinklefree: nothing has been saved in " << folder.string() << " yet\n";
        return 0;
    }
    if (!found.problems.empty() && !found.source.empty())
        err << "wrinklefree: a game started now would load " << found.source.string() << ", which holds:\n";
    for (const auto& [key, value] : found.entries) out << key << '=' << value << '\n';
    return found.problems.empty() ? 0 : 1;
}

int finishSaving(platform::Engine& engine, int status, std::ostream& err) {
    platform::Store& store = engine.store();
    // A save that just failed is not retried here: it would only repeat its error line.
    if (store.lastSaveFailure().empty() && store.save()) return status;
    // Reached after an earlier failure or after the save just tried; lastSaveFailure is read again
    // here, so it covers both.
    err << "wrinklefree: the progress was NOT saved: " << store.lastSaveFailure() << '\n';
    // A status that is already non-zero is kept: 143 stays 143, while 0 becomes 1.
    return status != 0 ? status : 1;
}

int launch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseLaunchOptions(args);
    // Tested before help, so --help with an unknown option prints the usage on err and returns 2.
    if (!parsed.error.empty()) {
        err << "wrinklefree: " << parsed.error << "\n" << launchUsage();
        return 2;
    }
    const LaunchOptions& o = parsed.options;
    if (o.help) {
        out << launchUsage();
        return 0;
    }
    std::string whyHere;
    // whyHere can be filled only by the default folder's lookup; with --data-dir it stays empty
    // and no line is printed.
    const std::filesystem::path folder =
        o.dataDir.empty() ? platform::Store::defaultFolder(gameFolderName, &whyHere) : std::filesystem::path(o.dataDir);
    if (!whyHere.empty()) err << "wrinklefree: " << whyHere << '\n';
    // Has to come before prepareFolder, which would create a missing folder.
    if (o.printStore) return printStore(folder, out, err);

    const bool windowed = !o.headless && o.screenshot.empty();
    if (!prepareFolder(folder, err)) return 1;
    platform::FolderLock::Outcome outcome{};
    std::string why;
    // Held until launch returns, so it spans the run and its final save.
    const std::unique_ptr<platform::FolderLock> lock = platform::FolderLock::acquire(folder, outcome, why);
    // Only InUse ends the launch. The other outcomes go on to play, with a line on err where
    // saving or locking is in doubt.
    switch (outcome) {
    case platform::FolderLock::Outcome::Locked:
        // The lock file may be writable in a folder that is not (made read-only since).
        if (::access(folder.c_str(), W_OK) != 0)
            err << "wrinklefree: the data folder " << folder.string() << " cannot be written (" << std::strerror(errno)
                << "), so progress will not be saved\n";
        break;
    case platform::FolderLock::Outcome::InUse: {
        const std::string line = why + "; close it first, or give this one its own --data-dir";
        err << "wrinklefree: " << line << '\n';
        if (windowed) showErrorBox("Wrinkle-Free is already running", line);
        return 1;
    }
    case platform::FolderLock::Outcome::ReadOnly:
        err << "wrinklefree: " << why << "; the data folder cannot be written, so progress will not be saved\n";
        break;
    case platform::FolderLock::Outcome::Failed: err << "wrinklefree: " << why << "; playing without the lock\n"; break;
    }
    platform::quitSignals::install();

    if (!o.headless) {
        if (auto status = runWindowed(o, folder)) return *status;
        // No display: the line saying so is out; show the game playing itself instead, away
        // from the player's save unless they named a data folder.
        std::optional<ScratchDataFolder> scratch;
        if (o.dataDir.empty()) {
            // scratch is declared outside this block so the folder outlives runHeadless; it is
            // removed once the status has been worked out.
            scratch.emplace();
            if (scratch->path().empty()) {
                err << "wrinklefree: " << scratch->error() << "\n";
                return 1;
            }
            out << "wrinklefree: playing by itself; your save is not touched\n";
        }
        // With --data-dir, scratch is empty and the folder passed here is ignored, as
        // headlessFallback keeps the named one. Otherwise dataDir becomes the scratch path, and
        // the run below must use it, not folder, which holds the player's save.
        const LaunchOptions fallback = headlessFallback(o, scratch ? scratch->path() : folder);
        return runHeadless(fallback, fallback.dataDir, out, err);
    }
    return runHeadless(o, folder, out, err);
}

} // namespace launcher
