#pragma once
// Canvas: the root of a piece of UI. Graphics below it are drawn and hit with it.
//
// Screen space (the default): the canvas owns its own transform. It sits at the screen
// centre, (W/2, H/2, 0), scaled (s, s, 1), so the world units of everything below it are
// screen pixels with the origin at the bottom-left, while children's local positions are in
// reference units measured from the screen centre. The scale factor s fits the reference
// resolution to the screen (see ScaleMode), and the canvas rect, in reference units, is
// (W/s, H/s) — so on a screen taller or wider than the reference there is more room at the
// edges, which is where UiAnchor comes in. The pose follows the screen size every frame.
//
// World space: the transform is left alone and units are its world units; the rect is
// `referenceResolution` centred on the canvas. World canvases are drawn by the backend's
// camera and do not take presses.
//
// Canvases draw in `sortOrder` (higher on top), then in the order they were enabled. A canvas
// below another canvas is drawn on its own and not as part of its parent. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Graphic;

class Canvas : public Component {
public:
    enum class Space { Screen, World };
    enum class ScaleMode {
        /// s = min(W / refW, H / refH): the whole reference area is always on screen.
        ShrinkToFit,
        /// s = max(W / refW, H / refH): the reference area covers the screen; edges may be cut.
        ExpandToFill,
        /// s = W / refW.
        MatchWidth,
        /// s = H / refH.
        MatchHeight,
    };

    Space space = Space::Screen;
    /// The screen size the UI is laid out for (world space: the rect size). Both above zero.
    Vec2 referenceResolution{1080.f, 1920.f};
    ScaleMode scaleMode = ScaleMode::ShrinkToFit;
    /// Higher draws later (on top) and is hit first.
    int sortOrder = 0;

    /// Pixels per reference unit (1 in world space).
    float scaleFactor() const;
    /// The canvas rect in its local units: (W/s, H/s) in screen space.
    Vec2 rectSize() const;
    /// A point of the canvas rect in its local units: (0, 0) bottom-left, (1, 1) top-right.
    Vec2 rectPoint(Vec2 anchor) const;
    /// The same point of the screen's safe area (Screen::safeInsets) for a screen canvas, so
    /// what is pinned to an edge stays clear of a notch; the plain rect point in world space.
    Vec2 safeRectPoint(Vec2 anchor) const;
    /// Puts a screen canvas where the current screen size says (done every frame by the
    /// EventSystem and on enable; call it after changing the settings mid-frame).
    void refresh();
    /// The enabled graphics under this canvas in draw order (bottom first), appended to `out`.
    void collectGraphics(std::vector<Graphic*>& out) const;

    void onEnable() override;
    void onDisable() override;
};

} // namespace platform
