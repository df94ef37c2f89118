#pragma once
// FontAtlas: the game's one typeface baked into a signed-distance-field atlas, so labels stay
// crisp at every size and scale, and the text layout on top of it (lines, word wrap,
// alignment).
//
// Contract: `load` reads a TrueType file and bakes printable ASCII, Latin-1 and a few
// symbols; a missing or unreadable file is a soft failure with a message saying which
// Debian package provides the font. Layout works in draw units with y up: `fontSize` is the
// height from descender to ascender; lines advance by the font's line gap; text wraps at
// spaces when a box width is given; characters the font lacks show as '?'. The atlas is
// one channel (distance, 0.5 on the outline). `save` writes the baked atlas to a file that
// `load` reads back as it is (a build can bake once and ship that instead of the font);
// `load` tells the two kinds of file apart by their first bytes. Any thread, but not
// concurrently.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/TextAlignment.h"

namespace platform {

/// One glyph placed by the layout: a rectangle in box units (origin bottom-left) and its atlas uv.
struct GlyphQuad {
    Vec2 min, max;
    Vec2 uvMin, uvMax;
};

class FontAtlas {
public:
    static constexpr const char* defaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* fontPackage = "fonts-dejavu-core";

    bool load(const std::filesystem::path& file, std::string& error);
    /// Writes the baked atlas (glyph boxes and the distance field); false with the reason.
    bool save(const std::filesystem::path& file, std::string& error) const;
    bool loaded() const { return !glyphs.empty(); }

    int atlasWidth() const { return width; }
    int atlasHeight() const { return height; }
    /// Row 0 is the top of the atlas, as glyph uvs assume.
    const std::vector<std::uint8_t>& atlasPixels() const { return pixels; }

    /// Places `text` (UTF-8) in a box of `boxSize` draw units, appending to `out`.
    void layout(std::string_view text, float fontSize, Vec2 boxSize, TextAlignment alignment,
                std::vector<GlyphQuad>& out) const;
    /// Width of one line of text at `fontSize` (no wrapping).
    float lineWidth(std::string_view text, float fontSize) const;

private:
    struct Glyph {
        float advance = 0.f;                           // in baked pixels
        float left = 0.f, top = 0.f, w = 0.f, h = 0.f; // bitmap box in baked pixels, y down from the baseline
        Vec2 uvMin{0.f}, uvMax{0.f};
    };
    const Glyph& glyph(char32_t c) const;
    bool loadBaked(const std::vector<unsigned char>& data, const std::filesystem::path& file, std::string& error);

    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    float ascent = 0.f, descent = 0.f, lineGap = 0.f; // baked pixels
};

} // namespace platform
