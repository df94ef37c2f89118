#pragma once
// UiAnchor: pins its object to a point of the canvas rect above it, plus an offset in the
// canvas's units, so HUD pieces stay on the top or bottom edge of any screen shape. On a
// screen canvas the rect is the screen's safe area, so nothing pinned hides under a notch. It owns
// only the local position of its object (x/y; z is kept) and re-pins every frame, after a
// resize too; place and tween children of the anchored object, or move it through `offset`.
// Works at any depth below the canvas. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas;

class UiAnchor : public Component {
public:
    /// Where on the canvas rect: (0, 0) bottom-left, (0.5, 1) top centre, (1, 1) top-right.
    Vec2 anchor{0.5f, 0.5f};
    /// Reference units from that point (+y up).
    Vec2 offset{0.f};

    /// The canvas this anchor pins to (the nearest one above its object), or nullptr.
    Canvas* canvas() const;
    /// Pins the object now. False (and one warning) when there is no canvas above it.
    bool apply();

    void onEnable() override;
    void onDisable() override;

private:
    bool warned = false;
};

} // namespace platform
