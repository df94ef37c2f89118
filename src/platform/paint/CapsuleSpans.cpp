#include "platform/paint/CapsuleSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr int rowBatch = 32;

// Rounding for values already clamped to a small range, without a libm call per row.
int floorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v ? 1 : 0);
}

int ceilInt(double v) {
    const int i = static_cast<int>(v);
    return i + (static_cast<double>(i) < v ? 1 : 0);
}

// Half the chord that a row's centre line cuts from a disc, or -infinity when it misses, so
// that centre -/+ chord drops out of a min/max.
double halfChord(double radiusSq, double offset) {
    const double chordSq = radiusSq - offset * offset;
    return chordSq >= 0.0 ? std::sqrt(chordSq) : -infinity;
}

} // namespace

CapsuleSpans::CapsuleSpans(glm::vec2 from, glm::vec2 to, float r) {
    isValid = std::isfinite(from.x) && std::isfinite(from.y) && std::isfinite(to.x) && std::isfinite(to.y) &&
              std::isfinite(r) && r >= 0.0f;
    if (!isValid) return;
    // Floats widened to double: products of two of them are exact, which keeps the rule exact
    // for coordinates with few fractional bits, and a correctly rounded sqrt of an exact
    // square lands a disc's rim exactly on a texel centre it passes through.
    ax = from.x;
    ay = from.y;
    bx = to.x;
    by = to.y;
    dx = bx - ax;
    dy = by - ay;
    lengthSq = dx * dx + dy * dy;
    radius = r;
    radiusSq = radius * radius;
    tieTolerance = 1e-7 * std::max({1.0, std::abs(ax), std::abs(ay), std::abs(bx), std::abs(by), radius});

    if (lengthSq == 0.0) {
        shape = Shape::Disc;
        return;
    }
    if (ay > by || (ay == by && ax > bx)) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dx = -dx;
        dy = -dy;
    }
    if (dy == 0.0) {
        shape = Shape::Horizontal;
        return;
    }
    shape = Shape::Edges;
    // The edges are the segment moved by `radius` along its normals; the left one is moved
    // by (-dy, dx) / length, which points left since dy > 0.
    const double length = std::sqrt(lengthSq);
    const double normalX = dy / length;
    const double normalY = dx / length;
    leftEdgeX = ax - radius * normalX;
    leftEdgeTop = ay + radius * normalY;
    leftEdgeBottom = by + radius * normalY;
    rightEdgeX = ax + radius * normalX;
    rightEdgeTop = ay - radius * normalY;
    rightEdgeBottom = by - radius * normalY;
    edgeSlope = dx / dy;
    edgesNeedTies = dx != 0.0;
}

bool CapsuleSpans::rows(int height, int& firstRow, int& lastRow) const {
    if (!isValid || height <= 0) return false;
    // One spare row each side: spans() settles whether it really holds texels.
    const double top = std::floor(std::min(ay, by) - radius - 0.5);
    const double bottom = std::ceil(std::max(ay, by) + radius - 0.5);
    if (bottom < 0.0 || top > height - 1) return false;
    firstRow = static_cast<int>(std::max(top, 0.0));
    lastRow = static_cast<int>(std::min(bottom, static_cast<double>(height - 1)));
    return true;
}

void CapsuleSpans::spans(int firstRow, int count, int width, RowSpan* out) const {
    if (!isValid || width <= 0) {
        std::fill(out, out + count, RowSpan{});
        return;
    }
    switch (shape) {
    case Shape::Disc: spansOf<Shape::Disc>(firstRow, count, width, out); break;
    case Shape::Horizontal: spansOf<Shape::Horizontal>(firstRow, count, width, out); break;
    case Shape::Edges: spansOf<Shape::Edges>(firstRow, count, width, out); break;
    }
}

namespace {
constexpr int leftSide = 1;
constexpr int rightSide = 2;
} // namespace

