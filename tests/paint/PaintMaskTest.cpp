#include "platform/paint/PaintMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using platform::PaintMask;
using platform::TexelRect;

namespace {

// Test coordinates are multiples of 1/64 texel, so the reference below can decide every texel
// in exact integer arithmetic: ties (a centre exactly on the rim) are settled by the rule, not
// by rounding.
constexpr double unitsPerTexel = 64.0;

std::int64_t toUnits(float value) {
    const double scaled = static_cast<double>(value) * unitsPerTexel;
    EXPECT_EQ(scaled, std::floor(scaled)) << value << " is not a multiple of 1/64";
    return static_cast<std::int64_t>(scaled);
}

// Brute force: is the centre of texel (x, y) within `radius` of the segment a..b?
// Uses |w|^2 |d|^2 - (w.d)^2 <= r^2 |d|^2 for the middle part (the squared distance to the
// projected point, scaled by |d|^2) and plain distances past either end.
// `onRim` tells whether the centre lies exactly at the radius: the ties a rasteriser gets wrong.
bool referenceInside(int x, int y, glm::vec2 a, glm::vec2 b, float radius, bool* onRim = nullptr) {
    const std::int64_t half = static_cast<std::int64_t>(unitsPerTexel / 2);
    const std::int64_t px = x * 2 * half + half;
    const std::int64_t py = y * 2 * half + half;
    const std::int64_t ax = toUnits(a.x), ay = toUnits(a.y), bx = toUnits(b.x), by = toUnits(b.y);
    const std::int64_t r = toUnits(radius);
    const std::int64_t dx = bx - ax, dy = by - ay;
    const std::int64_t wx = px - ax, wy = py - ay;
    const std::int64_t lengthSq = dx * dx + dy * dy;
    const std::int64_t dot = wx * dx + wy * dy;
    std::int64_t distanceSq = 0; // scaled by lengthSq in the middle part
    std::int64_t limit = r * r;
    if (lengthSq == 0 || dot <= 0) {
        distanceSq = wx * wx + wy * wy;
    } else if (dot >= lengthSq) {
        distanceSq = (px - bx) * (px - bx) + (py - by) * (py - by);
    } else {
        distanceSq = (wx * wx + wy * wy) * lengthSq - dot * dot;
        limit = r * r * lengthSq;
    }
    if (onRim != nullptr) *onRim = distanceSq == limit;
    return distanceSq <= limit;
}

struct Expected {
    std::vector<bool> painted;
    int texels = 0;
    int clothTexels = 0;
    int rimTexels = 0; // inside texels exactly at the radius
    TexelRect bounds;
};

Expected reference(const PaintMask& mask, glm::vec2 a, glm::vec2 b, float radius) {
    Expected e;
    e.painted.assign(static_cast<std::size_t>(mask.width() * mask.height()), false);
    int left = mask.width(), top = mask.height(), right = -1, bottom = -1;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            bool onRim = false;
            if (!referenceInside(x, y, a, b, radius, &onRim)) continue;
            e.painted[static_cast<std::size_t>(y * mask.width() + x)] = true;
            ++e.texels;
            if (onRim) ++e.rimTexels;
            if (mask.isCloth(x, y)) ++e.clothTexels;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) e.bounds = {left, top, right - left + 1, bottom - top + 1};
    return e;
}

// Compares a freshly stamped mask with the reference; reports the first few wrong texels.
void expectMatches(const PaintMask& mask, const Expected& e) {
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const bool want = e.painted[static_cast<std::size_t>(y * mask.width() + x)];
            if (mask.isPainted(x, y) != want && ++wrong <= 4) {
                ADD_FAILURE() << "texel (" << x << ", " << y << ") should be " << (want ? "painted" : "clear");
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(mask.paintedClothTexels(), e.clothTexels);
    EXPECT_EQ(mask.countPaintedClothByRescan(), e.clothTexels);
}

// A garment-like cloth mask with holes scattered through it, so counting cloth only is visible.
PaintMask makeMask(int width = 64, int height = 48) {
    PaintMask mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3) % 5 == 0) mask.setCloth(x, y, false);
    return mask;
}

