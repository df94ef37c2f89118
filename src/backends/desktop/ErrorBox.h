#pragma once
// ErrorBox: one error shown in a desktop message box, for a game that cannot start and whose
// player may have no terminal to read. Main thread only.

#include <string>

namespace platform {

/// Shows `text` in a modal message box titled `title` and waits for it to be closed. False
/// (nothing shown) when no display can be reached.
bool showErrorBox(const std::string& title, const std::string& text);

} // namespace platform
