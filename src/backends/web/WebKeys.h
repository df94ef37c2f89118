#pragma once
// WebKeys: the engine's keys from a browser keyboard event's `code` (the key's place on the
// keyboard, "KeyA", "Digit1", "ArrowLeft", ...), so a layout does not move the controls.

#include <string_view>

#include "platform/input/Input.h"

namespace platform {

Key keyFromWebCode(std::string_view code);

} // namespace platform
