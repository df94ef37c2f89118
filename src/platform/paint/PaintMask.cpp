#include "platform/paint/PaintMask.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The stamped capsule in double precision. Each row's span comes from a chord of the two end
// discs and the band between them, with one sqrt per disc per row. With float inputs of a few
// fractional bits every intermediate value is exact in double, and the correctly rounded sqrt
// and division then land exactly on a texel centre whenever the true rim passes through one
// (radius 1 around a texel centre, a 3-4-5 segment whose side runs through centres): the rule
// "distance <= radius" holds exactly, not just to within rounding.
struct Capsule {
    double ax, ay, bx, by;
    double dx, dy;
    double lengthSq;
    double length;
    double radius;
    double radiusSq;

    Capsule(glm::vec2 from, glm::vec2 to, float r)
        : ax(from.x), ay(from.y), bx(to.x), by(to.y), dx(bx - ax), dy(by - ay), lengthSq(dx * dx + dy * dy),
          length(std::sqrt(lengthSq)), radius(r), radiusSq(radius * radius) {}
};

// Narrows [xmin, xmax] to the x where lo <= k * x <= hi.
void narrowLinear(double k, double lo, double hi, double& xmin, double& xmax) {
    if (k > 0.0) {
        xmin = std::max(xmin, lo / k);
        xmax = std::min(xmax, hi / k);
    } else if (k < 0.0) {
        xmin = std::max(xmin, hi / k);
        xmax = std::min(xmax, lo / k);
    } else if (lo > 0.0 || hi < 0.0) {
        xmin = infinity;
        xmax = -infinity;
    }
}

// Grows [left, right] by the chord that the row line y = rowY cuts from a disc.
void uniteDisc(double cx, double cy, double rowY, double radiusSq, double& left, double& right) {
    const double offset = rowY - cy;
    const double halfChordSq = radiusSq - offset * offset;
    if (halfChordSq < 0.0) return;
    const double halfChord = std::sqrt(halfChordSq);
    left = std::min(left, cx - halfChord);
    right = std::max(right, cx + halfChord);
}

bool isFinite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

PaintMask::PaintMask(int width, int height) : w(width), h(height) {
    assert(width >= 1 && width <= maxSide && "PaintMask width must be 1..maxSide");
    assert(height >= 1 && height <= maxSide && "PaintMask height must be 1..maxSide");
    w = std::clamp(width, 1, maxSide);
    h = std::clamp(height, 1, maxSide);
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    paint.assign(texels, 0);
    clothBits.assign(texels, 1);
    cloth = w * h;
}

