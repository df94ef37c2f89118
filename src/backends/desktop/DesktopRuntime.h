#pragma once
// DesktopRuntime: runs an Engine in an SDL2 window: real time, the mouse, touch and keys,
// OpenGL 3.3 drawing of the scene and the UI, OpenAL sound, gamepad rumble for haptics and
// the advert overlay.
//
// Contract:
// - `open` initialises SDL and the window with its GL context, then makes the Engine and
//   installs the devices into it; a failure is soft (nullptr and the reason). With
//   `requireDisplay`, a machine that only offers SDL's offscreen or dummy video (no X or
//   Wayland display) counts as a failure with `noDisplay` set, so a launcher can fall back.
// - The screen size the game reads is the window's drawable size in pixels, every frame.
//   Pointer positions are pixels with the origin at the bottom-left; the left button and
//   the first finger drive the primary pointer.
// - Focus lost or minimised reports the application paused (and lets go of every press),
//   focus back reports it resumed; a quit request (closing the window) and the runtime's
//   end report a pause first, so the game's save points run; SIGTERM, SIGINT and SIGHUP count
//   as a quit request (platform/services/QuitSignals.h). F11 toggles full screen.
// - While an advert shows, presses go to the overlay and not to the game.
// - Main thread only; one runtime at a time per process (SDL's video state is global).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/desktop/GlRenderers.h"
#include "backends/desktop/PngFile.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/SceneResolution.h"
#include "platform/engine/Engine.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class GamepadHaptics;
class OpenAlAudioDevice;
class OverlayAdvertPresenter;
class UiDrawList;
class UiRenderer;
struct TextureUploadStats;

struct DesktopSettings {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// No window on screen (offscreen rendering, tests).
    bool hidden = false;
    /// Refuse SDL's offscreen and dummy video drivers unless SDL_VIDEODRIVER asked for them.
    bool requireDisplay = false;
    bool vsync = true;
    /// Multisample anti-aliasing samples; falls back to none when the driver has no such mode.
    int multisample = 4;
    /// Keep `multisample` on a software rasteriser too (Mesa's llvmpipe or softpipe). Off by
    /// default: there every sample costs CPU time per pixel, and the UI smooths its own edges.
    bool multisampleInSoftware = false;
    bool sound = true;
    /// The share of the window's width and height the 3D scene is drawn at (0.5 to 1), then
    /// scaled up; the UI is always drawn at the window's full size.
    float sceneScale = 1.f;
    /// On a software rasteriser, the scene's scale follows what the frames cost instead
    /// (SceneResolution::automatic). On a GPU the scene stays at `sceneScale`.
    bool dynamicResolution = false;
    std::string title = "Wrinkle-Free";
    std::filesystem::path fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class DesktopRuntime {
public:
    static std::unique_ptr<DesktopRuntime> open(const EngineSettings& engineSettings, const DesktopSettings& settings,
                                                std::string& error, bool* noDisplay = nullptr);
    ~DesktopRuntime();
    DesktopRuntime(const DesktopRuntime&) = delete;
    DesktopRuntime& operator=(const DesktopRuntime&) = delete;

    Engine& engine() { return *eng; }
    /// SDL's video driver ("x11", "wayland", "offscreen", ...).
    const std::string& videoDriver() const { return driver; }

    /// Reads the window's events into the engine's input; false once a quit was asked for.
    bool processEvents();
    /// One frame of `dt` seconds: the engine's frame, then drawing and presenting it. With
    /// `capture`, the drawn frame is also read back into it before it is shown.
    void frame(float dt, PixelImage* capture = nullptr);
    /// `processEvents` then `frame`, `count` times at a fixed `dt` (tests, screenshots).
    void step(int count = 1, float dt = 1.f / 60.f);
    /// Blocks until the GPU has finished every frame drawn so far (benchmarks).
    void waitForGpu();
    /// Draws the current state again and reads it back (the frame is not presented).
    PixelImage capture();
    /// Runs at the display's rate until the window closes; `beforeFrame` runs before each
    /// engine frame. Returns the process exit status.
    int run(const std::function<void(Engine&)>& beforeFrame = {});
    void requestQuit() { quit = true; }
    bool quitRequested() const { return quit; }
    /// Reports a pause unless one is already reported (leaving the game; save points run).
    void pauseForExit();

    /// Top-left of the window and its size, in the desktop's coordinates (input tests).
    void windowGeometry(int& x, int& y, int& w, int& h) const;
    int drawableWidth() const { return drawW; }
    int drawableHeight() const { return drawH; }
    /// The OpenGL driver's renderer name (GL_RENDERER), and whether it rasterises on the CPU.
    const std::string& glRenderer() const { return renderer; }
    bool softwareRenderer() const;
    /// Multisample anti-aliasing samples of the window's framebuffer (0: none).
    int samples() const { return sampleCount; }
    /// Whether swapping waits for the display (the driver took the swap interval).
    bool vsyncOn() const { return vsync; }
    /// The share of the window's size the next frame's 3D scene is drawn at, and whether it
    /// follows the frame cost.
    float sceneScale() const { return resolution.scale(); }
    bool dynamicResolution() const { return resolution.isAutomatic(); }

    const SceneRenderStats& sceneStats() const;
    const TextureUploadStats& textureStats() const;
    OpenAlAudioDevice& sound() { return *audio; }
    GamepadHaptics& haptics() { return *rumble; }
    OverlayAdvertPresenter& adverts() { return *presenter; }

private:
    DesktopRuntime() = default;
    void handle(const SDL_Event& event);
    void setPaused(bool paused);
    void syncScreenSize();
    void render();
    Vec2 toPixels(float windowX, float windowY) const;

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::string driver;
    std::string renderer;
    int sampleCount = 0;
    GlRenderers gl;
    SceneResolution resolution = SceneResolution::fixed(1.f);
    /// Frames left to find the software rasteriser's threads and spread them over the cores.
    int spreadTries = 0;
    void spreadRasteriserThreads();
    std::unique_ptr<OpenAlAudioDevice> audio;
    std::unique_ptr<GamepadHaptics> rumble;
    std::unique_ptr<OverlayAdvertPresenter> presenter;
    std::unique_ptr<Engine> eng;
    int drawW = 1, drawH = 1;
    bool quit = false;
    bool paused = false;
    bool vsync = false;
    bool cursorLocked = false;
    bool overlayWasShowing = false;
    long long fingerId = -1;
};

} // namespace platform
