#include "platform/paint/CapsuleSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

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
    // Rows whose centre y + 0.5 lies within the radius of the ends' y range.
    const double top = std::ceil(std::min(ay, by) - radius - 0.5);
    const double bottom = std::floor(std::max(ay, by) + radius - 0.5);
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

// The analytic ends of one row (no texel rounding) and which of them lie on a straight edge.
template <CapsuleSpans::Shape kind>
inline void CapsuleSpans::rowEnds(double rowY, double& left, double& right, int& edgeSides) const {
    edgeSides = 0;
    if constexpr (kind == Shape::Disc) {
        const double chord = halfChord(radiusSq, rowY - ay);
        left = ax - chord;
        right = ax + chord;
    } else if constexpr (kind == Shape::Horizontal) {
        // Both discs cut the same chord; between them the band fills the row.
        const double chord = halfChord(radiusSq, rowY - ay);
        left = ax - chord;
        right = bx + chord;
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
        left = leftOnA ? ax - chordA : (leftOnB ? bx - chordB : leftEdge);
        right = rightOnA ? ax + chordA : (rightOnB ? bx + chordB : rightEdge);
        if (edgesNeedTies) edgeSides = (leftOnA || leftOnB ? 0 : leftSide) | (rightOnA || rightOnB ? 0 : rightSide);
    }
}

#if defined(__SSE2__)
namespace {
__m128d select(__m128d mask, __m128d ifSet, __m128d otherwise) {
    return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, otherwise));
}

__m128d halfChords(__m128d radiusSq, __m128d offset) {
    const __m128d chordSq = _mm_sub_pd(radiusSq, _mm_mul_pd(offset, offset));
    const __m128d misses = _mm_cmplt_pd(chordSq, _mm_setzero_pd());
    const __m128d chord = _mm_sqrt_pd(_mm_max_pd(chordSq, _mm_setzero_pd()));
    return select(misses, _mm_set1_pd(-infinity), chord);
}
} // namespace
#endif

