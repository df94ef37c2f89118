#pragma once
// HeldPicture: a copy of what the window shows, kept in an offscreen colour target at the
// window's size and drawn back over the whole window later, pixel for pixel. Used to hold the
// game's picture under a modal cover (the house advert) instead of drawing it again each frame.
//
// Contract: needs the current OpenGL context (3.3 core or ES 3.0); main thread only.
// `initialize` builds the program (a soft failure with the reason). `take(w, h)` copies the
// window framebuffer's (0) lower-left w x h into the target (storage is reallocated only when
// the size changes); false when the driver refuses it, then nothing is held. `holds(w, h)`:
// a picture of that size is held. `show(w, h)` covers the window's w x h with it exactly
// (no filtering, no blending, depth untouched; blending and the depth test are off
// afterwards). `drop` lets the picture and its storage go.

#include <string>

#include "backends/desktop/GlProgram.h"

namespace platform {

class HeldPicture {
public:
    HeldPicture() = default;
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    bool initialize(std::string& error);
    bool take(int width, int height);
    bool holds(int width, int height) const { return held && width == w && height == h; }
    void show(int windowWidth, int windowHeight);
    void drop();

private:
    GlProgram program;
    unsigned framebuffer = 0, colourTexture = 0, emptyVertexArray = 0;
    int w = 0, h = 0;
    bool complete = false, held = false;
};

} // namespace platform
