/*
 * Steps the engine by a fixed frame time and feeds it scripted pointer input. The waiting and
 * gesture methods all go through `step`, which alone advances the simulated clock.
 */
#include "backends/headless/HeadlessRuntime.h"

#include <algorithm>
#include <cmath>

namespace platform {

HeadlessRuntime::HeadlessRuntime(const EngineSettings& settings, float frameSeconds)
    : eng(settings), frameDt(frameSeconds) {
    eng.audio().setDevice(&recorder);
}

// Members are destroyed in reverse order, so the recorder goes before the engine, which must not
// keep pointing at it.
HeadlessRuntime::~HeadlessRuntime() { eng.audio().setDevice(nullptr); }

void HeadlessRuntime::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        eng.frame(frameDt);
        simulated += static_cast<double>(frameDt);
    }
}

void HeadlessRuntime::runFor(float seconds) {
    const double end = simulated + static_cast<double>(seconds) - 1e-9;
    while (simulated < end) step();
}

bool HeadlessRuntime::runUntil(const std::function<bool()>& done, float timeoutSeconds) {
    const double end = simulated + static_cast<double>(timeoutSeconds);
    while (simulated < end) {
        step();
        if (done()) return true;
    }
    // With a timeout of zero or less no frame runs and this is the only check.
    return done();
}

void HeadlessRuntime::press(Vec2 pixels) {
    pointer = pixels;
    held = true;
    eng.input().pointerPress(pixels);
}

void HeadlessRuntime::moveTo(Vec2 pixels) {
    pointer = pixels;
    eng.input().pointerMove(pixels);
}

void HeadlessRuntime::release() {
    held = false;
    eng.input().pointerRelease(pointer);
}

void HeadlessRuntime::tap(Vec2 pixels) {
    press(pixels);
    step();
    release();
    step();
}

void HeadlessRuntime::dragTo(Vec2 from, Vec2 to, float seconds) {
    // A pointer already held at `from` is not pressed again, so drags can be chained.
    if (!held || pointer != from) press(from);
    // Rounds up: 0.1 s at 0.04 s a frame takes 3 frames. At least one is needed to reach `to`.
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / frameDt)));
    for (int i = 1; i <= frames; ++i) {
        moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        step();
    }
}

} // namespace platform
