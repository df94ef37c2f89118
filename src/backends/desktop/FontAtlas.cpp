/*
 * Turns a TrueType font, or an atlas baked earlier, into a table of glyph boxes plus a
 * one-byte-per-pixel distance field, and places text with it. Loading looks at the first bytes and
 * either bakes each character into rows of the atlas or copies the saved records back; saving
 * writes the same records in the order the reader expects. Layout decodes UTF-8, splits it into
 * lines, then emits one quad per visible glyph. Both loading paths insist on a '?' glyph, because
 * every lookup falls back to it, so measuring and placing text must follow a successful load.
 */
#include "backends/desktop/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace platform {

namespace {

// The baked size and the distance field's reach: 48 px glyphs keep labels sharp up to
// several times that on screen, and 6 px of field leave room for soft edges.
constexpr float bakeHeight = 48.f;
// The field drops 128 / 6, about 21.3 levels, per pixel away from the outline: a point 3 px
// outside stores about 64, and 6 px outside reaches 0, just where the padding ends. Changing the
// padding therefore changes the slope a shader sees.
constexpr int padding = 6;
constexpr unsigned char onEdge = 128;
constexpr float distanceScale = 128.f / static_cast<float>(padding);

// A baked atlas: this tag, then the sizes, the glyphs and the field, in the machine's own
// byte order (the baking and the reading machines are both little-endian).
constexpr char bakedTag[8] = {'W', 'F', 'A', 'T', 'L', 'A', 'S', '1'};

// Written to and read from disk as raw memory. All fields are four bytes wide, so there is no
// padding between them; adding, removing or reordering one changes the file layout, and atlases
// saved before no longer match.
struct BakedHeader {
    std::int32_t width, height;
    float ascent, descent, lineGap;
    std::uint32_t glyphCount;
};

struct BakedGlyph {
    std::uint32_t codepoint;
    float advance, left, top, w, h, u0, v0, u1, v1;
};

// The lead byte gives the number of continuation bytes, and each of those adds six bits: E2 80 A6
// starts as 0x02, becomes 0x80, then 0x2026, the ellipsis. Malformed input never fails; it yields
// '?' in place of the character.
std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = b;
        if (b >= 0xF0 && b < 0xF8) {
            extra = 3;
            c = b & 0x07u;
        } else if (b >= 0xE0) {
            extra = 2;
            c = b & 0x0Fu;
        } else if (b >= 0xC0) {
            extra = 1;
            c = b & 0x1Fu;
        } else if (b >= 0x80) {
            out.push_back(U'?'); // a stray continuation byte
            ++i;
            continue;
        }
        // Guards the reads of the continuation bytes below. With 5 bytes of text, a three-byte
        // lead at index 3 would need index 5, so decoding ends here.
        if (i + static_cast<std::size_t>(extra) >= text.size()) { // cut off mid-character
            out.push_back(U'?');
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xC0u) != 0x80u) valid = false;
            c = (c << 6) | (cont & 0x3Fu);
        }
        out.push_back(valid ? c : U'?');
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The order matters when the atlas fills up: baking stops at the first glyph that doesn't fit, so
// ASCII, with the required '?', comes first and the symbols are lost first. The gaps at 127 to 159
// are control codes.
std::vector<char32_t> bakedCharacters() {
    std::vector<char32_t> set;
    for (char32_t c = 32; c < 127; ++c) set.push_back(c);
    for (char32_t c = 160; c < 256; ++c) set.push_back(c);
    for (char32_t c : {U'\u2026', U'\u2022', U'\u2605', U'\u2606', U'\u2713', U'\u2190', U'\u2191', U'\u2192',
                       U'\u2193', U'\u20AC', U'\u2665', U'\u25B6'})
        set.push_back(c);
    return set;
}

} // namespace

