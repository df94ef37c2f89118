#pragma once
// RenderSettings: the scene-wide look: linear fog and the ambient light colour. The Engine
// owns one (`Engine::renderSettings()`); scene content sets it as it loads and it is not
// reset between loads. Main thread only.

#include "platform/core/Math.h"

namespace platform {

struct RenderSettings {
    bool fogEnabled = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    /// Distance from the camera where fog begins, and where it hides everything.
    float fogStart = 0.f;
    float fogEnd = 300.f;
    Color ambientColor{0.2f, 0.2f, 0.2f, 1.f};

    /// How much of a surface `distance` away still shows through the fog: 1 before the
    /// start (or with fog off), 0 from the end on, linear between.
    float fogVisibility(float distance) const;
};

} // namespace platform
