// A whole frame of an ironing scene, engine and renderer together, drawn offscreen at
// 540x960 on Mesa's software rasteriser: the board, a garment being painted smooth under a
// moving iron, steam particles and the level's UI. The goal is 60 frames a second.
#include <sched.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchGoal.h"
#include "backends/desktop/DesktopRuntime.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Ui.h"

using namespace platform;

namespace {

/// Sweeps the iron over the garment in a zigzag and irons where it passes.
struct IronSweep : Component {
    // Must be set before the first stroke, because update() uses it without a null check.
    // buildScene sets it right after adding the component.
    PaintableTexture* garment = nullptr;
    Vec3 last{0.f};
    float t = 0.f;
    void update() override {
        t += engine().time().deltaTime();
        // x swings between -1.3 and 1.3 while z creeps from -1.3 towards 1.3 at 0.35 a second.
        // fmod sends z back to the start after 2.6 / 0.35, about 7.4 seconds.
        const Vec3 at{std::sin(t * 1.7f) * 1.3f, 0.4f, std::fmod(t * 0.35f, 2.6f) - 1.3f};
        transform().setPosition(at);
        // Skips the first frame, when last is still the origin and not a place the iron has been.
        // At 1/60 s a frame, t is 0.017 on the first update and 0.033 on the second, which paints.
        if (t > 0.02f) garment->paintWorldStroke(last, at, 0.35f);
        last = at;
    }
};

void buildScene(Engine& engine) {
    Scene& scene = engine.scene();
    Scene::Build build(scene);
    auto& cam = scene.createObject("camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<Camera>();
    camera.setClearColor(Color::hex(0xFFE9D6));
    cam.transform().setPosition({0.f, 7.f, -4.f});
    cam.transform().lookAt({0.f, 0.f, 0.f});
    auto& sun = scene.createObject("light");
    sun.addComponent<Light>().setIntensity(0.75f);
    sun.transform().setEulerAngles({50.f, 30.f, 0.f});
    engine.renderSettings().fogEnabled = true;
    // Same colour as the camera's clear colour, so distant surfaces fade into the background
    // instead of standing out against it.
    engine.renderSettings().fogColor = Color::hex(0xFFE9D6);
    engine.renderSettings().fogStart = 8.f;
    engine.renderSettings().fogEnd = 30.f;

    auto& board = scene.createObject("board").addComponent<MeshRenderer>();
    board.setMesh(makeBox({4.f, 0.2f, 5.f}));
    board.material().setColor(Color::hex(0x6FC3EA));

    auto& shirt = scene.createObject("shirt");
    shirt.transform().setPosition({0.f, 0.12f, 0.f});
    auto& paint = shirt.addComponent<PaintableTexture>();
    paint.setTextureSize(256, 256);
    // Matches the 3 by 3 plane below, centred on the object. Change both together, or strokes land
    // away from where the iron passes.
    paint.setUvArea({-1.5f, -1.5f}, {1.5f, 1.5f});
    auto& cloth = shirt.addComponent<MeshRenderer>();
    cloth.setMesh(makePlane({3.f, 3.f}, 24, 24));
    cloth.material().setRenderMode(RenderMode::Cloth);
    cloth.material().setColor(Color::hex(0xFF8FA3));
    // The cloth samples the very texture IronSweep paints into, which is how the strokes become
    // visible.
    cloth.material().setPaintMask(paint.texture());

    auto& iron = scene.createObject("iron");
    iron.addComponent<MeshRenderer>().setMesh(makeBox({0.8f, 0.3f, 1.2f}));
    iron.addComponent<IronSweep>().garment = &paint;
    auto& steam = iron.addComponent<ParticleSystem>();
    // With lifetimes averaging one second, this settles at about 40 live particles.
    steam.settings().emissionRate = 40.f;
    steam.settings().startLifetime = {0.8f, 1.2f};
    steam.settings().startSpeed = {0.5f, 1.f};
    steam.settings().startSize = {0.2f, 0.4f};
    steam.settings().startColor = {Color::hex(0xFFFFFF, 0.6f), Color::hex(0xFFFFFF, 0.3f)};
    // Puffs stay where they were emitted, trailing the iron instead of moving along with it.
    steam.settings().simulationSpace = SimulationSpace::World;

    auto& canvasObject = scene.createObject("canvas");
    canvasObject.addComponent<Canvas>();
    auto widget = [&](const char* name, Vec2 at) -> SceneObject& {
        auto& o = scene.createObject(name, &canvasObject.transform());
        o.transform().setLocalPosition({at.x, at.y, 0.f});
        return o;
    };
    auto& bar = widget("progress", {0.f, 800.f}).addComponent<ProgressBar>();
    bar.size = {700.f, 50.f};
    bar.setValue(0.6f);
    auto& level = widget("level", {0.f, 880.f}).addComponent<Text>();
    level.size = {700.f, 100.f};
    level.string = "LEVEL 12";
    level.fontSize = 70.f;
    auto& coins = widget("coins", {380.f, 880.f}).addComponent<Image>();
    coins.size = {120.f, 120.f};
    coins.color = Color::hex(0xFFCC00);
    auto& hint = widget("hint", {0.f, -800.f}).addComponent<Text>();
    hint.size = {900.f, 120.f};
    hint.string = "Drag the iron over the shirt";
    hint.fontSize = 56.f;
}

// Counts the cores this process may run on, which taskset or a container can make fewer than the
// machine has. Falls back to 1 if the query fails.
int affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

} // namespace

int main() {
    // The environment has to be in place before DesktopRuntime::open loads the video and GL
    // drivers. The offscreen driver is forced, while the other variables keep a value the caller
    // already exported.
    const int cores = affinityCores();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("EGL_PLATFORM", "surfaceless", 0);
    // Mesa sizes its rasteriser threads by the machine, not by the cores this process may use.
    ::setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 0);

