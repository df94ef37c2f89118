#pragma once
// SdlKeys: SDL key codes and mouse buttons as the engine names them. Any thread.

#include <SDL_keycode.h>
#include <optional>

#include "platform/input/Input.h"

namespace platform {

/// Key::Unknown for keys the game has no name for.
Key keyFromSdl(SDL_Keycode key);
/// nullopt for buttons beyond left, right and middle.
std::optional<MouseButton> mouseButtonFromSdl(int button);

} // namespace platform
