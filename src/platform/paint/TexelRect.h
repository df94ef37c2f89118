#pragma once
// TexelRect: a half-open rectangle of texels, used for the part of a paint mask that changed.

namespace platform {

/// Texels [x, x + width) x [y, y + height). Plain value; any thread.
struct TexelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }

    /// The smallest rectangle holding both; an empty side is ignored.
    TexelRect united(const TexelRect& other) const {
        if (other.empty()) return *this;
        if (empty()) return other;
        const int left = x < other.x ? x : other.x;
        const int top = y < other.y ? y : other.y;
        const int r = right() > other.right() ? right() : other.right();
        const int b = bottom() > other.bottom() ? bottom() : other.bottom();
        return {left, top, r - left, b - top};
    }

    bool operator==(const TexelRect&) const = default;
};

} // namespace platform
