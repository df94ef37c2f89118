#include "backends/desktop/ErrorBox.h"

#include <cstdlib>

#include <SDL.h>

namespace platform {

bool showErrorBox(const std::string& title, const std::string& text) {
    // Without either variable SDL's probes would only complain on stderr before failing.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace platform