bool FontAtlas::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "font " + file.string() + " is missing; install the Debian package " + fontPackage;
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() >= sizeof bakedTag && std::equal(bakedTag, bakedTag + sizeof bakedTag, data.begin()))
        return loadBaked(data, file, error);
    stbtt_fontinfo font;
    if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "font " + file.string() + " is not a TrueType font; reinstall the Debian package " + fontPackage;
        return false;
    }
    // This scale makes ascent minus descent equal 48 baked pixels. The descent is negative, which
    // is why the layout subtracts it to get the full height.
    const float scale = stbtt_ScaleForPixelHeight(&font, bakeHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
    ascent = static_cast<float>(asc) * scale;
    descent = static_cast<float>(desc) * scale;
    lineGap = static_cast<float>(gap) * scale;

    width = 1024;
    height = 1024;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    glyphs.clear();
    // Glyphs are packed left to right in rows, each row as tall as its tallest glyph. The
    // one-pixel gaps keep linear filtering from picking up a neighbour's field.
    int penX = 1, penY = 1, rowHeight = 0;
    for (char32_t c : bakedCharacters()) {
        const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
        // Index 0 means the font lacks the character. Leaving it out of the table is what makes
        // lookups show '?' instead; the space is kept regardless, since wrapping and spacing need
        // its entry.
        if (index == 0 && c != U' ') continue;
        Glyph g;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
        g.advance = static_cast<float>(advance) * scale;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf =
            stbtt_GetGlyphSDF(&font, scale, index, padding, onEdge, distanceScale, &w, &h, &xoff, &yoff);
        if (sdf) {
            if (penX + w + 1 > width) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            if (penY + h + 1 > height) {
                stbtt_FreeSDF(sdf, nullptr);
                break; // the atlas is full; the rest show as '?'
            }
            for (int y = 0; y < h; ++y)
                std::copy_n(sdf + y * w, w, pixels.begin() + static_cast<std::ptrdiff_t>((penY + y) * width + penX));
            stbtt_FreeSDF(sdf, nullptr);
            // The box includes the padding on every side, so quads are larger than the visible
            // shape and leave room for the soft edge.
            g.left = static_cast<float>(xoff);
            g.top = static_cast<float>(yoff);
            g.w = static_cast<float>(w);
            g.h = static_cast<float>(h);
            g.uvMin = {static_cast<float>(penX) / static_cast<float>(width),
                       static_cast<float>(penY) / static_cast<float>(height)};
            g.uvMax = {static_cast<float>(penX + w) / static_cast<float>(width),
                       static_cast<float>(penY + h) / static_cast<float>(height)};
            penX += w + 1;
            rowHeight = std::max(rowHeight, h);
        }
        // Stored even without a bitmap, so a space still moves the pen by its advance while its
        // zero width keeps it from producing a quad.
        glyphs[c] = g;
    }
    if (!glyphs.count(U'?')) {
        glyphs.clear();
        error = "font " + file.string() + " has no usable glyphs; reinstall the Debian package " + fontPackage;
        return false;
    }
    return true;
}

// Expects the caller to have matched the tag already; reading starts right after it.
bool FontAtlas::loadBaked(const std::vector<unsigned char>& data, const std::filesystem::path& file,
                          std::string& error) {
    // Clearing the glyphs makes the atlas report itself as not loaded, so a half-read file can't
    // be used for layout.
    auto damaged = [&] {
        glyphs.clear();
        pixels.clear();
        error = "font atlas " + file.string() + " is damaged; build the game again";
        return false;
    };
    std::size_t at = sizeof bakedTag;
    auto read = [&](void* out, std::size_t bytes) {
        // The position never passes the end of the data, so this subtraction can't wrap around.
        if (data.size() - at < bytes) return false;
        std::memcpy(out, data.data() + at, bytes);
        at += bytes;
        return true;
    };
    BakedHeader header{};
    // The limits are checked before anything is sized from the header: at most 8192 x 8192, or 64
    // MiB of field, and 65536 glyph records.
    if (!read(&header, sizeof header) || header.width <= 0 || header.height <= 0 || header.width > 8192 ||
        header.height > 8192 || header.glyphCount > 65536)
        return damaged();
    glyphs.clear();
    for (std::uint32_t i = 0; i < header.glyphCount; ++i) {
        BakedGlyph b{};
        if (!read(&b, sizeof b)) return damaged();
        glyphs[static_cast<char32_t>(b.codepoint)] =
            Glyph{b.advance, b.left, b.top, b.w, b.h, {b.u0, b.v0}, {b.u1, b.v1}};
    }
    const std::size_t fieldBytes = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height);
    // The field must fill the rest of the file exactly, which catches both truncated files and
    // trailing bytes.
    if (data.size() - at != fieldBytes || !glyphs.count(U'?')) return damaged();
    pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    width = header.width;
    height = header.height;
    ascent = header.ascent;
    descent = header.descent;
    lineGap = header.lineGap;
    return true;
}

