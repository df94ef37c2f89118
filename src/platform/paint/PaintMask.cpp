#include "platform/paint/PaintMask.h"

#include "platform/paint/CapsuleSpans.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace platform {

namespace {

// Sixteen texels at a time. GCC and clang lower these vectors to SSE2 / NEON, or to plain
// integer code where there is neither.
typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));
typedef std::uint64_t Words2 __attribute__((vector_size(16)));

Bytes16 load16(const std::uint8_t* bytes) {
    Bytes16 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

void store16(std::uint8_t* bytes, Bytes16 v) { std::memcpy(bytes, &v, sizeof v); }

// Sum of the sixteen byte lanes (each at most 255).
int sumLanes(Bytes16 v) {
    Words2 words;
    std::memcpy(&words, &v, sizeof words);
    constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FFull;
    const Words2 pairs = (words & evenBytes) + ((words >> 8) & evenBytes); // four 16-bit sums per word
    const Words2 total = (pairs * 0x0001000100010001ull) >> 48;
    return static_cast<int>(total[0] + total[1]);
}

bool anyLane(Bytes16 v) {
    Words2 words;
    std::memcpy(&words, &v, sizeof words);
    return (words[0] | words[1]) != 0;
}

// 16 x 0xFF then 16 x 0: the 16 bytes starting at `16 - n` keep the first n lanes of a vector.
constexpr std::uint8_t firstLanes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

// Paints row spans and counts the fresh cloth in them. Relies on the stored forms: paint bytes
// are 0 or 0xFF and cloth bytes 0 or 1, so ~paint & cloth is 1 exactly for fresh cloth, and
// the counts pile up in byte lanes, summed only when a lane could pass 255.
// Vectors may reach past a span (the buffers are padded for that); every vector only ORs in
// the span's lanes, so bytes beyond keep their value.
class SpanPainter {
public:
    /// Paints bytes [0, count); true when any of them was unpainted.
    bool paint(std::uint8_t* paintBytes, const std::uint8_t* clothBytes, int count) {
        // Iron-sized spans take a fixed number of vectors, the unused lanes masked off, so the
        // rows of one stamp run without loop exits to mispredict.
        if (count <= 32) return paintVectors<2>(paintBytes, clothBytes, count);
        if (count <= 48) return paintVectors<3>(paintBytes, clothBytes, count);
        if (count <= 64) return paintVectors<4>(paintBytes, clothBytes, count);
        Bytes16 fresh{};
        for (int i = 0; i < count; i += 16) {
            reserve(1);
            fresh |= paintVector(paintBytes + i, clothBytes + i, count - i);
        }
        return anyLane(fresh);
    }

    /// Fresh cloth texels painted so far.
    int added() {
        flush();
        return total;
    }

private:
    template <int vectors>
    bool paintVectors(std::uint8_t* paintBytes, const std::uint8_t* clothBytes, int count) {
        reserve(vectors);
        Bytes16 fresh{};
        for (int i = 0; i < vectors * 16; i += 16) fresh |= paintVector(paintBytes + i, clothBytes + i, count - i);
        return anyLane(fresh);
    }

    // Paints the first `remaining` lanes (all 16 when more); returns the lanes that were unpainted.
    Bytes16 paintVector(std::uint8_t* paintBytes, const std::uint8_t* clothBytes, int remaining) {
        const Bytes16 inSpan = load16(firstLanes + 16 - std::clamp(remaining, 0, 16));
        const Bytes16 old = load16(paintBytes);
        const Bytes16 unpainted = ~old & inSpan;
        addedLanes += unpainted & load16(clothBytes);
        store16(paintBytes, old | inSpan);
        return unpainted;
    }

    // A lane gains at most 1 per vector: sum before any lane could pass 255.
    void reserve(int vectors) {
        if (vectorsInLanes + vectors > 255) flush();
        vectorsInLanes += vectors;
    }

    void flush() {
        total += sumLanes(addedLanes);
        addedLanes = Bytes16{};
        vectorsInLanes = 0;
    }

    Bytes16 addedLanes{};
    int vectorsInLanes = 0;
    int total = 0;
};

} // namespace

PaintMask::PaintMask(int width, int height) : w(width), h(height) {
    assert(width >= 1 && width <= maxSide && "PaintMask width must be 1..maxSide");
    assert(height >= 1 && height <= maxSide && "PaintMask height must be 1..maxSide");
    w = std::clamp(width, 1, maxSide);
    h = std::clamp(height, 1, maxSide);
    const std::size_t texels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    texelCount = texels;
    paint.assign(texels + spanPadding, 0);
    clothBits.assign(texels, 1);
    clothBits.resize(texels + spanPadding, 0);
    cloth = w * h;
}

int PaintMask::stampCapsule(glm::vec2 from, glm::vec2 to, float radius) {
    const CapsuleSpans capsule(from, to, radius);
    int firstRow = 0;
    int lastRow = -1;
    if (!capsule.rows(h, firstRow, lastRow)) return 0;

    SpanPainter painter;
    int dirtyLeft = w, dirtyRight = -1, dirtyTop = h, dirtyBottom = -1;
    constexpr int batch = 64;
    CapsuleSpans::RowSpan spans[batch];
    for (int row0 = firstRow; row0 <= lastRow; row0 += batch) {
        const int count = std::min(batch, lastRow - row0 + 1);
        capsule.spans(row0, count, w, spans);
        for (int i = 0; i < count; ++i) {
            const CapsuleSpans::RowSpan span = spans[i];
            if (span.first > span.last) continue;
            const int row = row0 + i;
            const std::size_t start = index(span.first, row);
            if (!painter.paint(paint.data() + start, clothBits.data() + start, span.last - span.first + 1)) continue;
            dirtyLeft = std::min(dirtyLeft, span.first);
            dirtyRight = std::max(dirtyRight, span.last);
            dirtyTop = std::min(dirtyTop, row);
            dirtyBottom = std::max(dirtyBottom, row);
        }
    }
    const int added = painter.added();

    if (dirtyRight >= 0) {
        paintedCloth += added;
        ++changes;
        dirty = dirty.united({dirtyLeft, dirtyTop, dirtyRight - dirtyLeft + 1, dirtyBottom - dirtyTop + 1});
    }
    return added;
}

void PaintMask::clearPaint() {
    const auto texels = paint.begin() + static_cast<std::ptrdiff_t>(texelCount);
    if (std::find(paint.begin(), texels, paintedValue) == texels) return;
    std::fill(paint.begin(), texels, std::uint8_t{0});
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
    if (texels.size() != texelCount) return false;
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
    for (std::size_t i = 0; i < texelCount; ++i) count += (paint[i] != 0 ? 1 : 0) & clothBits[i];
    return count;
}

} // namespace platform
