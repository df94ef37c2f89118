#pragma once
// PixelRect: a rectangle of whole pixels (origin bottom-left), for texture regions and the
// part of a texture that needs uploading. Pure value; any thread.

#include <algorithm>

namespace platform {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; } // one past the last column
    int top() const { return y + height; }  // one past the last row
    bool contains(int px, int py) const { return px >= x && py >= y && px < right() && py < top(); }
    /// True when `inner` lies wholly inside (an empty rect lies inside anything).
    bool contains(const PixelRect& inner) const {
        return inner.empty() || (inner.x >= x && inner.y >= y && inner.right() <= right() && inner.top() <= top());
    }
    /// The smallest rect covering both; an empty side is ignored.
    PixelRect united(const PixelRect& other) const {
        if (empty()) return other;
        if (other.empty()) return *this;
        const int lx = std::min(x, other.x), ly = std::min(y, other.y);
        return {lx, ly, std::max(right(), other.right()) - lx, std::max(top(), other.top()) - ly};
    }
    /// The overlap; empty (all zero) when there is none.
    PixelRect intersected(const PixelRect& other) const {
        const int lx = std::max(x, other.x), ly = std::max(y, other.y);
        const int hx = std::min(right(), other.right()), hy = std::min(top(), other.top());
        if (hx <= lx || hy <= ly) return {};
        return {lx, ly, hx - lx, hy - ly};
    }
    bool operator==(const PixelRect&) const = default;
};

} // namespace platform
