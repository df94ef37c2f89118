#pragma once
// Image: a sprite, or a plain coloured rectangle when there is none, filling its rect.
// Main thread only.

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Graphic {
public:
    /// The picture; nullptr draws a plain rectangle in `color`.
    std::shared_ptr<Sprite> sprite;
    /// Draws the sprite at its own aspect ratio, as large as fits, centred in the rect.
    /// Presses still land anywhere in the rect.
    bool preserveAspect = false;

    /// The local rectangle actually drawn (the rect, or the fitted part with preserveAspect).
    void drawnRect(Vec2& lo, Vec2& hi) const;
    void appendDrawItems(UiDrawList& list, const Canvas& canvas) const override;
};

} // namespace platform