// Rows go two at a time through SSE2 where there is SSE2, lane by lane the same arithmetic as
// rowEnds() + toTexels(), so both give identical spans (the scalar path takes an odd last row
// and machines without SSE2). Two short passes over a batch, ends then texels, keep many rows'
// square roots in flight at once.
template <CapsuleSpans::Shape kind>
void CapsuleSpans::spansOf(int firstRow, int count, int width, RowSpan* out) const {
    int done = 0;
#if defined(__SSE2__)
    static_assert(sizeof(RowSpan) == 2 * sizeof(int), "spans are stored as int pairs");
    constexpr int batch = 32; // rows, even
    __m128d lefts[batch / 2];
    __m128d rights[batch / 2];
    __m128d leftOnEdges[batch / 2];
    __m128d rightOnEdges[batch / 2];

    const __m128d atA = _mm_set1_pd(ax);
    const __m128d atB = _mm_set1_pd(bx);
    const __m128d yA = _mm_set1_pd(ay);
    const __m128d yB = _mm_set1_pd(by);
    const __m128d r2 = _mm_set1_pd(radiusSq);
    const __m128d leftTop = _mm_set1_pd(leftEdgeTop);
    const __m128d leftBottom = _mm_set1_pd(leftEdgeBottom);
    const __m128d rightTop = _mm_set1_pd(rightEdgeTop);
    const __m128d rightBottom = _mm_set1_pd(rightEdgeBottom);
    const __m128d leftX = _mm_set1_pd(leftEdgeX);
    const __m128d rightX = _mm_set1_pd(rightEdgeX);
    const __m128d slope = _mm_set1_pd(edgeSlope);
    const __m128d allSet = _mm_castsi128_pd(_mm_set1_epi32(-1));
    const __m128d edgeMask = edgesNeedTies ? allSet : _mm_setzero_pd();
    const __m128d zero = _mm_setzero_pd();
    const __m128d minusOne = _mm_set1_pd(-1.0);
    const __m128d pastRight = _mm_set1_pd(width + 1.0);
    const __m128d lastColumn = _mm_set1_pd(width - 1.0);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d twoTolerances = _mm_set1_pd(2.0 * tieTolerance);
    const __m128d nearEdge = _mm_set1_pd(0.5 - tieTolerance);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));

    while (count - done >= 2) {
        const int pairs = std::min(batch, count - done) / 2;
        const int row0 = firstRow + done;
        for (int p = 0; p < pairs; ++p) {
            const double y = row0 + 2 * p + 0.5;
            const __m128d rowY = _mm_set_pd(y + 1.0, y);
            const __m128d chordA = halfChords(r2, _mm_sub_pd(rowY, yA));
            if constexpr (kind == Shape::Disc) {
                lefts[p] = _mm_sub_pd(atA, chordA);
                rights[p] = _mm_add_pd(atA, chordA);
                leftOnEdges[p] = rightOnEdges[p] = zero;
            } else if constexpr (kind == Shape::Horizontal) {
                lefts[p] = _mm_sub_pd(atA, chordA);
                rights[p] = _mm_add_pd(atB, chordA);
                leftOnEdges[p] = rightOnEdges[p] = zero;
            } else {
                const __m128d chordB = halfChords(r2, _mm_sub_pd(rowY, yB));
                const __m128d leftOnA = _mm_cmplt_pd(rowY, leftTop);
                const __m128d leftOnB = _mm_cmpgt_pd(rowY, leftBottom);
                const __m128d rightOnA = _mm_cmplt_pd(rowY, rightTop);
                const __m128d rightOnB = _mm_cmpgt_pd(rowY, rightBottom);
                const __m128d leftEdge = _mm_add_pd(leftX, _mm_mul_pd(_mm_sub_pd(rowY, leftTop), slope));
                const __m128d rightEdge = _mm_add_pd(rightX, _mm_mul_pd(_mm_sub_pd(rowY, rightTop), slope));
                lefts[p] = select(leftOnA, _mm_sub_pd(atA, chordA), select(leftOnB, _mm_sub_pd(atB, chordB), leftEdge));
                rights[p] =
                    select(rightOnA, _mm_add_pd(atA, chordA), select(rightOnB, _mm_add_pd(atB, chordB), rightEdge));
                leftOnEdges[p] = _mm_andnot_pd(_mm_or_pd(leftOnA, leftOnB), edgeMask);
                rightOnEdges[p] = _mm_andnot_pd(_mm_or_pd(rightOnA, rightOnB), edgeMask);
            }
        }
        for (int p = 0; p < pairs; ++p) {
            const __m128d left = lefts[p];
            const __m128d right = rights[p];
            const __m128d leftOnEdge = leftOnEdges[p];
            const __m128d rightOnEdge = rightOnEdges[p];
            const __m128d slack = _mm_and_pd(_mm_or_pd(leftOnEdge, rightOnEdge), twoTolerances);
            const __m128d empty = _mm_or_pd(_mm_cmpgt_pd(left, _mm_add_pd(right, slack)),
                                            _mm_or_pd(_mm_cmplt_pd(right, minusOne), _mm_cmpgt_pd(left, pastRight)));
            // The outer clamps only matter for empty rows, whose numbers are dropped anyway.
            const __m128d clampedLeft = _mm_min_pd(_mm_max_pd(left, minusOne), pastRight);
            const __m128d clampedRight = _mm_max_pd(_mm_min_pd(right, pastRight), minusOne);
            const __m128d loFrom = _mm_sub_pd(clampedLeft, half);
            const __m128d hiFrom = _mm_sub_pd(clampedRight, half);
            const __m128d loTrunc = _mm_cvtepi32_pd(_mm_cvttpd_epi32(loFrom));
            const __m128d hiTrunc = _mm_cvtepi32_pd(_mm_cvttpd_epi32(hiFrom));
            const __m128d lo = _mm_add_pd(loTrunc, _mm_and_pd(_mm_cmplt_pd(loTrunc, loFrom), one));
            const __m128d hi = _mm_sub_pd(hiTrunc, _mm_and_pd(_mm_cmpgt_pd(hiTrunc, hiFrom), one));
            const __m128d first = _mm_andnot_pd(empty, _mm_max_pd(lo, zero));
            const __m128d last = select(empty, minusOne, _mm_min_pd(hi, lastColumn));
            RowSpan* pair = out + done + 2 * p;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pair),
                             _mm_unpacklo_epi32(_mm_cvttpd_epi32(first), _mm_cvttpd_epi32(last)));

            if constexpr (kind == Shape::Edges) {
                const __m128d leftOffset =
                    _mm_and_pd(_mm_sub_pd(_mm_sub_pd(_mm_add_pd(lo, half), clampedLeft), half), magnitude);
                const __m128d rightOffset =
                    _mm_and_pd(_mm_sub_pd(_mm_sub_pd(clampedRight, _mm_add_pd(hi, half)), half), magnitude);
                const int nearLeft =
                    _mm_movemask_pd(_mm_andnot_pd(empty, _mm_and_pd(leftOnEdge, _mm_cmpgt_pd(leftOffset, nearEdge))));
                const int nearRight =
                    _mm_movemask_pd(_mm_andnot_pd(empty, _mm_and_pd(rightOnEdge, _mm_cmpgt_pd(rightOffset, nearEdge))));
                if ((nearLeft | nearRight) != 0) [[unlikely]] {
                    for (int lane = 0; lane < 2; ++lane) {
                        const int sides =
                            ((nearLeft >> lane) & 1 ? leftSide : 0) | ((nearRight >> lane) & 1 ? rightSide : 0);
                        if (sides != 0) settleTies(row0 + 2 * p + lane, width, sides, pair[lane]);
                    }
                }
            }
        }
        done += 2 * pairs;
    }
#endif
    for (; done < count; ++done) {
        double left = 0.0;
        double right = 0.0;
        int edgeSides = 0;
        rowEnds<kind>(firstRow + done + 0.5, left, right, edgeSides);
        out[done] = toTexels(firstRow + done, left, right, width, edgeSides);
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
