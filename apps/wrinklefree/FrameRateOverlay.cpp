/*
 * Builds a small on-screen readout of the frame interval and keeps it current from the wall clock.
 * The factory assembles canvas, corner, plate and text as one object tree and hands the text to
 * the component. From then on each update adds the time since the previous one to a running
 * window, and once enough has gathered the mean goes to the label and a new window starts.
 */
#include "FrameRateOverlay.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnchor.h"

namespace launcher {

FrameRateOverlay& FrameRateOverlay::create(platform::Engine& engine) {
    platform::Scene& scene = engine.scene();
    platform::Scene::Build build(scene);
    platform::SceneObject& root = scene.createObject("FrameRateOverlay");
    root.setSurvivesSceneLoads(true);
    auto& canvas = root.addComponent<platform::Canvas>();
    canvas.referenceResolution = {1080.f, 1920.f};
    canvas.scaleMode = platform::Canvas::ScaleMode::ShrinkToFit;
    canvas.sortOrder = 1000; // over the game's UI, pop-ups and fades

    platform::SceneObject& corner = scene.createObject("Corner", &root.transform());
    auto& anchor = corner.addComponent<platform::UiAnchor>();
    anchor.anchor = {0.f, 0.f};
    anchor.offset = {16.f, 16.f};

    // Light words on a dark plate: readable over any theme, board or screen.
    platform::SceneObject& plateObject = scene.createObject("Plate", &corner.transform());
    auto& plate = plateObject.addComponent<platform::Image>();
    plate.size = {330.f, 64.f};
    plate.pivot = {0.f, 0.f};
    plate.color = platform::Color{0.f, 0.f, 0.f, 0.62f};
    // The canvas sorts above the game's UI, so a plate that took raycasts could catch presses
    // meant for what lies under it.
    plate.raycastTarget = false;

    platform::SceneObject& textObject = scene.createObject("Figure", &corner.transform());
    auto& text = textObject.addComponent<platform::Text>();
    text.size = {310.f, 56.f};
    text.pivot = {0.f, 0.f};
    // Both pivots are at the lower left, so the 310 by 56 text ends at 322 by 60, inside the 330
    // by 64 plate.
    textObject.transform().setLocalPosition(platform::Vec3(12.f, 4.f, 0.f));
    text.fontSize = 40.f;
    text.bold = true;
    text.alignment.horizontal = platform::HorizontalAlign::Left;
    text.color = platform::Color::white();
    text.string = "-- ms";

    auto& overlay = root.addComponent<FrameRateOverlay>();
    overlay.label = &text;
    return overlay;
}

std::string FrameRateOverlay::describe(double ms) {
    // The negated test turns away NaN along with zero and negatives, so the division below is
    // sound: 8 gives "8.0 ms  125 fps".
    if (!(ms > 0.) || !std::isfinite(ms)) return "-- ms";
    char line[48];
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps", ms, 1000. / ms);
    return line;
}

void FrameRateOverlay::update() {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from, so it only sets the starting point.
    if (started) {
        windowMs += std::chrono::duration<double, std::milli>(now - last).count();
        ++windowFrames;
    }
    started = true;
    last = now;
    // At 20 ms a frame and a 0.25 s refresh, the 13th interval brings the sum to 260 ms and the
    // label shows 20.0 ms.
    if (windowFrames > 0 && windowMs >= refreshSeconds * 1000.) {
        if (label) label->string = describe(windowMs / windowFrames);
        windowMs = 0.;
        windowFrames = 0;
    }
}

} // namespace launcher
