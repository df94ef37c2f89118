/*
 * Opens an SDL window with an OpenGL 3.3 core context, owns the engine and the devices lent to it,
 * and drives them frame by frame. open builds everything in order and returns null with a message
 * on failure. run alternates processEvents, which feeds input and pause changes to the engine,
 * with frame, which advances the engine, draws, swaps and may change the scene's scale. step does
 * the same for a set number of frames without run's pacing. The drawable size is shared by input
 * and drawing, so pointer positions and pixels agree.
 */
#include "backends/desktop/DesktopRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>

#include "backends/desktop/GamepadHaptics.h"
#include "backends/desktop/OpenAlAudioDevice.h"
#include "backends/desktop/OverlayAdvertPresenter.h"
#include "backends/desktop/RasteriserThreads.h"
#include "backends/desktop/SdlKeys.h"
#include "backends/desktop/UiRenderer.h"
#include "platform/render/RenderQuery.h"
#include "platform/services/QuitSignals.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

namespace {

bool isVirtualDriver(const std::string& name) { return name == "offscreen" || name == "dummy"; }

// Matches Mesa's CPU rasterisers by substring, because the renderer string carries more than the
// bare name.
bool isSoftwareRenderer(const std::string& name) {
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos;
}

std::string currentRenderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built.
    return name ? name : "";
}

} // namespace

std::unique_ptr<DesktopRuntime> DesktopRuntime::open(const EngineSettings& engineSettings,
                                                     const DesktopSettings& settings, std::string& error,
                                                     bool* noDisplay) {
    // Cleared first, so it ends up true only for failures to reach a display and not for those of
    // OpenGL or the renderer.
    if (noDisplay) *noDisplay = false;
    // Without either variable no display server can be reached; asking SDL anyway only has
    // its Wayland and X probes complain on stderr before it settles for offscreen video.
    if (settings.requireDisplay && !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY")) {
        error = "no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    // The engine's own handlers cover SIGHUP too, which SDL's would not; SDL keeps out of it.
    quitSignals::install();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display could be opened (") + SDL_GetError() + ")";
        if (noDisplay) *noDisplay = true;
        return nullptr;
    }
    // From here an early return runs the destructor, which deletes the context and window if they
    // exist and shuts SDL down.
    std::unique_ptr<DesktopRuntime> rt(new DesktopRuntime());
    const char* current = SDL_GetCurrentVideoDriver();
    rt->driver = current ? current : "";
    // SDL quietly picks its offscreen driver when there is no display; a player would see nothing.
    if (settings.requireDisplay && isVirtualDriver(rt->driver) && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display could be opened (no X11 or Wayland display is available)";
        if (noDisplay) *noDisplay = true;
        return nullptr; // the destructor shuts SDL down
    }
    // Controllers are a nicety: without the subsystem haptics are only counted.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // These attributes must be set before the window is created, since they decide its framebuffer
    // format as well as the context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Hidden until the framebuffer is settled: a second try must not flash a window on screen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Tries the wanted sample count, then none. With multisample 4 on llvmpipe and no override,
    // the first context serves only to learn the renderer's name; it is dropped with its window,
    // because the sample count belongs to the window's format. If the wanted count is already 0, a
    // failure ends the loop after one try.
    for (int samples : {std::max(settings.multisample, 0), 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        rt->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(settings.width, 1), std::max(settings.height, 1), flags);
        if (rt->window) rt->context = SDL_GL_CreateContext(rt->window);
        if (rt->context) {
            rt->renderer = currentRenderer();
            // On a CPU rasteriser the samples cost more than the whole rest of the frame.
            const bool tooSlow = samples > 0 && isSoftwareRenderer(rt->renderer) && !settings.multisampleInSoftware;
            if (!tooSlow) break;
            SDL_GL_DeleteContext(rt->context);
            rt->context = nullptr;
        }
        if (rt->window) SDL_DestroyWindow(rt->window);
        rt->window = nullptr;
        if (samples == 0) break;
    }
    if (!rt->context) {
        error = std::string("no OpenGL 3.3 window could be made (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (!settings.hidden) SDL_ShowWindow(rt->window);
    // epoxy gives the version as ten times the major number plus the minor one, so 21 is reported
    // as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3";
        return nullptr;
    }
    GLint samples = 0;
    // The driver may grant another sample count than the one asked for, so the real one is read
    // back.
    glGetIntegerv(GL_SAMPLES, &samples);
    rt->sampleCount = samples;
    // Records whether the driver accepted the swap interval, not merely the wish, because frame
    // and run choose their timing and pacing by it. Without vsync the interval is set to 0
    // explicitly, since the driver's default may be to wait.
    rt->vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);

    std::string fontError;
    if (!rt->gl.create(settings.fontFile, error, fontError)) {
        error = "the renderer could not start: " + error;
        return nullptr;
    }
    // The scale is automatic only on a software renderer; elsewhere sceneScale applies even with
    // dynamicResolution on.
    rt->resolution = settings.dynamicResolution && isSoftwareRenderer(rt->renderer)
                         ? SceneResolution::automatic()
                         : SceneResolution::fixed(settings.sceneScale);
    rt->gl.setSceneScale(rt->resolution.scale());
    // Its threads start with the context; they are looked for over the first frames.
    if (rt->resolution.isAutomatic()) rt->spreadTries = 120;
    const std::string startScale = std::to_string(std::lround(rt->resolution.scale() * 100.f)) + " %";
    // Said once the engine (and its log) is there.
    const std::string resolutionNote =
        rt->resolution.isAutomatic()
            ? "the scene's size follows the frame cost on this software renderer, from " + startScale
            : "the scene is drawn at " + startScale + " of the window's size";

    rt->eng = std::make_unique<Engine>(engineSettings);
    Engine& engine = *rt->eng;
    if (!fontError.empty()) engine.log().error("text: " + fontError);
    if (settings.dynamicResolution || rt->resolution.scale() < 1.f)
        engine.log().info("renderer: " + rt->renderer + ", " + (rt->vsync ? "vsync" : "no vsync") + "; " +
                          resolutionNote);
    // The devices are owned here and lent to the engine as raw pointers, so they must outlive its
    // use of them. The audio device is attached even when sound is off and it was not opened.
    rt->audio = std::make_unique<OpenAlAudioDevice>(engine.log());
    if (settings.sound) rt->audio->open();
    engine.audio().setDevice(rt->audio.get());
    rt->rumble = std::make_unique<GamepadHaptics>();
    engine.services().haptics().setDevice(rt->rumble.get());
    rt->presenter = std::make_unique<OverlayAdvertPresenter>();
    engine.services().adverts().setPresenter(rt->presenter.get());
    rt->syncScreenSize();
    return rt;
}

