/*
 * Cuts a pixel rectangle to its texture once, at construction, and converts it to uv from the
 * texture's current size on each call.
 */
#include "platform/render/Sprite.h"

#include <cassert>

namespace platform {

Sprite::Sprite(std::shared_ptr<Texture> texture) : tex(std::move(texture)) {
    if (tex) area = {0, 0, tex->width(), tex->height()};
}

Sprite::Sprite(std::shared_ptr<Texture> texture, const PixelRect& rect, const Vec2& pivot)
    : tex(std::move(texture)), area(rect), pivotPoint(pivot) {
    if (!tex) {
        area = {};
        return;
    }
    const PixelRect whole{0, 0, tex->width(), tex->height()};
    assert(whole.contains(rect) && !rect.empty() && "Sprite: rect must lie inside the texture");
    area = rect.intersected(whole);
}

// On a 128 by 64 texture, a rect at (32, 16) sized 64 by 32 gives (0.25, 0.25, 0.75, 0.75).
Vec4 Sprite::uvRect() const {
    if (!tex) return Vec4(0.f);
    const auto tw = static_cast<float>(tex->width());
    const auto th = static_cast<float>(tex->height());
    return {static_cast<float>(area.x) / tw, static_cast<float>(area.y) / th, static_cast<float>(area.right()) / tw,
            static_cast<float>(area.top()) / th};
}

} // namespace platform
