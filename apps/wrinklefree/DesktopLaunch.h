#pragma once
// DesktopLaunch: the launcher's one decision between the window and the headless runner.
//
// `runDesktop` opens the game window (or, for --screenshot, an offscreen one that needs no
// display), lets `hooks.setup` register and load the game's scenes, and runs it. When no
// display can be opened it prints one line saying so and returns nullopt, and the caller
// runs the headless path instead. With --autoplay, an interstitial advert is closed by a
// press on its close button once it offers one. A quit signal closes the window as a click
// on its close box would, and the exit status becomes 128 + the signal. Main thread only.
//
// A build without the desktop front end (-DWF_DESKTOP=OFF) links NoWindowLaunch.cpp instead:
// it returns nullopt for a plain start, so the game plays headless, refuses with exit status 2
// what only a window can do (--window, --fullscreen, --screenshot), and shows no message box.

#include <functional>
#include <optional>
#include <string>

#include "LaunchOptions.h"
#include "platform/engine/Engine.h"

namespace launcher {

struct GameHooks {
    /// Registers the scenes with the engine and loads the first one.
    std::function<void(platform::Engine&)> setup;
    /// Runs before every engine frame (the autoplay feeds its pointer here); may be empty.
    std::function<void(platform::Engine&)> beforeFrame;
    /// Asked before every frame of a window run (not a screenshot); a value ends the run with
    /// that exit status (the autoplay once its levels are played). May be empty.
    std::function<std::optional<int>(platform::Engine&)> exitStatus;
    /// Runs once the game has been told it is paused for the exit, before the window closes;
    /// takes the exit status and returns the one to use. May be empty.
    std::function<int(platform::Engine&, int status)> finish;
};

/// The exit status of the windowed game, or nullopt when there is no display to open.
std::optional<int> runDesktop(const LaunchOptions& options, const platform::EngineSettings& settings,
                              const GameHooks& hooks);

/// Shows an error that stops the game in a message box, for a player who may have no terminal
/// to read; false (nothing shown) when no display can be reached or the build has no window.
bool showErrorBox(const std::string& title, const std::string& text);

} // namespace launcher
