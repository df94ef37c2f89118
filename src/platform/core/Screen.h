#pragma once
// Screen: the size of the drawable area in pixels, as the backend reports it. Main thread only.

namespace platform {

class Screen {
public:
    int width() const { return w; }
    int height() const { return h; }
    void setSize(int width, int height) {
        w = width > 0 ? width : 1;
        h = height > 0 ? height : 1;
    }

private:
    int w = 540;
    int h = 960;
};

} // namespace platform
