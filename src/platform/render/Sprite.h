#pragma once
// Sprite: a region of a texture with a pivot, as UI images and icons draw it.
//
// Contract: the rect is in texture pixels (origin bottom-left) and lies inside the texture
// as it was when the sprite was made; the pivot is normalised within the rect ((0,0)
// bottom-left, (0.5,0.5) centre) and is where the image sits on its position. A sprite is a
// small value; share it as `std::shared_ptr<Sprite>` when several images use it. Main thread only.

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/PixelRect.h"
#include "platform/render/Texture.h"

namespace platform {

class Sprite {
public:
    /// The whole texture, pivot at the centre.
    explicit Sprite(std::shared_ptr<Texture> texture);
    /// A rect outside the texture is a programmer error (asserted) and is cut to fit.
    Sprite(std::shared_ptr<Texture> texture, const PixelRect& rect, const Vec2& pivot = {0.5f, 0.5f});

    const std::shared_ptr<Texture>& texture() const { return tex; }
    const PixelRect& rect() const { return area; }
    const Vec2& pivot() const { return pivotPoint; }
    void setPivot(const Vec2& pivot) { pivotPoint = pivot; }
    /// Size in pixels.
    Vec2 size() const { return {static_cast<float>(area.width), static_cast<float>(area.height)}; }
    /// The rect in uv: (uMin, vMin, uMax, vMax); all zero without a texture.
    Vec4 uvRect() const;

private:
    std::shared_ptr<Texture> tex;
    PixelRect area;
    Vec2 pivotPoint{0.5f, 0.5f};
};

} // namespace platform
