#pragma once
// Sprite: a picture for UI images — the texture it lives in and its size in pixels.
//
// Stand-in until the render module's Sprite lands: the UI only keeps pointers to sprites,
// hands them to the backend through the draw list and reads `size` for preserve-aspect.
// When the render Sprite arrives this file becomes an include of it. Main thread only.

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {

class Texture; // render module

struct Sprite {
    std::string name;
    /// The texture the picture is cut from (owned by the render module).
    std::shared_ptr<Texture> texture;
    /// Width and height of the picture in pixels; (0, 0) when unknown (preserve-aspect then does nothing).
    Vec2 size{0.f};
};

} // namespace platform
