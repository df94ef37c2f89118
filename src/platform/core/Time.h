#pragma once
// Time: the frame clock and the fixed-step clock.
//
// Contract: the Engine advances it once per frame. `deltaTime()` is the length of this frame
// (inside fixedUpdate it is the fixed step, so movement code reads one value everywhere);
// `time()` is the game time since start at the beginning of this frame (inside fixedUpdate,
// the time of that fixed step). A frame longer than `maximumDeltaTime` is counted as that
// long, so a stall never triggers a storm of catch-up steps. Main thread only.

#include <cstdint>

namespace platform {

class Time {
public:
    float deltaTime() const { return inFixed ? fixedStep : frameDelta; }
    float frameDeltaTime() const { return frameDelta; }
    float fixedDeltaTime() const { return fixedStep; }
    void setFixedDeltaTime(float seconds) { fixedStep = seconds > 0.f ? seconds : fixedStep; }
    float time() const { return static_cast<float>(inFixed ? fixedNow : now); }
    double timeAsDouble() const { return inFixed ? fixedNow : now; }
    std::uint64_t frameCount() const { return frames; }
    bool inFixedStep() const { return inFixed; }

    /// The frame rate the game asks for; backends that pace frames honour it (0: unpaced).
    int targetFrameRate() const { return targetFps; }
    void setTargetFrameRate(int fps) { targetFps = fps; }
    float maximumDeltaTime() const { return maxDelta; }
    void setMaximumDeltaTime(float seconds) { maxDelta = seconds; }

    // Engine side.
    void beginFrame(float dt);
    /// Enters the next due fixed step; false when the fixed clock has caught up.
    bool beginFixedStep();
    void endFixedStep() { inFixed = false; }

private:
    double now = 0.0;
    double fixedNow = 0.0;
    float frameDelta = 0.f;
    float fixedStep = 0.02f;
    float maxDelta = 1.f / 3.f;
    std::uint64_t frames = 0;
    int targetFps = 60;
    bool inFixed = false;
};

} // namespace platform
