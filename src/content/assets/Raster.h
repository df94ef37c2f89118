#pragma once
// Raster: a small float RGBA canvas the procedural textures and UI sprites are painted on:
// anti-aliased shapes (Shape2D in pixel units, origin bottom-left), outlines, per-pixel fills
// and blends, then copied into an engine Texture. Colours are straight (not premultiplied)
// and blended source-over. Any thread (the textures it makes are new, unshared assets).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/assets/Shape2D.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace content {

class Raster {
public:
    Raster(int width, int height, platform::Color fill = platform::Color::clear());

    int width() const { return w; }
    int height() const { return h; }

    /// Paints `colour` over the inside of `shape` (pixel units), edges smoothed over ~1 pixel;
    /// only the pixels of the shape's box are visited, so many small shapes drawn one by one
    /// are cheap.
    void shape(const Shape2D& shape, platform::Color colour);
    /// A band `width` pixels wide centred on the outline.
    void outline(const Shape2D& shape, float width, platform::Color colour);
    /// Paints fn(pixel centre) over everything, weighted by its alpha.
    void paint(const std::function<platform::Color(platform::Vec2)>& fn);
    /// Multiplies every pixel's rgb by fn(pixel centre) (shading, gradients).
    void shade(const std::function<float(platform::Vec2)>& fn);

    platform::Color at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }

    std::shared_ptr<platform::Texture> texture(std::string name,
                                               platform::TextureWrap wrap = platform::TextureWrap::Clamp) const;
    std::shared_ptr<platform::Sprite> sprite(std::string name) const;

private:
    void blend(std::size_t i, platform::Color c, float coverage);
    std::vector<platform::Color> px;
    int w, h;
};

} // namespace content
