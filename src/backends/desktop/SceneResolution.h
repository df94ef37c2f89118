#pragma once
// SceneResolution: how large the 3D scene is drawn, as a share of the window's width and
// height, chosen from what the frames have been costing. A renderer that fills pixels on the
// CPU (Mesa's llvmpipe) pays for every one of them; drawing the scene smaller and scaling it
// up to the window keeps the frame inside its budget, while the UI stays at full size.
//
// Contract:
// - `fixed(s)` always answers `s` (clamped to [minScale, 1]); `automatic()` starts at
//   `startScale` and moves between the steps of `steps()` by the costs it is given.
// - `frameCost(ms)` takes the time one frame's work took (the engine's frame, drawing and
//   presenting it, not the wait for the next one). Stalls (over `stallMs`: loading a scene,
//   a dragged window) say nothing about filling pixels and are ignored.
// - A step down comes when the recent frames run over the target; a step up only when the
//   slowest recent frames, grown by the extra pixels of the larger step, would still keep
//   under it, and after a while at the current step, so the scale does not see-saw (each
//   step up that had to be taken back makes the next one wait twice as long).
// - Plain arithmetic, no GL; not thread-safe.

#include <array>
#include <cstddef>

namespace platform {

class SceneResolution {
public:
    /// The scales it moves between, largest first.
    static constexpr std::array<float, 6> steps{1.f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    static constexpr float minScale = 0.5f;
    /// Where automatic starts: a software rasteriser is known to be slow, so it starts in
    /// the middle and climbs when there is room rather than missing its first frames.
    static constexpr float startScale = 0.7f;
    /// The work a frame may take, in ms: under the 16.7 ms of 60 fps with room for the jitter
    /// of a busy machine.
    static constexpr float targetMs = 12.5f;
    static constexpr float stallMs = 100.f;

    static SceneResolution fixed(float scale);
    static SceneResolution automatic();

    float scale() const { return steps[step] * fixedScale; }
    bool isAutomatic() const { return adaptive; }
    void frameCost(float ms);

private:
    SceneResolution() = default;
    static constexpr std::size_t window = 60;
    /// Frames at a step before stepping down again / first trying a step up.
    static constexpr int settleFrames = 6;
    static constexpr int climbFrames = 90;
    static constexpr int maxClimbFrames = 1440;

    bool adaptive = false;
    float fixedScale = 1.f;
    std::size_t step = 0;
    std::array<float, window> recent{};
    std::size_t count = 0; // costs in `recent` since the last change of step
    std::size_t next = 0;  // where the next cost goes
    int framesAtStep = 0;
    int climbWait = climbFrames;
    int sinceClimb = -1; // frames since the last step up, -1 when none is on trial
    void moveTo(std::size_t newStep);
};

} // namespace platform
