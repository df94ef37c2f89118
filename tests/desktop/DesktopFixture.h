#pragma once
// Shared by the desktop tests: a runtime drawing offscreen on Mesa's software rasteriser (no
// X server, no GPU), a small scene like the game's (a board under a camera, a garment, a
// screen canvas), and measurements of what a person would see in a frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <dlfcn.h>

#include "backends/desktop/DesktopRuntime.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Ui.h"
#include "support/TestSupport.h"

namespace desktoptest {

using namespace platform;

/// Keeps the GL driver libraries loaded for the life of the test process. SDL unloads them
/// on quit, and LeakSanitizer then cannot name the module that kept its allocations, so the
/// third-party suppressions (LeakSuppressions.cpp) could not match.
inline void pinGlDrivers() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}

/// SDL's offscreen video through EGL on the software rasteriser, whatever the machine has.
inline void useOffscreenVideo() {
    pinGlDrivers();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("EGL_PLATFORM", "surfaceless", 0);
}

inline DesktopSettings offscreenSettings() {
    DesktopSettings s;
    s.hidden = true;
    s.vsync = false;
    s.sound = false;
    return s;
}

inline std::unique_ptr<DesktopRuntime> openOffscreen(DesktopSettings settings = offscreenSettings(),
                                                     EngineSettings engine = testsupport::quietSettings()) {
    useOffscreenVideo();
    std::string error;
    auto rt = DesktopRuntime::open(engine, settings, error);
    EXPECT_TRUE(rt) << error;
    return rt;
}

/// Average colour of a pixel rectangle (x, y from the bottom-left).
inline Color meanColor(const PixelImage& img, int x0, int y0, int x1, int y1) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = img.at(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
            ++n;
        }
    const double k = 1.0 / (255.0 * std::max(n, 1));
    return {static_cast<float>(r * k), static_cast<float>(g * k), static_cast<float>(b * k), 1.f};
}

/// Spread of brightness in a rectangle: flat surfaces are low, creased cloth high.
inline double luminanceSpread(const PixelImage& img, int x0, int y0, int x1, int y1) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = img.at(x, y);
            const double l = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
            sum += l;
            sq += l * l;
            ++n;
        }
    const double mean = sum / n;
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

/// The near-white pixels of a rectangle: `share` of the rectangle they cover, and `fill`, the
/// share of their own bounding box they cover. White letters leave gaps between and inside
/// them; a label drawn as solid blocks fills nearly all of its box.
struct WhiteArea {
    double share = 0.0, fill = 0.0;
};
inline WhiteArea whiteArea(const PixelImage& img, int x0, int y0, int x1, int y1) {
    int bright = 0, lx = x1, ly = y1, hx = x0 - 1, hy = y0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba8 p = img.at(x, y);
            if (p.r <= 220 || p.g <= 220 || p.b <= 220) continue;
            ++bright;
            lx = std::min(lx, x), hx = std::max(hx, x), ly = std::min(ly, y), hy = std::max(hy, y);
        }
    if (bright == 0) return {};
    return {static_cast<double>(bright) / ((x1 - x0) * (y1 - y0)),
            static_cast<double>(bright) / ((hx - lx + 1) * (hy - ly + 1))};
}

/// The share of the frame taken by its most common colour (1: one flat colour).
inline double dominantColorShare(const PixelImage& img) {
    std::map<std::uint32_t, std::size_t> counts;
    std::size_t most = 0;
    for (const Rgba8& p : img.pixels)
        most = std::max(most, ++counts[(std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b]);
    return static_cast<double>(most) / static_cast<double>(std::max<std::size_t>(img.pixels.size(), 1));
}

/// Writes the frame under WF_TEST_TMP for a person to look at when a check fails.
inline void keepForInspection(const PixelImage& img, const std::string& name) {
    PngFile::write(testsupport::freshFolder("frames") / (name + ".png"), img);
}

/// A camera looking down at a board, lit by one soft key light, as the game's table is seen.
struct BoardScene {
    Camera* camera = nullptr;
    MeshRenderer* board = nullptr;
    Color boardColor = Color::hex(0x6FC3EA);

    explicit BoardScene(Engine& engine) {
        Scene& scene = engine.scene();
        Scene::Build build(scene);
        auto& cam = scene.createObject("camera");
        cam.setTag("MainCamera");
        camera = &cam.addComponent<Camera>();
        camera->setClearColor(Color::hex(0xFFE9D6));
        cam.transform().setPosition({0.f, 7.f, -4.f});
        cam.transform().lookAt({0.f, 0.f, 0.f});
        auto& sun = scene.createObject("light");
        auto& light = sun.addComponent<Light>();
        light.setIntensity(0.75f);
        sun.transform().setEulerAngles({50.f, 30.f, 0.f});
        engine.renderSettings().ambientColor = {0.4f, 0.4f, 0.45f, 1.f};

        auto& b = scene.createObject("board");
        board = &b.addComponent<MeshRenderer>();
        board->setMesh(makeBox({4.f, 0.2f, 5.f}));
        board->material().setColor(boardColor);
    }
};

} // namespace desktoptest
