#pragma once
// Screen: the size of the drawable area in pixels, as the backend reports it, and the insets
// of its safe area (the part clear of notches, rounded corners and system bars; zero where
// the backend knows none). Main thread only.

#include <algorithm>

namespace platform {

/// Pixels kept clear at each edge of the screen.
struct SafeInsets {
    int top = 0, bottom = 0, left = 0, right = 0;
    bool operator==(const SafeInsets&) const = default;
};

class Screen {
public:
    int width() const { return w; }
    int height() const { return h; }
    void setSize(int width, int height) {
        w = width > 0 ? width : 1;
        h = height > 0 ? height : 1;
        setSafeInsets(requested);
    }
    /// The safe area as the backend reports it; negative insets count as 0, and insets that
    /// would leave less than half the screen on an axis are scaled down to leave that half.
    void setSafeInsets(SafeInsets insets) {
        requested = insets;
        insets.top = std::max(insets.top, 0);
        insets.bottom = std::max(insets.bottom, 0);
        insets.left = std::max(insets.left, 0);
        insets.right = std::max(insets.right, 0);
        fit(insets.bottom, insets.top, h);
        fit(insets.left, insets.right, w);
        safe = insets;
    }
    const SafeInsets& safeInsets() const { return safe; }

private:
    static void fit(int& a, int& b, int extent) {
        const int most = extent / 2;
        if (a + b <= most) return;
        const long long sum = static_cast<long long>(a) + b;
        a = static_cast<int>(static_cast<long long>(a) * most / sum);
        b = static_cast<int>(static_cast<long long>(b) * most / sum);
    }

    int w = 540;
    int h = 960;
    SafeInsets requested;
    SafeInsets safe;
};

} // namespace platform