struct StampCase {
    const char* name;
    glm::vec2 from;
    glm::vec2 to;
    float radius;
    int texels;                // hand-counted where it is easy; -1 = reference only
    bool rimOnCentres = false; // the case exists for centres exactly at the radius
};

const StampCase stampCases[] = {
    {"r0.5 at texel centre", {10.5f, 10.5f}, {10.5f, 10.5f}, 0.5f, 1},
    {"r0.5 at texel corner reaches no centre", {10.0f, 10.0f}, {10.0f, 10.0f}, 0.5f, 0},
    {"r0.5 on an edge touches two centres", {10.0f, 10.5f}, {10.0f, 10.5f}, 0.5f, 2},
    {"r1 at texel centre takes the rim", {10.5f, 10.5f}, {10.5f, 10.5f}, 1.0f, 5},
    {"r1 at texel corner", {10.0f, 10.0f}, {10.0f, 10.0f}, 1.0f, 4},
    {"r3 at texel centre", {20.5f, 20.5f}, {20.5f, 20.5f}, 3.0f, 29},
    {"r3 between centres", {20.25f, 20.75f}, {20.25f, 20.75f}, 3.0f, -1},
    {"r3 off grid", {7.140625f, 31.859375f}, {7.140625f, 31.859375f}, 3.0f, -1},
    {"horizontal, rims on centres", {5.5f, 10.5f}, {30.5f, 10.5f}, 1.0f, 26 * 3 + 2},
    {"horizontal off grid", {5.25f, 10.75f}, {30.125f, 10.75f}, 2.5f, -1},
    {"vertical", {12.5f, 3.5f}, {12.5f, 40.5f}, 2.0f, -1},
    {"vertical, reversed, off grid", {12.8125f, 40.25f}, {12.8125f, 3.0f}, 1.75f, -1},
    {"diagonal 45 degrees", {2.5f, 2.5f}, {40.5f, 40.5f}, 1.5f, -1},
    // Directions with whole lengths (12-5-13 and kin) put centres exactly on the straight sides.
    {"sides through centres, 12-5-13", {10.5f, 10.5f}, {22.5f, 15.5f}, 1.0f, -1, true},
    {"sides through centres, 24-10-26", {10.5f, 10.5f}, {34.5f, 20.5f}, 2.0f, -1, true},
    {"sides through centres, steep 5-12-13", {20.5f, 2.5f}, {25.5f, 14.5f}, 1.0f, -1, true},
    {"sides through centres, leftward 16-30-34", {40.5f, 5.5f}, {24.5f, 35.5f}, 3.0f, -1, true},
    // Found by search: a side through a centre whose slope arithmetic rounds the wrong way.
    {"side tie that rounds wrong, 15-8-17", {39.09375f, 6.65625f}, {27.84375f, 12.65625f}, 4.40625f, -1, true},
    {"side tie that rounds wrong, 24-7-25", {12.546875f, 17.390625f}, {-31.703125f, 4.484375f}, 4.921875f, -1, true},
    {"side tie that rounds wrong, steep", {1.15625f, 6.171875f}, {12.203125f, 44.046875f}, 5.921875f, -1, true},
    {"side tie that rounds wrong, upward", {3.984375f, 5.40625f}, {6.5f, -3.21875f}, 2.28125f, -1, true},
    {"diagonal shallow", {3.203125f, 1.703125f}, {60.890625f, 25.296875f}, 2.75f, -1},
    {"diagonal steep, right to left", {30.703125f, 2.125f}, {26.296875f, 45.875f}, 3.3125f, -1},
    {"partly outside top left", {-10.0f, -5.0f}, {20.0f, 15.0f}, 4.0f, -1},
    {"partly outside bottom right", {55.0f, 40.0f}, {80.0f, 60.0f}, 6.0f, -1},
    {"cap only reaches inside", {-3.0f, 20.5f}, {-20.0f, 20.5f}, 3.5f, -1},
    {"entirely outside", {-20.0f, -20.0f}, {-10.0f, -30.0f}, 3.0f, 0},
    {"zero radius along centres", {5.5f, 7.5f}, {15.5f, 7.5f}, 0.0f, 11},
    {"zero radius down centres", {9.5f, 2.5f}, {9.5f, 6.5f}, 0.0f, 5},
    {"zero radius between centres", {5.25f, 7.25f}, {15.25f, 7.25f}, 0.0f, 0},
    {"zero radius point on a centre", {3.5f, 3.5f}, {3.5f, 3.5f}, 0.0f, 1},
    {"degenerate segment equals a disc", {33.375f, 17.625f}, {33.375f, 17.625f}, 4.25f, -1},
    {"huge radius clipped", {20.0f, 20.0f}, {20.0f, 20.0f}, 500.0f, 64 * 48},
    {"huge segment clipped", {-100.0f, -50.0f}, {150.0f, 90.0f}, 40.0f, -1},
};

} // namespace

