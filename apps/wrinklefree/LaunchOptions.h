#pragma once
// LaunchOptions: the game's command line, parsed without side effects so it can be tested.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace launcher {

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    bool reckless = false;         // the autoplay runs into the obstacle on its first attempt at a level
    bool autoplayShop = false;     // the autoplay spends its coins in the store
    bool autoplaySettings = false; // the autoplay opens and closes the settings once
    bool printStore = false;
    bool verbose = false; // the window: every log line on the terminal, not only the problems
    int levels = 1;
    std::optional<int> startLevel; // --level: the saved level is set to this before the game boots
    std::optional<std::uint32_t> seed;
    std::string dataDir; // empty: the player's XDG data folder
    int frames = 0; // headless: frames to run when not autoplaying (0: the default); with --screenshot, frames drawn
    int windowWidth = 540;
    int windowHeight = 960;
    bool windowSizeGiven = false; // --window was on the command line
    bool fullscreen = false;
    int safeInsetTop = 0; // --safe-insets: pixels kept clear at the top and the bottom
    int safeInsetBottom = 0;
    bool showFps = false;            // the frame time drawn on screen
    std::string screenshot;          // non-empty: draw `frames` frames, write the last as this PNG, exit
    std::string frameTimes;          // non-empty: the window's frame intervals go to this file
    std::optional<float> sceneScale; // --scene-scale: the 3D scene's fixed share of the window's size
};

struct ParseResult {
    LaunchOptions options;
    std::string error; // empty when the command line was good
};

ParseResult parseLaunchOptions(const std::vector<std::string>& args);
std::string launchUsage();

} // namespace launcher
