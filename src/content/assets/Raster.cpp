/*
 * Draws signed-distance shapes and per-pixel functions into a float RGBA buffer stored row by row,
 * then converts it to a texture or sprite. shape(), outline() and paint() all end in blend(), so
 * each call lands on top of the earlier ones. shade() scales the rgb already there, so it has to
 * follow the painting it should affect.
 */
#include "content/assets/Raster.h"

#include <algorithm>
#include <cmath>

namespace content {

using platform::Color;
using platform::Vec2;

// Sizes below 1 become 1, so px is never empty. px is declared before w and h and so initialised
// first, which is why it clamps the parameters itself.
Raster::Raster(int width, int height, Color fill)
    : px(static_cast<std::size_t>(std::max(width, 1) * std::max(height, 1)), fill), w(std::max(width, 1)),
      h(std::max(height, 1)) {}

void Raster::blend(std::size_t i, Color c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.f, 1.f);
    if (a <= 0.f) return;
    Color& d = px[i];
    // Dividing by outA keeps the stored colour straight: white at a = 0.5 over a clear pixel stays
    // r = 1 with alpha 0.5. d.a is written last because the rgb lines need its old value.
    const float outA = a + d.a * (1.f - a);
    if (outA <= 0.f) return;
    d.r = (c.r * a + d.r * d.a * (1.f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.f - a)) / outA;
    d.a = outA;
}

namespace {

/// The pixel range a shape (grown by `pad` pixels) can touch, clipped to the canvas.
bool pixelRange(const Shape2D& s, float pad, int w, int h, int& x0, int& y0, int& x1, int& y1) {
    Vec2 lo, hi;
    s.bounds(lo, hi);
    // Min above max means nothing to draw; leaving here also keeps those huge floats from being
    // cast to int.
    if (lo.x > hi.x) return false;
    x0 = std::max(0, static_cast<int>(std::floor(lo.x - pad)));
    y0 = std::max(0, static_cast<int>(std::floor(lo.y - pad)));
    x1 = std::min(w - 1, static_cast<int>(std::ceil(hi.x + pad)));
    y1 = std::min(h - 1, static_cast<int>(std::ceil(hi.y + pad)));
    return x0 <= x1 && y0 <= y1;
}

} // namespace

void Raster::shape(const Shape2D& s, Color colour) {
    int x0, y0, x1, y1;
    if (!pixelRange(s, 2.f, w, h, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = s.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Coverage falls from 1 at d = -0.5 to 0 at d = 0.5, so a pixel centred on the edge
            // gets half.
            if (d < 0.75f) blend(static_cast<std::size_t>(y * w + x), colour, std::clamp(0.5f - d, 0.f, 1.f));
        }
}

void Raster::outline(const Shape2D& s, float width, Color colour) {
    int x0, y0, x1, y1;
    if (!pixelRange(s, width + 2.f, w, h, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // abs() folds both sides of the edge together: with width 4, a centre 1 pixel to
            // either side gives 1 - 2 = -1, full coverage.
            const float d =
                std::abs(s.distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f})) - width * 0.5f;
            if (d < 0.75f) blend(static_cast<std::size_t>(y * w + x), colour, std::clamp(0.5f - d, 0.f, 1.f));
        }
}

void Raster::paint(const std::function<Color(Vec2)>& fn) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            blend(static_cast<std::size_t>(y * w + x), fn({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}),
                  1.f);
}

void Raster::shade(const std::function<float(Vec2)>& fn) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color& c = px[static_cast<std::size_t>(y * w + x)];
            const float f = fn({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Alpha is untouched; factors above 1 brighten until a channel reaches 1.
            c.r = std::clamp(c.r * f, 0.f, 1.f);
            c.g = std::clamp(c.g * f, 0.f, 1.f);
            c.b = std::clamp(c.b * f, 0.f, 1.f);
        }
}

std::shared_ptr<platform::Texture> Raster::texture(std::string name, platform::TextureWrap wrap) const {
    auto tex = std::make_shared<platform::Texture>(w, h);
    tex->setName(std::move(name));
    tex->setWrap(wrap);
    std::vector<platform::Rgba8> out(px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        // Fully transparent pixels keep a white colour so bilinear edges do not darken.
        Color c = px[i];
        if (c.a <= 0.f) c = Color::white().withAlpha(0.f);
        out[i] = platform::Rgba8::fromColor(c);
    }
    tex->setPixels({0, 0, w, h}, out);
    return tex;
}

std::shared_ptr<platform::Sprite> Raster::sprite(std::string name) const {
    return std::make_shared<platform::Sprite>(texture(std::move(name)));
}

} // namespace content
