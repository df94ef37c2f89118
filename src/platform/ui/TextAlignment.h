#pragma once
// TextAlignment: where a Text's lines sit inside its rectangle. Plain values; any thread.

#include <cstdint>

namespace platform {

enum class HorizontalAlign : std::uint8_t { Left, Center, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

struct TextAlignment {
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool operator==(const TextAlignment&) const = default;
};

} // namespace platform
