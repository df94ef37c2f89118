#pragma once
// UiDrawItem: one thing a backend draws for the UI — a quad (plain or with a sprite), a text
// box or a ring segment — already in the canvas's draw space with its final colour. Plain
// data, built by UiDrawList; the views and pointers inside are valid until the scene runs again.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Canvas;
class Graphic;
class Sprite;

enum class UiDrawKind : std::uint8_t {
    /// A rectangle, textured with `sprite` when there is one.
    Quad,
    /// `text` laid out inside the corners.
    Text,
    /// A disc or ring inside the corners, filled `fill` of the way round from `startAngle`.
    Ring,
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Quad;
    const Graphic* source = nullptr;
    const Canvas* canvas = nullptr;
    /// Bottom-left, bottom-right, top-right, top-left: screen pixels (z 0) under a screen
    /// canvas, world units under a world canvas.
    std::array<Vec3, 4> corners{};
    /// The x/y bounds of the corners.
    ScreenRect bounds;
    /// Final colour (graphic colour, part colour and state tint multiplied); alpha included.
    Color color = Color::white();

    // Quad
    const Sprite* sprite = nullptr;

    // Text
    std::string_view text;
    /// Font size in draw units (pixels under a screen canvas).
    float fontSize = 0.f;
    TextAlignment alignment;
    bool bold = false;

    // Ring
    /// 0..1 of the full turn.
    float fill = 1.f;
    /// Degrees counter-clockwise from +x where the fill begins (90: twelve o'clock).
    float startAngle = 90.f;
    bool clockwise = true;
    /// Inner radius over outer radius: 0 draws a pie, 0.8 a thin ring.
    float innerRadius = 0.f;
};

} // namespace platform
