#pragma once
// SceneTarget: an offscreen framebuffer the 3D scene is drawn into at a reduced size, then
// scaled up over the whole window with a smooth (bilinear) filter. Optionally the scene's
// depth comes along, so what is drawn in the scene's world afterwards at full size (world
// canvases: the floating texts) is still hidden behind what stands in front of it.
//
// Contract: needs the current OpenGL context (3.3 core or ES 3.0); main thread only.
// `initialize` builds the programs (a soft failure with the reason). `bind(w, h)` makes the
// target w x h (storage is reallocated only when the size changes) and binds it for drawing;
// `present(w, h, withDepth)` binds the window's framebuffer (0) and covers its w x h with
// the scene: colour always, depth too when asked (the depth test is left on with GL_LEQUAL
// and depth writes on; without, the depth test is off). Blending is off afterwards.

#include <string>

#include "backends/desktop/GlProgram.h"

namespace platform {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    bool initialize(std::string& error);
    /// False when the driver refuses the framebuffer (the caller then draws at full size).
    bool bind(int width, int height);
    void present(int windowWidth, int windowHeight, bool withDepth);
    int width() const { return w; }
    int height() const { return h; }

private:
    void release();

    GlProgram colourOnly, colourAndDepth;
    int uColourOnly = -1, uColour = -1, uDepth = -1;
    unsigned framebuffer = 0, colourTexture = 0, depthTexture = 0, emptyVertexArray = 0;
    int w = 0, h = 0;
    bool complete = false;
};

} // namespace platform
