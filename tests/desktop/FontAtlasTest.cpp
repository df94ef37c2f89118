// The font atlas baked once and shipped as a file (the browser build's way): it must read back
// as the very atlas the font gives, and a damaged one must be refused, not half used.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "backends/desktop/FontAtlas.h"
#include "support/TestSupport.h"

namespace {

using platform::FontAtlas;
using platform::GlyphQuad;
using platform::TextAlignment;
using platform::Vec2;

// Reads the raw bytes, whitespace included, which formatted extraction would skip. A file that
// can't be opened gives an empty vector, so callers check the size.
std::vector<char> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening truncates what an earlier call left, and the temporary stream closes at the end of the
// statement, so the bytes are written out before the file is loaded.
void writeAll(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The text mixes ASCII with two- and three-byte UTF-8 sequences and is given a 300-wide box at
// size 40, so both atlases are compared on more than a single plain line.
std::vector<GlyphQuad> laidOut(const FontAtlas& atlas) {
    std::vector<GlyphQuad> quads;
    atlas.layout("Level 12 \xe2\x98\x85 caf\xc3\xa9 \xe2\x82\xac 99 wraps at spaces", 40.f, {300.f, 200.f},
                 TextAlignment{}, quads);
    return quads;
}

// The same load call takes the font file first and the saved atlas second. Size, pixels and quads
// are compared exactly, so saving must not round the glyph data.
TEST(FontAtlas, ABakedAtlasReadsBackAsTheFontItBakedFrom) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.load(FontAtlas::defaultFontFile, error)) << error;
    const auto file = testsupport::freshFolder("atlas") / "font.atlas";
    ASSERT_TRUE(font.save(file, error)) << error;

    FontAtlas baked;
    ASSERT_TRUE(baked.load(file, error)) << error;
    EXPECT_EQ(baked.atlasWidth(), font.atlasWidth());
    EXPECT_EQ(baked.atlasHeight(), font.atlasHeight());
    EXPECT_TRUE(baked.atlasPixels() == font.atlasPixels());
    EXPECT_FLOAT_EQ(baked.lineWidth("Wrinkle-Free ?", 32.f), font.lineWidth("Wrinkle-Free ?", 32.f));
    const auto want = laidOut(font), got = laidOut(baked);
    // Equal sizes keep got[i] in range below, and a non-empty result keeps the loop from passing
    // without comparing a glyph.
    ASSERT_EQ(got.size(), want.size());
    ASSERT_FALSE(want.empty());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].min, want[i].min) << "glyph " << i;
        EXPECT_EQ(got[i].max, want[i].max) << "glyph " << i;
        EXPECT_EQ(got[i].uvMin, want[i].uvMin) << "glyph " << i;
        EXPECT_EQ(got[i].uvMax, want[i].uvMax) << "glyph " << i;
    }
}

TEST(FontAtlas, ADamagedBakedAtlasIsRefusedWhole) {
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.load(FontAtlas::defaultFontFile, error)) << error;
    const auto dir = testsupport::freshFolder("atlas-damage");
    ASSERT_TRUE(font.save(dir / "good.atlas", error)) << error;
    const std::vector<char> good = readAll(dir / "good.atlas");
    // Keeps the offsets used below, up to 40 bytes in, inside the file.
    ASSERT_GT(good.size(), 64u);

    struct Damage {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Damage> damages{
        {"only the tag", {good.begin(), good.begin() + 8}},
        {"cut inside the glyphs", {good.begin(), good.begin() + 40}},
        {"the field cut short", {good.begin(), good.end() - 1}},
        {"a byte too many", good},
    };
    // back() is still the undamaged copy here; this must run before the absurd width is appended,
    // or the extra byte would go to the wrong case.
    damages.back().bytes.push_back('\0');
    std::vector<char> huge = good;
    // These four bytes directly follow the eight of the tag. With all of them 0x7f, a 32-bit width
    // reads as 2139062143 in either byte order.
    huge[8] = huge[9] = huge[10] = huge[11] = '\x7f'; // width far beyond any atlas
    damages.push_back({"an absurd width", huge});

    for (const Damage& d : damages) {
        writeAll(dir / "bad.atlas", d.bytes);
        // A new atlas for each case, so loaded() reports on this file alone.
        FontAtlas atlas;
        std::string why;
        EXPECT_FALSE(atlas.load(dir / "bad.atlas", why)) << d.what;
        EXPECT_FALSE(atlas.loaded()) << d.what;
        EXPECT_NE(why.find("damaged"), std::string::npos) << d.what << ": " << why;
    }
}

} // namespace