// Takes things down in reverse order of dependence: the engine is paused while its devices still
// work, then detached from them and destroyed. The GL resources are released before their context
// is deleted, and the context before its window. The engine is null when open failed early.
DesktopRuntime::~DesktopRuntime() {
    if (eng) {
        pauseForExit();
        // The engine must let go of every device before they go.
        if (presenter && presenter->isShowing()) presenter->pointerPressed({-1e9f, -1e9f}, {1.f, 1.f});
        eng->services().adverts().setPresenter(nullptr);
        eng->services().haptics().setDevice(nullptr);
        eng->audio().setDevice(nullptr);
        eng.reset();
    }
    audio.reset();
    rumble.reset();
    gl.release();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

// Reached from several exit paths; the check lets the engine see a single pause, even when the
// window had already lost focus.
void DesktopRuntime::pauseForExit() {
    if (!paused) setPaused(true);
}

void DesktopRuntime::setPaused(bool pause) {
    // Losing focus and being minimised can both be reported for one action, so a repeat is
    // ignored.
    if (paused == pause) return;
    paused = pause;
    // Held input is let go first, because its release may happen while another window has the
    // focus and never arrive here.
    if (pause) eng->input().releaseAll();
    eng->applicationPause(pause);
}

void DesktopRuntime::syncScreenSize() {
    int w = 0, h = 0;
    // The drawable size is in pixels and can exceed the window's size on a high-DPI screen. Both
    // sides are kept at 1 or more.
    SDL_GL_GetDrawableSize(window, &w, &h);
    drawW = std::max(w, 1);
    drawH = std::max(h, 1);
    eng->screen().setSize(drawW, drawH);
}

// Converts a window position with y down to drawable pixels with y up. The 0.5 aims at the middle
// of the window's pixel: in a 100 x 100 window with a 200 x 200 drawable, (0, 0) becomes (1, 199).
Vec2 DesktopRuntime::toPixels(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const float sx = static_cast<float>(drawW) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(drawH) / static_cast<float>(std::max(h, 1));
    return {(windowX + 0.5f) * sx, (static_cast<float>(h) - windowY - 0.5f) * sy};
}

void DesktopRuntime::windowGeometry(int& x, int& y, int& w, int& h) const {
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
}

bool DesktopRuntime::softwareRenderer() const { return isSoftwareRenderer(renderer); }

const SceneRenderStats& DesktopRuntime::sceneStats() const { return gl.sceneStats(); }
const TextureUploadStats& DesktopRuntime::textureStats() const { return gl.textureStats(); }

void DesktopRuntime::handle(const SDL_Event& e) {
    Input& input = eng->input();
    const Vec2 screen{static_cast<float>(drawW), static_cast<float>(drawH)};
    auto press = [&](Vec2 at) {
        // The advert overlay is asked first, and a press it takes does not reach the game.
        if (presenter->pointerPressed(at, screen)) return;
        input.pointerPress(at);
    };
    switch (e.type) {
    case SDL_QUIT:
        pauseForExit();
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: syncScreenSize(); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat of a held key is dropped, so the engine sees one press and one release.
        if (e.key.repeat) break;
        const Key key = keyFromSdl(e.key.keysym.sym);
        if (e.type == SDL_KEYDOWN && key == Key::F11) {
            // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain fullscreen bit, so the test holds
            // for either kind. F11 then still goes to the engine as an ordinary key.
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        if (key != Key::Unknown) input.keyEvent(key, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // the finger events carry it
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A left click is reported twice: as a button event here and as the pointer below.
        if (auto button = mouseButtonFromSdl(e.button.button)) input.mouseButtonEvent(*button, down);
        if (e.button.button != SDL_BUTTON_LEFT) break;
        const Vec2 at = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (down)
            press(at);
        else
            input.pointerRelease(at);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Motion is a distance, so two converted points are subtracted: the half pixel and the
        // window height cancel out, leaving the scale and the flipped y. At scale 2, a motion of
        // (3, 2) gives (6, -4).
        const Vec2 a = toPixels(0.f, 0.f);
        const Vec2 b = toPixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        input.mouseMotion(b - a);
        // While the cursor is locked only the relative motion counts, and the pointer stays where
        // it was.
        if (!cursorLocked) input.pointerMove(toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    }
    case SDL_MOUSEWHEEL: {
        const float amount = e.wheel.preciseY;
        // With natural scrolling SDL reports the amount reversed, so it is negated back.
        input.scrollEvent(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -amount : amount);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions from the top left, so no window size is needed:
        // on an 800 x 600 drawable, (0.5, 0.25) becomes (400, 450).
        const Vec2 at{e.tfinger.x * static_cast<float>(drawW), (1.f - e.tfinger.y) * static_cast<float>(drawH)};
        if (e.type == SDL_FINGERDOWN) {
            if (fingerId >= 0) break; // only the first finger is the pointer
            fingerId = e.tfinger.fingerId;
            press(at);
        } else if (e.tfinger.fingerId == fingerId) {
            if (e.type == SDL_FINGERMOTION) {
                input.pointerMove(at);
            } else {
                input.pointerRelease(at);
                // A negative id means no finger is tracked, so the next one to touch becomes the
                // pointer.
                fingerId = -1;
            }
        }
        break;
    }
    // For an added controller `which` is a device index, for a removed one an instance id; the two
    // are not interchangeable.
    case SDL_CONTROLLERDEVICEADDED: rumble->controllerAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: rumble->controllerRemoved(e.cdevice.which); break;
    default: break;
    }
}

// Empties SDL's queue, then acts on what can change outside it: a pending signal, the advert
// overlay and the engine's wish to lock the cursor. Returns false once quitting was asked for.
bool DesktopRuntime::processEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // SIGTERM, SIGINT or SIGHUP: leave as a closed window leaves, save points first.
    if (quitSignals::requested() != 0 && !quit) {
        pauseForExit();
        quit = true;
    }
    // An advert coming up takes over the screen: whatever was held is let go.
    const bool showing = presenter->isShowing();
    // Only the change to showing releases input; doing so on each frame would also cut off presses
    // made while the advert is up.
    if (showing && !overlayWasShowing) eng->input().releaseAll();
    overlayWasShowing = showing;
    const bool wantLock = eng->input().cursorLocked();
    if (wantLock != cursorLocked) {
        cursorLocked = wantLock;
        SDL_SetRelativeMouseMode(wantLock ? SDL_TRUE : SDL_FALSE);
    }
    return !quit;
}

// Draws without swapping, so that capture can read the picture and frame can time the work before
// it is shown.
void DesktopRuntime::render() {
    SDL_GL_MakeCurrent(window, context);
    syncScreenSize();
    gl.draw(*eng, drawW, drawH, presenter->overlay({static_cast<float>(drawW), static_cast<float>(drawH)}));
}

PixelImage DesktopRuntime::capture() {
    render();
    PixelImage image;
    image.width = drawW;
    image.height = drawH;
    image.pixels.resize(static_cast<std::size_t>(drawW) * static_cast<std::size_t>(drawH));
    // An alignment of 1 means rows without padding, matching the tightly sized buffer. The read
    // comes before any swap, after which the back buffer's content is undefined. OpenGL delivers
    // the bottom row first.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawW, drawH, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    return image;
}

void DesktopRuntime::waitForGpu() { glFinish(); }

// Runs once a frame while tries remain. Pinned threads or an empty core list end the search; if no
// thread was pinned but cores are listed, the next frame tries again.
void DesktopRuntime::spreadRasteriserThreads() {
    --spreadTries;
    // On a few cores only: with more, the scheduler has idle ones to move a stacked thread to.
    const SpreadThreads spread = spreadThreads("llvmpipe-", 4);
    if (spread.cpus.empty()) spreadTries = 0; // too many cores, or no way to tell
    if (spread.pinned == 0) return;
    spreadTries = 0;
    std::string cores;
    for (int cpu : spread.cpus) cores += (cores.empty() ? "" : ", ") + std::to_string(cpu);
    eng->log().info("renderer: the software rasteriser's " + std::to_string(spread.pinned) +
                    " threads run one to a core, over cores " + cores);
}

void DesktopRuntime::frame(float dt, PixelImage* captured) {
    if (spreadTries > 0) spreadRasteriserThreads();
    const Uint64 start = SDL_GetPerformanceCounter();
    syncScreenSize();
    eng->frame(dt);
    if (captured)
        *captured = capture();
    else
        render();
    if (!resolution.isAutomatic()) {
        SDL_GL_SwapWindow(window);
        return;
    }
    // The frame's work, not the wait for the display: where the swap waits for it, the
    // drawing is finished first and timed without the swap.
    if (vsync)
        glFinish();
    else
        SDL_GL_SwapWindow(window);
    const Uint64 end = SDL_GetPerformanceCounter();
    if (vsync) SDL_GL_SwapWindow(window);
    const float before = resolution.scale();
    // Converts counter ticks to milliseconds: 16,000,000 ticks at 1 GHz are 16 ms.
    resolution.frameCost(static_cast<float>(static_cast<double>(end - start) * 1000.0 /
                                            static_cast<double>(SDL_GetPerformanceFrequency())));
    // The new scale is passed on and logged only when it changed, and it takes effect from the
    // next frame.
    if (resolution.scale() == before) return;
    gl.setSceneScale(resolution.scale());
    eng->log().info("renderer: the scene is drawn at " + std::to_string(std::lround(resolution.scale() * 100.f)) +
                    " % of the window's size (the frames cost " +
                    (resolution.scale() < before ? "too much)" : "less)"));
}

// Uses the caller's dt, so engine time advances equally on any machine. The result of
// processEvents is ignored: a quit request does not cut the count short.
void DesktopRuntime::step(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        processEvents();
        frame(dt);
    }
}

int DesktopRuntime::run(const std::function<void(Engine&)>& beforeFrame) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (processEvents()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a breakpoint) must not become one giant step.
        const float dt = std::clamp(static_cast<float>(static_cast<double>(now - last) / frequency), 0.f, 0.1f);
        // Takes the real time even when dt was clamped, so the rest of a stall is dropped: after 3
        // s the engine advances 0.1 s and does not catch up later.
        last = now;
        if (beforeFrame) beforeFrame(*eng);
        frame(dt);
        if (!vsync) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            // Holds the loop near 60 frames a second when no swap does. A frame of 10 ms leaves
            // about 6.67 ms, which the cast cuts to a delay of 6 ms.
            if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
        }
    }
    pauseForExit();
    return 0;
}

} // namespace platform