bool FontAtlas::save(const std::filesystem::path& file, std::string& error) const {
    if (!loaded()) {
        error = "no font is baked to save";
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const BakedHeader header{width, height, ascent, descent, lineGap, static_cast<std::uint32_t>(glyphs.size())};
    out.write(bakedTag, sizeof bakedTag);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    // The map's order is arbitrary, but each record carries its own codepoint, so the reader
    // doesn't depend on it.
    for (const auto& [c, g] : glyphs) {
        const BakedGlyph b{static_cast<std::uint32_t>(c),
                           g.advance,
                           g.left,
                           g.top,
                           g.w,
                           g.h,
                           g.uvMin.x,
                           g.uvMin.y,
                           g.uvMax.x,
                           g.uvMax.y};
        out.write(reinterpret_cast<const char*>(&b), sizeof b);
    }
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // Closing flushes the buffered bytes, so checking the stream afterwards also catches a write
    // that fails only at the end, such as on a full disk.
    out.close();
    if (!out) {
        error = "could not write the font atlas " + file.string();
        return false;
    }
    return true;
}

// Needs a loaded atlas: the '?' entry is dereferenced without a check, relying on both loading
// paths having required it.
const FontAtlas::Glyph& FontAtlas::glyph(char32_t c) const {
    auto it = glyphs.find(c);
    if (it == glyphs.end()) it = glyphs.find(U'?');
    return it->second;
}

float FontAtlas::lineWidth(std::string_view text, float fontSize) const {
    if (!loaded()) return 0.f;
    // Converts baked pixels to draw units: with a 48 px baked height, a font size of 24 gives 0.5.
    const float k = fontSize / (ascent - descent);
    float w = 0.f;
    for (char32_t c : decodeUtf8(text)) w += glyph(c).advance;
    return w * k;
}

void FontAtlas::layout(std::string_view text, float fontSize, Vec2 boxSize, TextAlignment alignment,
                       std::vector<GlyphQuad>& out) const {
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones.
    if (!loaded() || !(fontSize > 0.f)) return;
    const float k = fontSize / (ascent - descent);
    const std::vector<char32_t> chars = decodeUtf8(text);

    // Break into lines: at newlines, and at the last space that keeps a line inside the box.
    struct Line {
        std::size_t first, last; // [first, last)
        float width;
    };
    std::vector<Line> lines;
    std::size_t start = 0;
    // The bound is inclusive so that text ending in a newline gets a final empty line, and empty
    // text still makes one line.
    while (start <= chars.size()) {
        std::size_t end = start;
        float w = 0.f;
        std::size_t lastSpace = std::string_view::npos;
        float widthAtSpace = 0.f;
        while (end < chars.size() && chars[end] != U'\n') {
            const float advance = glyph(chars[end]).advance * k;
            if (chars[end] == U' ') {
                lastSpace = end;
                // Taken before the space's own advance is added, so the space at a wrap doesn't
                // shift centred or right-aligned lines.
                widthAtSpace = w;
            }
            // A space never triggers the wrap, and a word with no space before it on the line runs
            // past the box. With advances of 10 and a box of 35, "ab cd" reaches 30 after the
            // space; 'c' would make 40, so the line becomes "ab", 20 wide, and the next starts at
            // 'c'.
            if (boxSize.x > 0.f && w + advance > boxSize.x && lastSpace != std::string_view::npos &&
                chars[end] != U' ') {
                break;
            }
            w += advance;
            ++end;
        }
        // Tells a wrap from a newline or the end of the text. Resuming just past the space always
        // moves forward, so the loop ends.
        if (end < chars.size() && chars[end] != U'\n' && lastSpace != std::string_view::npos) {
            lines.push_back({start, lastSpace, widthAtSpace});
            start = lastSpace + 1;
            continue;
        }
        lines.push_back({start, end, w});
        if (end >= chars.size()) break;
        start = end + 1;
    }

    const float lineHeight = (ascent - descent + lineGap) * k;
    // The last line has no gap below it, so one gap is taken off.
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight - lineGap * k;
    float top = boxSize.y;
    // Centres the block: a box of 100 and a block of 40 put the top at 70 and the bottom at 30.
    if (alignment.vertical == VerticalAlign::Middle) top = (boxSize.y + blockHeight) * 0.5f;
    if (alignment.vertical == VerticalAlign::Bottom) top = blockHeight;
    float baseline = top - ascent * k;
    for (const Line& line : lines) {
        float x = 0.f;
        if (alignment.horizontal == HorizontalAlign::Center) x = (boxSize.x - line.width) * 0.5f;
        if (alignment.horizontal == HorizontalAlign::Right) x = boxSize.x - line.width;
        for (std::size_t i = line.first; i < line.last; ++i) {
            const Glyph& g = glyph(chars[i]);
            if (g.w > 0.f) {
                GlyphQuad q;
                // Flips the y-down glyph box to y up: a top of -30 and a height of 36 span from 6
                // below the baseline to 30 above, times the scale.
                q.min = {x + g.left * k, baseline - (g.top + g.h) * k};
                q.max = {x + (g.left + g.w) * k, baseline - g.top * k};
                // The atlas's row 0 is its top, so the quad's bottom samples the larger v.
                q.uvMin = {g.uvMin.x, g.uvMax.y};
                q.uvMax = {g.uvMax.x, g.uvMin.y};
                out.push_back(q);
            }
            x += g.advance * k;
        }
        baseline -= lineHeight;
    }
}

} // namespace platform
