#pragma once
// PaintMask: which texels of a garment the iron has passed over, and how much of its cloth that is.
//
// Contract:
// - Texel space: texel (x, y) covers [x, x + 1) x [y, y + 1); its centre is (x + 0.5, y + 0.5).
//   Row-major storage, row 0 first.
// - A stamp paints the texels of a CapsuleSpans (every texel whose centre lies within the
//   radius of the stamped segment, rim included), clipped to the mask.
// - The paint mask records where the iron went, cloth or not; only cloth texels count towards
//   coverage. The count always equals |painted AND cloth|, also after the cloth mask changes.
// - coverage() and the counts are O(1). A stamp costs O(rows + texels/16) of its capsule.
// - Every change of the paint bytes grows the dirty rectangle and bumps revision(), so a
//   renderer uploads only what changed. Cloth changes do not touch either: cloth is not uploaded.
// - Bad stamps (NaN / infinite coordinates, negative or NaN radius) paint nothing.
// - Not thread-safe: main thread only (or one owning thread at a time).

#include "platform/paint/TexelRect.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class PaintMask {
public:
    /// Largest width or height accepted; keeps every texel count inside an int.
    static constexpr int maxSide = 8192;
    /// Byte value of a painted texel in paintTexels(); unpainted texels are 0.
    static constexpr std::uint8_t paintedValue = 0xFF;

    /// A mask of width x height texels, all cloth, none painted. Sizes must be 1..maxSide.
    PaintMask(int width, int height);

    int width() const { return w; }
    int height() const { return h; }

    /// Paints the capsule of `radius` texels around the segment from..to (texel space).
    /// Returns how many cloth texels became painted by this stamp.
    int stampCapsule(glm::vec2 from, glm::vec2 to, float radius);
    /// A single round stamp: stampCapsule(centre, centre, radius).
    int stampDisc(glm::vec2 centre, float radius) { return stampCapsule(centre, centre, radius); }

    /// Unpaints everything (a fresh garment); marks the whole mask dirty if anything was painted.
    void clearPaint();

    /// Painted cloth texels / cloth texels, 0..1; 0 when the mask has no cloth. O(1).
    float coverage() const;
    int paintedClothTexels() const { return paintedCloth; }
    int clothTexels() const { return cloth; }

    bool isPainted(int x, int y) const;
    bool isCloth(int x, int y) const;

    /// Marks one texel as cloth or not. Coordinates must be inside the mask.
    void setCloth(int x, int y, bool isClothTexel);
    /// Replaces the whole cloth mask from width*height bytes (row-major, non-zero = cloth).
    /// Returns false and changes nothing when the size does not match.
    bool setClothMask(std::span<const std::uint8_t> texels);

    /// The paint bytes (row-major, 0 or paintedValue), ready for an 8-bit texture upload.
    std::span<const std::uint8_t> paintTexels() const { return {paint.data(), texelCount}; }
    /// Bumped by every change of the paint bytes; lets a renderer notice changes cheaply.
    std::uint64_t revision() const { return changes; }

    /// The texels changed since the last takeDirtyRect(), without resetting it.
    TexelRect dirtyRect() const { return dirty; }
    /// Returns the texels changed since the last call and starts a new, empty rectangle.
    TexelRect takeDirtyRect();
    /// Marks the whole mask for upload again (e.g. the renderer lost its texture).
    void markAllDirty() { dirty = {0, 0, w, h}; }

    /// Counts painted cloth texels from scratch in O(width * height). Reference for benchmarks
    /// and consistency checks; the game reads paintedClothTexels() instead.
    int countPaintedClothByRescan() const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    }

    // Both buffers run 64 bytes past the last texel so a stamp can paint whole vectors.
    static constexpr std::size_t spanPadding = 64;

    int w;
    int h;
    std::size_t texelCount = 0;
    std::vector<std::uint8_t> paint;     // 0 or paintedValue
    std::vector<std::uint8_t> clothBits; // 0 or 1, so a span sum counts cloth directly
    int cloth = 0;
    int paintedCloth = 0;
    std::uint64_t changes = 0;
    TexelRect dirty;
};

} // namespace platform
