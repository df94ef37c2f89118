#pragma once
// Texture: an RGBA8 image kept on the CPU (paint masks are written every frame), plus how
// backends should sample it.
//
// Contract: row 0 is the bottom row, so uv (0,0) is the bottom-left pixel. Every change
// bumps `version()`. Pixel changes also grow the dirty rectangle (the union of every
// changed region since the backend last called `takeDirtyRect()`), so a backend uploads
// only that part; a new or resized texture is dirty all over. Writes that change no pixel
// leave both alone, so painting over finished areas costs no upload. Shared as
// `std::shared_ptr<Texture>`. Main thread only (backends read after the frame).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PixelRect.h"

namespace platform {

/// One pixel, 8 bits a channel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    /// Rounds each channel of a 0..1 colour, clamping outside values.
    static Rgba8 fromColor(const Color& c);
    Color toColor() const;
    bool operator==(const Rgba8&) const = default;
};

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear };

class Texture {
public:
    /// Sizes below 1 are a programmer error (asserted) and become 1.
    Texture(int width, int height, Rgba8 fill = {255, 255, 255, 255});
    /// A copy is a new asset (own id), dirty all over.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    std::uint64_t id() const { return assetId; }
    const std::string& name() const { return textureName; }
    void setName(std::string name) { textureName = std::move(name); }

    int width() const { return w; }
    int height() const { return h; }
    /// Row by row from the bottom, width() pixels a row.
    const std::vector<Rgba8>& pixels() const { return data; }
    /// Asserts that (x, y) is inside; outside reads clamp to the edge.
    Rgba8 pixel(int x, int y) const;
    /// False (and nothing changes) outside the texture.
    bool setPixel(int x, int y, Rgba8 value);
    /// Writes a block, row by row from its bottom. False when the rect is not inside the
    /// texture or `values` is not width * height long.
    bool setPixels(const PixelRect& rect, std::span<const Rgba8> values);
    /// Fills the part of `rect` that lies inside the texture.
    void fillRect(const PixelRect& rect, Rgba8 value);
    void fill(Rgba8 value) { fillRect({0, 0, w, h}, value); }
    /// New size, every pixel `fillValue`; sizes below 1 are refused.
    bool resize(int width, int height, Rgba8 fillValue = {255, 255, 255, 255});

    TextureWrap wrap() const { return wrapMode; }
    void setWrap(TextureWrap mode);
    TextureFilter filter() const { return filterMode; }
    void setFilter(TextureFilter mode);

    std::uint64_t version() const { return changes; }
    /// What changed since the last take, or nothing.
    std::optional<PixelRect> dirtyRect() const;
    /// Backend side: returns the dirty region and forgets it.
    std::optional<PixelRect> takeDirtyRect();

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    }
    void markDirty(const PixelRect& rect);

    std::uint64_t assetId;
    std::string textureName;
    int w = 1, h = 1;
    std::vector<Rgba8> data;
    TextureWrap wrapMode = TextureWrap::Repeat;
    TextureFilter filterMode = TextureFilter::Bilinear;
    PixelRect dirty;
    std::uint64_t changes = 0;
};

} // namespace platform
