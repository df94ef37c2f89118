// The window launch of a build made without the desktop front end (configured with
// -DWF_DESKTOP=OFF): there is no window to open. A plain start is treated as a machine with no
// display (the game plays itself headless); an option that only a window can honour is refused.
#include <iostream>
#include <string>

#include "DesktopLaunch.h"

namespace launcher {

std::optional<int> runDesktop(const LaunchOptions& o, const platform::EngineSettings&, const GameHooks&) {
    std::string asked;
    if (!o.screenshot.empty())
        asked = "--screenshot";
    else if (o.windowSizeGiven)
        asked = "--window";
    else if (o.fullscreen)
        asked = "--fullscreen";
    else if (o.sceneScale)
        asked = "--scene-scale";
    if (!asked.empty()) {
        std::cerr << "wrinklefree: this build has no window (configured with -DWF_DESKTOP=OFF), so " << asked
                  << " cannot be honoured; use --headless\n";
        return 2;
    }
    std::cerr << "wrinklefree: this build has no window (configured with -DWF_DESKTOP=OFF); running headless instead\n";
    return std::nullopt;
}

bool showErrorBox(const std::string&, const std::string&) { return false; }

} // namespace launcher
