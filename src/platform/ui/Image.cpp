/*
 * Emits one quad per image, first shrinking it to the sprite's proportions when asked.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/ui/UiDrawList.h"

namespace platform {

void Image::drawnRect(Vec2& lo, Vec2& hi) const {
    lo = localMin();
    hi = localMax();
    // Written as a negated greater-than so that a NaN size is refused along with zero, which keeps
    // the division below sound.
    if (!preserveAspect || !sprite || !(sprite->size().x > 0.f) || !(sprite->size().y > 0.f)) return;
    const Vec2 box = hi - lo;
    if (box.x == 0.f || box.y == 0.f) return;
    const float pictureAspect = sprite->size().x / sprite->size().y;
    Vec2 fitted = box;
    // With a 200 by 100 box and a square picture, 2 > 1, so height limits and the result is 100 by
    // 100. The sign of the box is carried over, so a negative size stays mirrored.
    if (std::abs(box.x / box.y) > pictureAspect)
        fitted.x = std::copysign(std::abs(box.y) * pictureAspect, box.x);
    else
        fitted.y = std::copysign(std::abs(box.x) / pictureAspect, box.y);
    const Vec2 centre = (lo + hi) * 0.5f;
    lo = centre - fitted * 0.5f;
    hi = centre + fitted * 0.5f;
}

void Image::appendDrawItems(UiDrawList& list, const Canvas& canvas) const {
    Vec2 lo, hi;
    drawnRect(lo, hi);
    UiDrawItem item = makeItem(UiDrawKind::Quad, canvas, lo, hi, Color::white());
    item.sprite = sprite.get();
    list.add(item);
}

} // namespace platform
