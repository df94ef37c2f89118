/*
 * Maps a browser key code to an engine key, trying letters, digits and function keys by
 * arithmetic, then a table of named keys.
 */
#include "backends/web/WebKeys.h"

#include <array>
#include <utility>

namespace platform {

Key keyFromWebCode(std::string_view code) {
    // The offset relies on Key::A to Key::Z being consecutive: "KeyC" gives Key::A + 2.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code[5] - '0'));
    // "F12" reads as n = 12 and gives Key::F1 + 11; "F13" is out of range and comes back Unknown.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return Key::Unknown;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + n - 1);
        return Key::Unknown;
    }
    // Keep the size equal to the rows: a spare slot would hold an empty name and match an empty
    // code.
    static constexpr std::array<std::pair<std::string_view, Key>, 13> named{{
        {"Space", Key::Space},
        {"Escape", Key::Escape},
        {"Enter", Key::Enter},
        {"NumpadEnter", Key::Enter},
        {"Tab", Key::Tab},
        {"Backspace", Key::Backspace},
        {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right},
        {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down},
        {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift},
        {"ControlLeft", Key::LeftControl},
    }};
    for (const auto& [name, key] : named)
        if (name == code) return key;
    return Key::Unknown;
}

} // namespace platform
