#pragma once
// Graphic: a UiRect that is drawn — the base of Image, Text and ProgressBar. It holds the
// colour (alpha is colour.a), whether presses can land on it, and the state tint a Button or
// Toggle lays over it. Graphics are drawn and hit only under an enabled Canvas. Main thread only.

#include "platform/core/Math.h"
#include "platform/ui/UiDrawItem.h"
#include "platform/ui/UiRect.h"

namespace platform {

class Canvas;
class UiDrawList;

/// Component-wise product, the way tints combine.
Color multiply(const Color& a, const Color& b);

class Graphic : public UiRect {
public:
    Color color = Color::white();
    /// Presses can land on it (and are then kept from anything below).
    bool raycastTarget = true;
    /// Multiplied into every colour drawn. Owned by the Button/Toggle that targets this
    /// graphic (pressed, disabled); content code sets `color` instead.
    Color tint = Color::white();

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    /// `base` as it will be drawn: base * color * tint.
    Color drawColor(const Color& base = Color::white()) const { return multiply(multiply(base, color), tint); }

    /// Adds what this graphic looks like to a draw list being built for `canvas`.
    virtual void appendDrawItems(UiDrawList& list, const Canvas& canvas) const = 0;

protected:
    /// An item covering the local rectangle lo..hi, through the world matrix, coloured `base` as drawn.
    UiDrawItem makeItem(UiDrawKind kind, const Canvas& canvas, Vec2 lo, Vec2 hi, const Color& base) const;
};

} // namespace platform
