/*
 * Stores pixels in one row-by-row array and records what a backend has to upload again. Writers
 * compare before storing and pass the region that really changed to markDirty, which grows the
 * dirty rectangle and raises the version together. Wrap and filter changes raise the version
 * alone. takeDirtyRect empties the rectangle but leaves the version, so the two can be followed
 * independently.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/render/AssetId.h"

namespace platform {

Rgba8 Rgba8::fromColor(const Color& c) {
    // Clamping comes first so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
    auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color Rgba8::toColor() const {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
            static_cast<float>(a) / 255.f};
}

Texture::Texture(int width, int height, Rgba8 fill) : assetId(nextAssetId()) {
    assert(width > 0 && height > 0 && "Texture: size must be at least 1x1");
    w = std::max(width, 1);
    h = std::max(height, 1);
    data.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    // Set directly instead of through markDirty, so a new texture is wholly dirty while its
    // version is still 0.
    dirty = {0, 0, w, h};
}

Texture::Texture(const Texture& other)
    : assetId(nextAssetId()), textureName(other.textureName), w(other.w), h(other.h), data(other.data),
      wrapMode(other.wrapMode), filterMode(other.filterMode), dirty{0, 0, other.w, other.h} {}

// The target keeps its own id and counts on from its own version, so whoever tracks that id sees a
// change.
Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    textureName = other.textureName;
    w = other.w;
    h = other.h;
    data = other.data;
    wrapMode = other.wrapMode;
    filterMode = other.filterMode;
    // The old rectangle is dropped first because it may exceed the new size: a dirty 64 by 64
    // image assigned a 16 by 16 one would otherwise still report 64 by 64.
    dirty = {};
    markDirty({0, 0, w, h});
    return *this;
}

Rgba8 Texture::pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < w && y < h && "Texture::pixel: outside the texture");
    return data[index(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))];
}

void Texture::markDirty(const PixelRect& rect) {
    dirty = dirty.united(rect);
    ++changes;
}

bool Texture::setPixel(int x, int y, Rgba8 value) {
    // Checked before indexing, since x equal to w would land on the first pixel of the next row.
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    Rgba8& p = data[index(x, y)];
    if (p != value) {
        p = value;
        markDirty({x, y, 1, 1});
    }
    return true;
}

bool Texture::setPixels(const PixelRect& rect, std::span<const Rgba8> values) {
    // Both checks run before any write, so a refused block leaves the image untouched.
    if (rect.empty() || !PixelRect{0, 0, w, h}.contains(rect)) return false;
    if (values.size() != static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height)) return false;
    PixelRect changed;
    std::size_t source = 0;
    for (int y = rect.y; y < rect.top(); ++y) {
        for (int x = rect.x; x < rect.right(); ++x, ++source) {
            Rgba8& p = data[index(x, y)];
            // The loop header still advances source here, so skipped pixels keep the two images in
            // step.
            if (p == values[source]) continue;
            p = values[source];
            // Changes at (2, 3) and (5, 4) grow this to x 2, y 3, width 4, height 2.
            changed = changed.united({x, y, 1, 1});
        }
    }
    // One call for the whole block, so the version rises by one however many pixels changed.
    if (!changed.empty()) markDirty(changed);
    return true;
}

void Texture::fillRect(const PixelRect& rect, Rgba8 value) {
    // A rect wholly outside leaves nothing to loop over, and the version stays put.
    const PixelRect area = rect.intersected({0, 0, w, h});
    PixelRect changed;
    for (int y = area.y; y < area.top(); ++y) {
        for (int x = area.x; x < area.right(); ++x) {
            Rgba8& p = data[index(x, y)];
            if (p == value) continue;
            p = value;
            changed = changed.united({x, y, 1, 1});
        }
    }
    if (!changed.empty()) markDirty(changed);
}

bool Texture::resize(int width, int height, Rgba8 fillValue) {
    if (width < 1 || height < 1) return false;
    w = width;
    h = height;
    data.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fillValue);
    dirty = {};
    markDirty({0, 0, w, h});
    return true;
}

void Texture::setWrap(TextureWrap mode) {
    if (wrapMode == mode) return;
    wrapMode = mode;
    // No pixel changed, so the dirty rectangle stays as it is and only the version reveals the new
    // sampling mode.
    ++changes;
}

void Texture::setFilter(TextureFilter mode) {
    if (filterMode == mode) return;
    filterMode = mode;
    ++changes;
}

std::optional<PixelRect> Texture::dirtyRect() const {
    if (dirty.empty()) return std::nullopt;
    return dirty;
}

std::optional<PixelRect> Texture::takeDirtyRect() {
    std::optional<PixelRect> taken = dirtyRect();
    dirty = {};
    return taken;
}

} // namespace platform
