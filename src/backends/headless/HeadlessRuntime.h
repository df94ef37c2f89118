#pragma once
// HeadlessRuntime: runs an Engine with no window, no GPU and no sound card.
//
// A virtual clock advances a fixed frame duration per step, the screen size is whatever
// the caller sets, and the pointer is scripted in screen pixels (origin bottom-left).
// Its sound card is a RecordingAudioDevice installed into the engine (`audioLog()`).
// Tests and the autoplay drive the real scenes through it. Main thread only.

#include <functional>

#include "backends/headless/RecordingAudioDevice.h"
#include "platform/engine/Engine.h"

namespace platform {

class HeadlessRuntime {
public:
    explicit HeadlessRuntime(const EngineSettings& settings = {}, float frameSeconds = 1.f / 60.f);
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    Engine& engine() { return eng; }
    /// Every sound the engine started or stopped (see RecordingAudioDevice).
    RecordingAudioDevice& audioLog() { return recorder; }
    float frameSeconds() const { return frameDt; }
    void setFrameSeconds(float seconds) { frameDt = seconds; }
    void setScreenSize(int width, int height) { eng.screen().setSize(width, height); }
    /// Simulated seconds since the runtime started.
    double simulatedSeconds() const { return simulated; }

    void step(int frames = 1);
    /// Steps until at least `seconds` more have passed.
    void runFor(float seconds);
    /// Steps until `done()` holds (checked after each frame); false on timeout.
    bool runUntil(const std::function<bool()>& done, float timeoutSeconds);

    // Scripted pointer, in pixels; each call takes effect at the next frame.
    void press(Vec2 pixels);
    void moveTo(Vec2 pixels);
    void release();
    /// Press, one frame held, release, one frame.
    void tap(Vec2 pixels);
    /// Presses at `from`, moves to `to` over `seconds` one frame at a time, keeps holding.
    void dragTo(Vec2 from, Vec2 to, float seconds);
    bool pointerHeld() const { return held; }
    Vec2 pointerPosition() const { return pointer; }

private:
    Engine eng;
    RecordingAudioDevice recorder{eng.time()};
    float frameDt;
    double simulated = 0.0;
    Vec2 pointer{0.f};
    bool held = false;
};

} // namespace platform
