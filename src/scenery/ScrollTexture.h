#pragma once
// ScrollTexture: slides the main texture of its object's renderer along V at a constant rate.
// Every frame the offset of the renderer's own material is set to (0, game time x speed),
// absolutely, so it depends on the time alone; the texture's repeat wrap makes it endless.
// Without a renderer on its object it does nothing. Main thread only.

#include "platform/core/Component.h"

namespace platform {
class Renderer;
}

namespace game {

class ScrollTexture : public platform::Component {
public:
    /// Texture offset per second of game time.
    float scrollSpeed = 0.5f;
    /// The renderer on the same object, found when the component starts.
    platform::Renderer* rend = nullptr;

    void start() override;
    void update() override;
};

} // namespace game