int PaintMask::stampCapsule(glm::vec2 from, glm::vec2 to, float radius) {
    if (!isFinite(from) || !isFinite(to) || !std::isfinite(radius) || radius < 0.0f) return 0;
    const Capsule capsule(from, to, radius);

    // Rows whose centres could be inside, one spare each side so a rounding tie is still seen.
    const double top = std::floor(std::min(capsule.ay, capsule.by) - capsule.radius - 0.5);
    const double bottom = std::ceil(std::max(capsule.ay, capsule.by) + capsule.radius - 0.5);
    if (bottom < 0.0 || top > h - 1) return 0;
    const int firstRow = static_cast<int>(std::max(top, 0.0));
    const int lastRow = static_cast<int>(std::min(bottom, static_cast<double>(h - 1)));

    const double lastColumn = w - 1;

    int added = 0;
    int dirtyLeft = w, dirtyRight = -1, dirtyTop = h, dirtyBottom = -1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const double rowY = row + 0.5;
        double left = infinity;
        double right = -infinity;
        uniteDisc(capsule.ax, capsule.ay, rowY, capsule.radiusSq, left, right);
        uniteDisc(capsule.bx, capsule.by, rowY, capsule.radiusSq, left, right);
        if (capsule.lengthSq > 0.0) {
            // The band between the end caps: 0 <= w.d <= |d|^2 and |w x d| <= r |d|, w = p - a.
            const double wy = rowY - capsule.ay;
            double bandMin = -infinity;
            double bandMax = infinity;
            narrowLinear(capsule.dx, -wy * capsule.dy, capsule.lengthSq - wy * capsule.dy, bandMin, bandMax);
            const double reach = capsule.radius * capsule.length;
            narrowLinear(capsule.dy, wy * capsule.dx - reach, wy * capsule.dx + reach, bandMin, bandMax);
            if (bandMin <= bandMax) {
                left = std::min(left, capsule.ax + bandMin);
                right = std::max(right, capsule.ax + bandMax);
            }
        }
        if (left > right) continue;

        // Texel centres x + 0.5 inside [left, right], clipped to the mask.
        const double lo = std::ceil(left - 0.5);
        const double hi = std::floor(right - 0.5);
        if (hi < 0.0 || lo > lastColumn || lo > hi) continue;
        const int first = static_cast<int>(std::max(lo, 0.0));
        const int last = static_cast<int>(std::min(hi, lastColumn));

        std::uint8_t* painted = paint.data() + index(0, row);
        const std::uint8_t* isClothTexel = clothBits.data() + index(0, row);
        int rowAdded = 0;
        int rowChanged = 0;
        for (int x = first; x <= last; ++x) {
            const int fresh = painted[x] == 0 ? 1 : 0;
            rowChanged |= fresh;
            rowAdded += fresh & isClothTexel[x];
            painted[x] = paintedValue;
        }
        if (rowChanged != 0) {
            added += rowAdded;
            dirtyLeft = std::min(dirtyLeft, first);
            dirtyRight = std::max(dirtyRight, last);
            dirtyTop = std::min(dirtyTop, row);
            dirtyBottom = std::max(dirtyBottom, row);
        }
    }

    if (dirtyRight >= 0) {
        paintedCloth += added;
        ++changes;
        dirty = dirty.united({dirtyLeft, dirtyTop, dirtyRight - dirtyLeft + 1, dirtyBottom - dirtyTop + 1});
    }
    return added;
}

void PaintMask::clearPaint() {
    if (std::find(paint.begin(), paint.end(), paintedValue) == paint.end()) return;
    std::fill(paint.begin(), paint.end(), std::uint8_t{0});
    paintedCloth = 0;
    ++changes;
    markAllDirty();
}

float PaintMask::coverage() const {
    if (cloth == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(paintedCloth) / static_cast<double>(cloth));
}

bool PaintMask::isPainted(int x, int y) const {
    assert(x >= 0 && x < w && y >= 0 && y < h);
    return paint[index(x, y)] != 0;
}

bool PaintMask::isCloth(int x, int y) const {
    assert(x >= 0 && x < w && y >= 0 && y < h);
    return clothBits[index(x, y)] != 0;
}

void PaintMask::setCloth(int x, int y, bool isClothTexel) {
    assert(x >= 0 && x < w && y >= 0 && y < h && "setCloth outside the mask");
    if (x < 0 || x >= w || y < 0 || y >= h) return;
    std::uint8_t& bit = clothBits[index(x, y)];
    const std::uint8_t wanted = isClothTexel ? 1 : 0;
    if (bit == wanted) return;
    bit = wanted;
    const int delta = isClothTexel ? 1 : -1;
    cloth += delta;
    if (paint[index(x, y)] != 0) paintedCloth += delta;
}

bool PaintMask::setClothMask(std::span<const std::uint8_t> texels) {
    if (texels.size() != clothBits.size()) return false;
    int clothCount = 0;
    int paintedCount = 0;
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::uint8_t bit = texels[i] != 0 ? 1 : 0;
        clothBits[i] = bit;
        clothCount += bit;
        paintedCount += bit & (paint[i] != 0 ? 1 : 0);
    }
    cloth = clothCount;
    paintedCloth = paintedCount;
    return true;
}

TexelRect PaintMask::takeDirtyRect() {
    const TexelRect taken = dirty;
    dirty = {};
    return taken;
}

int PaintMask::countPaintedClothByRescan() const {
    int count = 0;
    for (std::size_t i = 0; i < paint.size(); ++i) count += (paint[i] != 0 ? 1 : 0) & clothBits[i];
    return count;
}

} // namespace platform
