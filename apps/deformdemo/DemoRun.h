#pragma once
// DemoRun: the deform demo's three ways to run: in a window, headless with scripted shots
// (a report per mesh on `out`), and offscreen with a scripted volley into a PNG.
//
// Contract: returns the process exit status; errors go to `err` in one line each. A model
// file that cannot be read is reported and the demo goes on without it. Main thread only.

#include <ostream>

#include "DemoOptions.h"
#include "backends/desktop/DesktopRuntime.h"

namespace platform {
class Engine;
}

namespace deformdemo {

struct DemoScene;

int runDemo(const DemoOptions& options, std::ostream& out, std::ostream& err);

/// The demo's window: the options' size; on a software renderer the 3D scene is drawn at the
/// share of the window its frames can afford (the UI at full size), except for a screenshot,
/// which is drawn whole, hidden and without vsync.
platform::DesktopSettings demoWindowSettings(const DemoOptions& options);

/// The scripted shooter: fires at points on the meshes chosen from `seed`, one shot every
/// `framesApart` frames; `step` advances the caller's runtime by one frame.
class ScriptedVolley {
public:
    ScriptedVolley(DemoScene& scene, platform::Engine& engine, unsigned seed);
    /// Aims at the next point and presses the left button (released the next frame).
    void fire();
    /// Before each frame: lets go of a button pressed the frame before.
    void beforeFrame();

private:
    DemoScene& scene;
    platform::Engine& engine;
    unsigned state;
    bool pressed = false;
};

} // namespace deformdemo
