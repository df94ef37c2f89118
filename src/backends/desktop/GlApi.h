#pragma once
// GlApi: the OpenGL the renderer draws with. On the desktop that is OpenGL 3.3 core through
// libepoxy; in the browser it is WebGL2, which is OpenGL ES 3.0. The renderer only calls what
// both offer, and writes each shader once: `glslPrologue()` opens it with the right version
// line (and, for GLSL ES, the default precisions).

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {

/// True when the renderer targets OpenGL ES 3.0 (the browser's WebGL2).
constexpr bool glEs =
#if defined(__EMSCRIPTEN__)
    true;
#else
    false;
#endif

/// The lines every shader of the renderer starts with.
inline const char* glslPrologue() {
    if constexpr (glEs)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    else
        return "#version 330 core\n";
}

} // namespace platform
