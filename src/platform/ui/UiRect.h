#pragma once
// UiRect: the rectangle a UI element covers, as a size and a pivot in its object's local
// units (reference units under a screen canvas). Every widget is one; on its own it is just
// an area. Its on-screen rectangle comes from the object's world matrix, so tweens that move,
// scale or turn the object (or its parents) move the rectangle with it. Main thread only.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// An axis-aligned rectangle on x/y: screen pixels (origin bottom-left) under a screen canvas.
struct ScreenRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    /// Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UiRect : public Component {
public:
    /// Width and height in local units.
    Vec2 size{100.f, 100.f};
    /// The point of the rectangle that sits at the object's position: (0, 0) bottom-left,
    /// (0.5, 0.5) centre, (1, 1) top-right.
    Vec2 pivot{0.5f, 0.5f};

    /// Bottom-left and top-right corners in local units.
    Vec2 localMin() const { return -pivot * size; }
    Vec2 localMax() const { return (Vec2(1.f) - pivot) * size; }
    /// The corners through the world matrix, bottom-left first, counter-clockwise: pixels
    /// under a screen canvas, world units under a world canvas.
    std::array<Vec3, 4> worldCorners() const;
    /// The x/y bounds of the world corners (the screen rectangle under a screen canvas).
    ScreenRect screenRect() const;
    /// Whether a point in pixels lies inside the rectangle as drawn, rotation included.
    /// Only meaningful under a screen canvas; false when the object is scaled to nothing.
    bool containsScreenPoint(Vec2 pixels) const;
};

} // namespace platform
