#pragma once
// CapsuleSpans: the texels of a round brush dragged along a segment, as one span per texel row.
//
// Contract:
// - Texel (x, y) is inside when its centre (x + 0.5, y + 0.5) lies within `radius` of the
//   segment from..to (distance equal to the radius counts as inside). contains() is that rule,
//   and spans() returns exactly the texels of each row for which it holds.
// - Exact for coordinates and radius with a few fractional bits (e.g. multiples of 1/64 texel,
//   as the tests use); with arbitrary floats a centre within ~1e-9 texel of the rim may fall
//   either way.
// - A stamp with a non-finite coordinate, or a negative or non-finite radius, is empty.
// - Cost: O(1) per row (at most two square roots), two rows at a time with SSE2; no work per
//   texel. Plain value, any thread.

#include <glm/vec2.hpp>

namespace platform {

class CapsuleSpans {
public:
    CapsuleSpans(glm::vec2 from, glm::vec2 to, float radius);

    /// False when the input was bad; such a capsule has no texels.
    bool valid() const { return isValid; }

    /// The first and last row that may hold texels, clipped to rows 0..height-1.
    /// Returns false when no row of the grid can be touched.
    bool rows(int height, int& firstRow, int& lastRow) const;

    /// Texels [first, last] of one row; empty when first > last.
    struct RowSpan {
        int first = 0;
        int last = -1;
    };
    /// The texels inside the capsule of rows firstRow .. firstRow + count - 1, clipped to
    /// columns 0..width-1, into out[0 .. count-1]. Rows are not clipped: take them from rows().
    void spans(int firstRow, int count, int width, RowSpan* out) const;

    /// The rule itself, for any texel (also outside a grid).
    bool contains(int x, int y) const;

private:
    // The capsule's outline as it crosses rows. A disc (no segment) and a horizontal segment
    // need only chords of the end discs. Otherwise, with A the upper end, each side of the
    // outline is the arc of A, then a straight edge, then the arc of B, going down.
    enum class Shape { Disc, Horizontal, Edges };

    template <Shape shape>
    void spansOf(int firstRow, int count, int width, RowSpan* out) const;
    template <Shape shape>
    void rowEnds(double rowY, double& left, double& right, int& edgeSides) const;
    RowSpan toTexels(int row, double left, double right, int width, int edgeSides) const;
    void settleTies(int row, int width, int edgeSides, RowSpan& span) const;

    bool isValid = false;
    Shape shape = Shape::Disc;
    // A is the upper end (the left one on a horizontal segment); the capsule does not care.
    double ax = 0, ay = 0, bx = 0, by = 0;
    double dx = 0, dy = 0;
    double lengthSq = 0;
    double radius = 0;
    double radiusSq = 0;
    // Analytic span ends closer than this to a texel centre are settled by contains().
    double tieTolerance = 0;

    // Straight edges: x at the rows where each starts, the rows (y) where it starts and ends,
    // and the x step per unit of y (shared, as the edges are parallel). Edge ends come from a
    // slope, not exact division, so they get their ties settled unless the edges are vertical.
    double leftEdgeX = 0, leftEdgeTop = 0, leftEdgeBottom = 0;
    double rightEdgeX = 0, rightEdgeTop = 0, rightEdgeBottom = 0;
    double edgeSlope = 0;
    bool edgesNeedTies = false;
};

} // namespace platform
