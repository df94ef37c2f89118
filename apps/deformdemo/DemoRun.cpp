#include "DemoRun.h"

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>

#include "DemoContacts.h"
#include "DemoScene.h"
#include "backends/desktop/DesktopRuntime.h"
#include "backends/desktop/PngFile.h"
#include "backends/headless/HeadlessRuntime.h"
#include "deform/MeshDeformer.h"
#include "deform/Playershoot.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"

namespace deformdemo {

namespace {

// The chunk builds and every request still running.
void waitForChunks(DemoScene& scene) {
    for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
}

void printReport(DemoScene& scene, int shots, std::uint32_t seed, std::ostream& out) {
    const std::size_t struck = scene.strikes->total();
    out << "wrinklefree-deform-demo: " << shots << " shots (seed " << seed << "), " << struck << " struck a mesh\n";
    for (const DemoTarget& t : scene.targets) {
        const DentReport r = dentsOf(t);
        out << "  " << std::left << std::setw(7) << t.name << std::right << std::setw(7) << r.vertices
            << " vertices: " << std::setw(6) << r.moved << " moved, largest dent " << std::fixed << std::setprecision(3)
            << r.largest << "\n";
        out.unsetf(std::ios::fixed);
    }
}

int runHeadless(const DemoOptions& o, std::ostream& out, std::ostream& err) {
    platform::EngineSettings settings;
    settings.seed = o.seed;
    settings.screenWidth = o.windowWidth;
    settings.screenHeight = o.windowHeight;
    platform::HeadlessRuntime rt(settings, 1.f / 60.f);
    DemoScene scene = buildDemoScene(rt.engine(), o, err);
    rt.step(); // start: the chunk builds begin on their workers
    waitForChunks(scene);
    rt.step(10); // past the deformers' settling time
    ScriptedVolley volley(scene, rt.engine(), o.seed);
    for (int shot = 0; shot < o.shots; ++shot) {
        volley.fire();
        for (int frame = 0; frame < 45; ++frame) {
            volley.beforeFrame();
            // Simulated frames pass far faster than real ones; waiting for the request workers
            // each frame keeps the dents (and the colliders rebuilt from them) where a real-time
            // run would have them, so a seed always gives the same report.
            waitForChunks(scene);
            rt.step();
        }
    }
    waitForChunks(scene);
    rt.step(); // the last upload
    printReport(scene, o.shots, o.seed, out);
    return 0;
}

int runWindow(const DemoOptions& o, std::ostream& err) {
    const bool screenshot = !o.screenshot.empty();
    const platform::DesktopSettings window = demoWindowSettings(o);
    if (screenshot) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::EngineSettings settings;
    settings.seed = o.seed;
    settings.screenWidth = o.windowWidth;
    settings.screenHeight = o.windowHeight;
    std::string error;
    auto runtime = platform::DesktopRuntime::open(settings, window, error);
    if (!runtime) {
        err << "wrinklefree-deform-demo: " << error << "\n";
        return 1;
    }
    platform::Engine& engine = runtime->engine();
    DemoScene scene = buildDemoScene(engine, o, err);
    if (!screenshot) return runtime->run();

    // A volley: once the chunks are built, a shot every few frames, the last ones left time to land.
    ScriptedVolley volley(scene, engine, o.seed);
    platform::PixelImage last;
    for (int i = 0; i < o.frames; ++i) {
        runtime->processEvents();
        volley.beforeFrame();
        if (i == 1) waitForChunks(scene);
        if (i >= 12 && i % 8 == 0 && i + 40 < o.frames) volley.fire();
        // The picture looks at the stands again once the shots are on their way.
        if (i + 30 == o.frames) {
            scene.shooter->rotY = 0.f;
            scene.shooter->rotX = 8.f;
        }
        runtime->frame(1.f / 60.f, i + 1 == o.frames ? &last : nullptr);
    }
    runtime->pauseForExit();
    if (!platform::PngFile::write(o.screenshot, last, &error)) {
        err << "wrinklefree-deform-demo: " << error << "\n";
        return 1;
    }
    std::printf("wrinklefree-deform-demo: wrote %s (%dx%d, frame %d)\n", o.screenshot.c_str(), last.width, last.height,
                o.frames);
    return 0;
}

} // namespace

platform::DesktopSettings demoWindowSettings(const DemoOptions& o) {
    const bool screenshot = !o.screenshot.empty();
    platform::DesktopSettings window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    window.fullscreen = o.fullscreen && !screenshot;
    window.hidden = screenshot;
    window.vsync = !screenshot;
    window.dynamicResolution = !screenshot;
    window.sound = false;
    window.title = "Wrinkle-Free deform demo";
    return window;
}

ScriptedVolley::ScriptedVolley(DemoScene& scene, platform::Engine& engine, unsigned seed)
    : scene(scene), engine(engine), state(seed) {}

void ScriptedVolley::fire() {
    if (scene.targets.empty()) return;
    std::mt19937 rng(state);
    state = rng();
    const DemoTarget& t = scene.targets[rng() % scene.targets.size()];
    const platform::Mesh& mesh = *t.deformer->baseMesh();
    const platform::Transform& at = t.object->transform();
    const platform::Vec3 eye = scene.camera->transform().position();
    // A vertex that faces the shooter, so the shot meets the surface there.
    platform::Vec3 point = at.position();
    for (int tries = 0; tries < 64 && mesh.vertexCount() > 0; ++tries) {
        const std::size_t v = rng() % mesh.vertexCount();
        const platform::Vec3 p = at.transformPoint(mesh.positions()[v]);
        const platform::Vec3 n = at.transformDirection(mesh.normals()[v]);
        point = p;
        if (glm::dot(n, glm::normalize(eye - p)) > 0.5f) break;
    }
    aimAt(scene, point);
    engine.input().mouseButtonEvent(platform::MouseButton::Left, true);
    pressed = true;
}

void ScriptedVolley::beforeFrame() {
    if (!pressed) return;
    // Queued in the same frame as the press, the release is spread to the frame after.
    engine.input().mouseButtonEvent(platform::MouseButton::Left, false);
    pressed = false;
}

int runDemo(const DemoOptions& o, std::ostream& out, std::ostream& err) {
    if (o.help) {
        out << demoUsage();
        return 0;
    }
    if (o.headless) return runHeadless(o, out, err);
    return runWindow(o, err);
}

} // namespace deformdemo