// First the analytic ends of a batch of rows (independent, so their square roots overlap),
// then their texels.
template <CapsuleSpans::Shape kind>
void CapsuleSpans::spansOf(int firstRow, int count, int width, RowSpan* out) const {
    double lefts[rowBatch];
    double rights[rowBatch];
    int edgeSides[rowBatch];
    for (int done = 0; done < count; done += rowBatch) {
        const int n = std::min(rowBatch, count - done);
        const int row0 = firstRow + done;
        for (int i = 0; i < n; ++i) {
            const double rowY = row0 + i + 0.5;
            if constexpr (kind == Shape::Disc) {
                const double chord = halfChord(radiusSq, rowY - ay);
                lefts[i] = ax - chord;
                rights[i] = ax + chord;
                edgeSides[i] = 0;
            } else if constexpr (kind == Shape::Horizontal) {
                // Both discs cut the same chord; between them the band fills the row.
                const double chord = halfChord(radiusSq, rowY - ay);
                lefts[i] = ax - chord;
                rights[i] = bx + chord;
                edgeSides[i] = 0;
            } else {
                // Each side is on A's arc, B's arc or its edge; a disc's chord serves both sides.
                const bool leftOnA = rowY < leftEdgeTop;
                const bool leftOnB = rowY > leftEdgeBottom;
                const bool rightOnA = rowY < rightEdgeTop;
                const bool rightOnB = rowY > rightEdgeBottom;
                const double chordA = leftOnA || rightOnA ? halfChord(radiusSq, rowY - ay) : 0.0;
                const double chordB = leftOnB || rightOnB ? halfChord(radiusSq, rowY - by) : 0.0;
                const double leftEdge = leftEdgeX + (rowY - leftEdgeTop) * edgeSlope;
                const double rightEdge = rightEdgeX + (rowY - rightEdgeTop) * edgeSlope;
                lefts[i] = leftOnA ? ax - chordA : (leftOnB ? bx - chordB : leftEdge);
                rights[i] = rightOnA ? ax + chordA : (rightOnB ? bx + chordB : rightEdge);
                const int sides = (leftOnA || leftOnB ? 0 : leftSide) | (rightOnA || rightOnB ? 0 : rightSide);
                edgeSides[i] = edgesNeedTies ? sides : 0;
            }
        }
        for (int i = 0; i < n; ++i) out[done + i] = toTexels(row0 + i, lefts[i], rights[i], width, edgeSides[i]);
    }
}

inline CapsuleSpans::RowSpan CapsuleSpans::toTexels(int row, double left, double right, int width,
                                                    int edgeSides) const {
    const double slack = edgeSides != 0 ? 2.0 * tieTolerance : 0.0;
    if (left > right + slack || right < -1.0 || left > width + 1.0) return {};

    // Texel centres x + 0.5 in [left, right], clipped; the clamp keeps the int casts in range.
    const double clampedLeft = std::max(left, -1.0);
    const double clampedRight = std::min(right, width + 1.0);
    const int lo = ceilInt(clampedLeft - 0.5);
    const int hi = floorInt(clampedRight - 0.5);
    RowSpan span{std::max(lo, 0), std::min(hi, width - 1)};
    if (edgeSides == 0) return span;

    // Where an edge passes within rounding of a texel centre, the rule decides that texel.
    // Both distances below lie in [0, 1); a clamped end sits half-way between centres.
    const double edge = 0.5 - tieTolerance;
    const int near = (std::abs((lo + 0.5) - clampedLeft - 0.5) > edge ? leftSide : 0) |
                     (std::abs(clampedRight - (hi + 0.5) - 0.5) > edge ? rightSide : 0);
    if ((near & edgeSides) != 0) [[unlikely]]
        settleTies(row, width, near & edgeSides, span);
    return span;
}

void CapsuleSpans::settleTies(int row, int width, int edgeSides, RowSpan& span) const {
    if ((edgeSides & leftSide) != 0) {
        while (span.first > 0 && contains(span.first - 1, row)) --span.first;
        while (span.first <= span.last && !contains(span.first, row)) ++span.first;
    }
    if ((edgeSides & rightSide) != 0) {
        while (span.last < width - 1 && contains(span.last + 1, row)) ++span.last;
        while (span.last >= span.first && !contains(span.last, row)) --span.last;
    }
}

bool CapsuleSpans::contains(int x, int y) const {
    if (!isValid) return false;
    // Division-free, so it is exact wherever the products are.
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double wx = px - ax;
    const double wy = py - ay;
    const double along = wx * dx + wy * dy;
    if (along <= 0.0) return wx * wx + wy * wy <= radiusSq;
    if (along >= lengthSq) {
        const double ex = px - bx;
        const double ey = py - by;
        return ex * ex + ey * ey <= radiusSq;
    }
    const double across = wx * dy - wy * dx;
    return across * across <= radiusSq * lengthSq;
}

} // namespace platform