TEST(PaintMaskStamp, CapsuleMatchesBruteForceReference) {
    for (const StampCase& c : stampCases) {
        SCOPED_TRACE(c.name);
        PaintMask mask = makeMask();
        const Expected e = reference(mask, c.from, c.to, c.radius);
        if (c.texels >= 0) {
            EXPECT_EQ(e.texels, c.texels) << "reference disagrees with the hand count";
        }
        if (c.rimOnCentres) {
            EXPECT_GT(e.rimTexels, 0) << "the case lost its centres on the rim";
        }

        EXPECT_EQ(mask.stampCapsule(c.from, c.to, c.radius), e.clothTexels);
        expectMatches(mask, e);
        EXPECT_EQ(mask.takeDirtyRect(), e.bounds);
    }
}

TEST(PaintMaskStamp, RandomCapsulesMatchReferenceAndKeepTheCount) {
    std::mt19937 random(20240611u);
    auto grid = [&](int lo, int hi) {
        return static_cast<float>(std::uniform_int_distribution<int>(lo * 64, hi * 64)(random)) / 64.0f;
    };
    PaintMask accumulated = makeMask(40, 32);
    for (int i = 0; i < 600; ++i) {
        const glm::vec2 from{grid(-8, 48), grid(-8, 40)};
        glm::vec2 to{grid(-8, 48), grid(-8, 40)};
        if (i % 7 == 0) to = from;
        // Pythagorean directions make the segment length rational, so texel centres land exactly
        // on the straight sides of the capsule, where rounding in the span maths would show.
        static const glm::vec2 pythagorean[] = {{3, 4}, {-4, 3}, {12, -5}, {-15, -8}, {0, 5}, {7, 0}};
        if (i % 2 == 1) to = from + pythagorean[(i / 2) % 6] * grid(0, 4);
        const float radius = grid(0, i % 3 == 0 ? 2 : 10);
        SCOPED_TRACE(testing::Message() << "stamp " << i << ": (" << from.x << ", " << from.y << ") -> (" << to.x
                                        << ", " << to.y << ") r " << radius);
        PaintMask fresh = makeMask(40, 32);
        const Expected e = reference(fresh, from, to, radius);
        EXPECT_EQ(fresh.stampCapsule(from, to, radius), e.clothTexels);
        expectMatches(fresh, e);
        EXPECT_EQ(fresh.dirtyRect(), e.bounds);

        // The running count on a mask painted over and over must never drift from a rescan.
        const int before = accumulated.paintedClothTexels();
        const int added = accumulated.stampCapsule(from, to, radius);
        EXPECT_GE(added, 0);
        EXPECT_EQ(accumulated.paintedClothTexels(), before + added);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(accumulated.paintedClothTexels(), accumulated.countPaintedClothByRescan());
}

TEST(PaintMaskStamp, BadInputPaintsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        glm::vec2 from, to;
        float radius;
    } cases[] = {
        {"NaN start", {nan, 5.0f}, {5.0f, 5.0f}, 3.0f},        {"NaN end", {5.0f, 5.0f}, {5.0f, nan}, 3.0f},
        {"infinite start", {-inf, 5.0f}, {5.0f, 5.0f}, 3.0f},  {"NaN radius", {5.0f, 5.0f}, {6.0f, 5.0f}, nan},
        {"infinite radius", {5.0f, 5.0f}, {6.0f, 5.0f}, inf},  {"negative radius", {5.5f, 5.5f}, {6.5f, 5.5f}, -1.0f},
        {"far away", {1e30f, -1e30f}, {-1e30f, -1e30f}, 1e6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaintMask mask(16, 16);
        EXPECT_EQ(mask.stampCapsule(c.from, c.to, c.radius), 0);
        EXPECT_EQ(mask.countPaintedClothByRescan(), 0);
        EXPECT_TRUE(mask.dirtyRect().empty());
        EXPECT_EQ(mask.revision(), 0u);
    }
}

TEST(PaintMaskStamp, EnormousRadiusCoversTheMaskWithoutOverflow) {
    PaintMask mask(16, 8);
    EXPECT_EQ(mask.stampCapsule({8.0f, 4.0f}, {1e20f, -1e20f}, 1e30f), 16 * 8);
    EXPECT_FLOAT_EQ(mask.coverage(), 1.0f);
    EXPECT_EQ(mask.takeDirtyRect(), (TexelRect{0, 0, 16, 8}));
}

TEST(PaintMaskCoverage, WideAndManyRowStampsCountEveryFreshClothTexel) {
    // Counts pile up in byte lanes: rows of thousands of texels and stamps of hundreds of
    // rows must be summed before a lane wraps; short and long rows take different paths.
    const struct {
        int width, height;
        glm::vec2 from, to;
        float radius;
    } cases[] = {
        {PaintMask::maxSide, 2, {4096.0f, 1.0f}, {4096.0f, 1.0f}, 1e6f},
        {300, 700, {-50.0f, -50.0f}, {350.0f, 750.0f}, 120.0f},
        {1000, 1000, {500.0f, 500.0f}, {500.0f, 500.0f}, 2000.0f},
        {100, 90, {20.0f, 45.0f}, {60.0f, 40.0f}, 36.5f}, // rows of every width up to ~110
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        PaintMask mask = makeMask(c.width, c.height);
        const Expected e = reference(mask, c.from, c.to, c.radius);
        EXPECT_EQ(mask.stampCapsule(c.from, c.to, c.radius), e.clothTexels);
        expectMatches(mask, e);
        EXPECT_GT(e.clothTexels, c.width * c.height / 3);
    }
}

TEST(PaintMaskCoverage, EverySpanWidthPaintsAndCountsExactlyItsTexels) {
    // Spans are painted 16 texels at a time with the tail masked: each width must stop on
    // its last texel, whatever the alignment.
    for (int start = 0; start < 3; ++start) {
        for (int width = 1; width <= 140; ++width) {
            SCOPED_TRACE(testing::Message() << "span " << start << " + " << width);
            PaintMask mask = makeMask(160, 3);
            mask.stampDisc({start + 0.5f, 0.5f}, 0.0f); // the row above, painted already
            const glm::vec2 from{start + 0.5f, 1.5f};
            const glm::vec2 to{start + width - 0.5f, 1.5f};
            const Expected e = reference(mask, from, to, 0.0f);
            ASSERT_EQ(e.texels, width);
            EXPECT_EQ(mask.stampCapsule(from, to, 0.0f), e.clothTexels);
            EXPECT_EQ(mask.paintedClothTexels(), e.clothTexels + (mask.isCloth(start, 0) ? 1 : 0));
            EXPECT_EQ(mask.countPaintedClothByRescan(), mask.paintedClothTexels());
            for (int x = 0; x < mask.width(); ++x) {
                ASSERT_EQ(mask.isPainted(x, 1), x >= start && x < start + width) << "texel " << x;
            }
        }
    }
}

TEST(PaintMaskCoverage, CountsOnlyNewlyPaintedCloth) {
    PaintMask mask(4, 4);
    EXPECT_FLOAT_EQ(mask.coverage(), 0.0f);
    EXPECT_EQ(mask.stampDisc({1.5f, 1.5f}, 1.0f), 5);
    EXPECT_FLOAT_EQ(mask.coverage(), 5.0f / 16.0f);

    // Overlapping stamp: only the texels it adds count.
    EXPECT_EQ(mask.stampDisc({2.5f, 1.5f}, 1.0f), 3);
    EXPECT_EQ(mask.paintedClothTexels(), 8);
    EXPECT_EQ(mask.stampDisc({2.0f, 1.5f}, 0.5f), 0);
    EXPECT_EQ(mask.paintedClothTexels(), 8);
}

TEST(PaintMaskCoverage, NonClothIsPaintedButNeverCounted) {
    PaintMask mask(4, 1);
    const std::uint8_t cloth[] = {1, 0, 0, 1};
    ASSERT_TRUE(mask.setClothMask(cloth));
    EXPECT_EQ(mask.clothTexels(), 2);

    EXPECT_EQ(mask.stampCapsule({0.5f, 0.5f}, {2.5f, 0.5f}, 0.25f), 1);
    EXPECT_TRUE(mask.isPainted(1, 0));
    EXPECT_TRUE(mask.isPainted(2, 0));
    EXPECT_FLOAT_EQ(mask.coverage(), 0.5f);

    // The count follows cloth edits: it is always painted AND cloth.
    mask.setCloth(1, 0, true);
    EXPECT_EQ(mask.paintedClothTexels(), 2);
    EXPECT_EQ(mask.clothTexels(), 3);
    mask.setCloth(0, 0, false);
    EXPECT_EQ(mask.paintedClothTexels(), 1);
    mask.setCloth(0, 0, false);
    EXPECT_EQ(mask.paintedClothTexels(), 1);
    EXPECT_EQ(mask.countPaintedClothByRescan(), 1);

    const std::uint8_t allCloth[] = {7, 7, 7, 7};
    ASSERT_TRUE(mask.setClothMask(allCloth));
    EXPECT_EQ(mask.paintedClothTexels(), 3);
    EXPECT_EQ(mask.clothTexels(), 4);
}

TEST(PaintMaskCoverage, NoClothMeansZeroAndWrongSizedClothIsRefused) {
    PaintMask mask(3, 2);
    mask.stampDisc({1.5f, 1.0f}, 5.0f);
    const std::vector<std::uint8_t> none(6, 0);
    ASSERT_TRUE(mask.setClothMask(none));
    EXPECT_EQ(mask.coverage(), 0.0f);
    EXPECT_EQ(mask.paintedClothTexels(), 0);

    const std::vector<std::uint8_t> wrongSize(5, 1);
    EXPECT_FALSE(mask.setClothMask(wrongSize));
    EXPECT_EQ(mask.clothTexels(), 0);
}

TEST(PaintMaskUpload, DirtyRectAndRevisionFollowRealChangesOnly) {
    PaintMask mask(32, 32);
    EXPECT_TRUE(mask.takeDirtyRect().empty());

    mask.stampDisc({5.5f, 5.5f}, 1.0f);
    mask.stampDisc({20.5f, 10.5f}, 0.5f);
    EXPECT_EQ(mask.revision(), 2u);
    EXPECT_EQ(mask.takeDirtyRect(), (TexelRect{4, 4, 17, 7}));
    EXPECT_TRUE(mask.takeDirtyRect().empty());

    // Stamping where it is already painted changes no byte: nothing to upload.
    mask.stampDisc({5.5f, 5.5f}, 1.0f);
    EXPECT_EQ(mask.revision(), 2u);
    EXPECT_TRUE(mask.dirtyRect().empty());

    // Partly new: the rectangle covers the rows and columns that changed.
    mask.stampCapsule({5.5f, 5.5f}, {5.5f, 9.5f}, 1.0f);
    EXPECT_EQ(mask.takeDirtyRect(), (TexelRect{4, 6, 3, 5}));

    const auto bytes = mask.paintTexels();
    ASSERT_EQ(bytes.size(), 32u * 32u);
    EXPECT_EQ(bytes[5 * 32 + 5], PaintMask::paintedValue);
    EXPECT_EQ(bytes[0], 0);

    mask.clearPaint();
    EXPECT_EQ(mask.countPaintedClothByRescan(), 0);
    EXPECT_EQ(mask.paintedClothTexels(), 0);
    EXPECT_EQ(mask.takeDirtyRect(), (TexelRect{0, 0, 32, 32}));
    const auto revisionAfterClear = mask.revision();
    mask.clearPaint();
    EXPECT_EQ(mask.revision(), revisionAfterClear);
    EXPECT_TRUE(mask.dirtyRect().empty());
}