    DesktopSettings settings;
    settings.hidden = true;
    // Waiting for a display refresh would otherwise count as frame time.
    settings.vsync = false;
    settings.sound = false;
    // Left unset, the runtime's own multisample defaults apply.
    if (const char* msaa = std::getenv("WF_BENCH_MSAA")) {
        settings.multisample = std::atoi(msaa);
        settings.multisampleInSoftware = true;
    }
    EngineSettings engineSettings;
    engineSettings.echoLog = false;
    std::string error;
    auto rt = DesktopRuntime::open(engineSettings, settings, error);
    if (!rt) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    buildScene(rt->engine());
    // Waiting for the GPU puts the drawing itself inside the timed call, not just the submission
    // of commands.
    auto frame = [&] {
        rt->frame(1.f / 60.f);
        rt->waitForGpu();
    };
    // One simulated second of warm-up, so first-use costs are over and the steam has built up
    // before timing starts.
    for (int i = 0; i < 60; ++i) frame();
    const double ms = benchgoal::medianNanos(frame, 30) / 1e6;
    // WF_BENCH_SHOT=FILE keeps the measured frame as a PNG, to see that speed cost no looks.
    if (const char* shot = std::getenv("WF_BENCH_SHOT")) {
        PixelImage image;
        // Draws one further frame after the timing, so reading back pixels and writing the PNG do
        // not affect ms. A failed write is only reported.
        rt->frame(1.f / 60.f, &image);
        std::string why;
        if (!PngFile::write(shot, image, &why)) std::fprintf(stderr, "bench_render: %s\n", why.c_str());
    }
    std::printf("ironing frame at 540x960 on %s, %d cores (LP_NUM_THREADS=%s), %d samples, %d draw calls, %zu "
                "triangles\n",
                rt->glRenderer().c_str(), cores, std::getenv("LP_NUM_THREADS"), rt->samples(),
                rt->sceneStats().drawCalls, rt->sceneStats().triangles);
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.2f ms", ms);
    // The unrounded time is compared, so 16.703 prints as 16.70 yet misses the goal. A miss shows
    // only in the report, since the exit code stays 0.
    benchgoal::report("ironing frame 540x960 on " + std::to_string(cores) + " cores", measured, "16.7 ms", ms <= 16.7);
    return 0;
}
