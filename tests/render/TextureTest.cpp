// Texture pixels and the dirty rectangle a backend uploads from.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

// Checks that a texture reports the smallest rectangle covering its changed pixels, so a backend
// can upload just that part. Writes widen the rectangle, dirtyRect() peeks at it, and
// takeDirtyRect() returns and clears it. A new texture starts fully dirty, so tests of later
// writes take that first rectangle before they begin. The remaining tests cover colour conversion
// and how a sprite's pixel rectangle becomes texture coordinates.
const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kWhite{255, 255, 255, 255};

TEST(Texture, DirtyRectIsTheUnionOfChangesUntilTaken) {
    Texture t(8, 8);
    EXPECT_EQ(t.takeDirtyRect(), (PixelRect{0, 0, 8, 8})) << "a new texture needs a full upload";
    EXPECT_EQ(t.takeDirtyRect(), std::nullopt) << "taking forgets";

    EXPECT_TRUE(t.setPixel(1, 1, kRed));
    EXPECT_TRUE(t.setPixel(5, 3, kRed));
    // Columns 1 to 5 and rows 1 to 3 make a rectangle 5 wide and 3 high. It covers untouched
    // pixels in between, as one union is kept rather than a list.
    EXPECT_EQ(t.dirtyRect(), (PixelRect{1, 1, 5, 3})) << "peeking keeps it";
    t.fillRect({6, -2, 10, 3}, kRed); // mostly outside: clipped to columns 6-7, rows 0-0
    // Adding columns 6-7 of row 0 widens the union to columns 1-7 and rows 0-3, hence 7 by 4.
    EXPECT_EQ(t.takeDirtyRect(), (PixelRect{1, 0, 7, 4}));
    EXPECT_EQ(t.pixel(7, 0), kRed);
    EXPECT_EQ(t.pixel(5, 3), kRed);
    EXPECT_EQ(t.pixel(0, 0), kWhite);
    EXPECT_EQ(t.takeDirtyRect(), std::nullopt);
}

TEST(Texture, WritesThatChangeNothingCostNoUpload) {
    Texture t(4, 4);
    // Drops the full-size rectangle of a new texture, which would otherwise hide what the writes
    // below mark.
    t.takeDirtyRect();
    const std::uint64_t v = t.version();
    EXPECT_TRUE(t.setPixel(2, 2, kWhite));
    t.fillRect({0, 0, 4, 4}, kWhite);
    EXPECT_EQ(t.dirtyRect(), std::nullopt);
    // An unchanged version tells a backend that nothing at all needs refreshing, so even a
    // successful write must leave it alone when the colours match.
    EXPECT_EQ(t.version(), v);

    // Sampler changes bump the version but upload no pixels.
    t.setWrap(TextureWrap::Clamp);
    EXPECT_GT(t.version(), v);
    EXPECT_EQ(t.dirtyRect(), std::nullopt);

    // A block write marks only the pixels that really changed.
    std::vector<Rgba8> block(4, kWhite);
    block[3] = kRed; // the block's top-right, pixel (2, 2)
    EXPECT_TRUE(t.setPixels({1, 1, 2, 2}, block));
    EXPECT_EQ(t.takeDirtyRect(), (PixelRect{2, 2, 1, 1}));
    EXPECT_EQ(t.pixel(2, 2), kRed);
}

TEST(Texture, OutOfRangeWritesAreRefused) {
    Texture t(4, 4);
    t.takeDirtyRect();
    EXPECT_FALSE(t.setPixel(4, 0, kRed));
    EXPECT_FALSE(t.setPixel(0, -1, kRed));
    const std::vector<Rgba8> three(3, kRed);
    EXPECT_FALSE(t.setPixels({0, 0, 2, 2}, three)) << "wrong pixel count";
    const std::vector<Rgba8> four(4, kRed);
    EXPECT_FALSE(t.setPixels({3, 3, 2, 2}, four)) << "rect not inside";
    EXPECT_FALSE(t.resize(0, 4));
    // Still nothing dirty, so the refused calls wrote no pixels, not even the part of the 2 by 2
    // block that lies inside.
    EXPECT_EQ(t.dirtyRect(), std::nullopt);

    EXPECT_TRUE(t.resize(2, 3, kRed));
    EXPECT_EQ(t.takeDirtyRect(), (PixelRect{0, 0, 2, 3}));
    EXPECT_EQ(t.pixels().size(), 6u);
}

TEST(Texture, ColoursRoundAndClampIntoBytes) {
    // 0.5 * 255 = 127.5 rounds up to 128, while 1.5 and -1 are clamped to 255 and 0 instead of
    // wrapping round.
    EXPECT_EQ(Rgba8::fromColor({0.5f, 1.5f, -1.f, 1.f}), (Rgba8{128, 255, 0, 255}));
    const Color c = Rgba8{51, 102, 204, 0}.toColor();
    EXPECT_FLOAT_EQ(c.r, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.8f);
}

TEST(Sprite, RectMapsToUvWithBottomLeftOrigin) {
    auto atlas = std::make_shared<Texture>(64, 32);
    const Sprite icon(atlas, {16, 8, 16, 8}, {0.f, 1.f});
    const Vec4 uv = icon.uvRect();
    EXPECT_FLOAT_EQ(uv.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.y, 0.25f);
    // z and w hold the far corner, not the size: (16 + 16) / 64 = 0.5 and (8 + 8) / 32 = 0.5,
    // where the size would give 0.25 for both.
    EXPECT_FLOAT_EQ(uv.z, 0.5f);
    EXPECT_FLOAT_EQ(uv.w, 0.5f);
    EXPECT_EQ(icon.size(), Vec2(16, 8));
    EXPECT_EQ(Sprite(atlas).rect(), (PixelRect{0, 0, 64, 32}));
}

} // namespace
