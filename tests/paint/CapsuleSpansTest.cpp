/*
 * Checks the row spans of a capsule two ways: rows computed in one batch against the same rows
 * computed singly, then a fixed capsule against contains() texel by texel. Both tests call rows()
 * first, because its inclusive range sizes the buffer that spans() fills, one entry per row. A
 * span includes both ends, and first > last means an empty row.
 */
#include "platform/paint/CapsuleSpans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using platform::CapsuleSpans;

// Rows go through a vector path in pairs and a scalar path one by one (odd rows, machines
// without SSE2). Both must decide every texel alike, also off any grid, where ties are not
// exact and only identical arithmetic keeps them in step.
TEST(CapsuleSpans, RowByRowAndBatchedSpansAgree) {
    std::mt19937 random(7u);
    // Reaches past the 100 by 90 grid on each side, so clipped capsules and complete misses occur
    // too.
    std::uniform_real_distribution<float> coordinate(-20.0f, 120.0f);
    std::uniform_real_distribution<float> radius(0.0f, 30.0f);
    constexpr int width = 100;
    constexpr int height = 90;
    for (int i = 0; i < 400; ++i) {
        glm::vec2 from{coordinate(random), coordinate(random)};
        glm::vec2 to{coordinate(random), coordinate(random)};
        if (i % 5 == 0) to = from;     // a dab
        if (i % 5 == 1) to.y = from.y; // horizontal
        if (i % 5 == 2) to.x = from.x; // vertical
        const CapsuleSpans capsule(from, to, radius(random));

        int firstRow = 0;
        int lastRow = -1;
        if (!capsule.rows(height, firstRow, lastRow)) continue;
        const int count = lastRow - firstRow + 1;
        std::vector<CapsuleSpans::RowSpan> batched(static_cast<std::size_t>(count));
        capsule.spans(firstRow, count, width, batched.data());
        for (int row = firstRow; row <= lastRow; ++row) {
            CapsuleSpans::RowSpan single;
            capsule.spans(row, 1, width, &single);
            const CapsuleSpans::RowSpan& inBatch = batched[static_cast<std::size_t>(row - firstRow)];
            // Two empty spans may hold different numbers, so they count as equal. If just one is
            // empty, the ends must differ and an assert below fails.
            const bool bothEmpty = single.first > single.last && inBatch.first > inBatch.last;
            if (!bothEmpty) {
                ASSERT_EQ(single.first, inBatch.first) << "stamp " << i << " row " << row;
                ASSERT_EQ(single.last, inBatch.last) << "stamp " << i << " row " << row;
            }
        }
    }
}

TEST(CapsuleSpans, SpansHoldExactlyTheTexelsTheRuleContains) {
    // Covers x 6.1 to 36.9 and y 2.7 to 31.3, so no border of the 48 by 40 grid clips it.
    const CapsuleSpans capsule({12.3f, 8.9f}, {30.7f, 25.1f}, 6.2f);
    int firstRow = 0;
    int lastRow = -1;
    ASSERT_TRUE(capsule.rows(40, firstRow, lastRow));
    std::vector<CapsuleSpans::RowSpan> spans(static_cast<std::size_t>(lastRow - firstRow + 1));
    capsule.spans(firstRow, lastRow - firstRow + 1, 48, spans.data());
    // Walks all 40 rows, not just the reported ones, so a range that is too short fails as well.
    for (int row = 0; row < 40; ++row) {
        for (int x = 0; x < 48; ++x) {
            bool inSpan = false;
            if (row >= firstRow && row <= lastRow) {
                const auto& span = spans[static_cast<std::size_t>(row - firstRow)];
                inSpan = x >= span.first && x <= span.last;
            }
            EXPECT_EQ(inSpan, capsule.contains(x, row)) << x << ", " << row;
        }
    }
    EXPECT_FALSE(CapsuleSpans({1.0f, 1.0f}, {2.0f, 2.0f}, -1.0f).valid());
}
