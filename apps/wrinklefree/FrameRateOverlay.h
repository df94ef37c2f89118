#pragma once
// FrameRateOverlay: --show-fps. A small plate in the bottom-left corner of the screen (inside
// its safe area, above every other piece of UI) that says how long a frame takes, as
// "16.7 ms  60 fps": the mean wall-clock interval between engine frames over the last quarter
// second, so in a window it holds presentation and pacing, and offscreen what drawing costs.
// It lives on an object that survives scene loads. Main thread only.

#include <chrono>
#include <string>

#include "platform/core/Component.h"

namespace platform {
class Engine;
class Text;
} // namespace platform

namespace launcher {

class FrameRateOverlay : public platform::Component {
public:
    platform::Text* label = nullptr;
    /// How often the figure changes, seconds.
    float refreshSeconds = 0.25f;

    /// Builds the overlay in `engine`'s scene.
    static FrameRateOverlay& create(platform::Engine& engine);
    /// What the label says for a mean frame interval of `ms` milliseconds.
    static std::string describe(double ms);

    void update() override;

private:
    std::chrono::steady_clock::time_point last{};
    bool started = false;
    double windowMs = 0.;
    int windowFrames = 0;
};

} // namespace launcher
