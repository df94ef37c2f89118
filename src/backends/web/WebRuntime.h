#pragma once
// WebRuntime: runs an Engine in a browser page: a canvas drawn through WebGL2 by the
// desktop's renderer, touch and mouse as the pointer, keys, OpenAL (Web Audio) sound, the
// save store on IndexedDB, haptics through navigator.vibrate and the advert overlay.
//
// Contract:
// - `open` makes the WebGL2 context on the page's canvas (`#canvas`), then the Engine with its
//   devices; a failure is soft (nullptr and the reason). `run` hands the frame to the
//   browser's animation loop and returns at once: there is no blocking loop.
// - The screen the game reads is the canvas's CSS size times the device pixel ratio (capped
//   at `maxPixelRatio`, and times `softwareRenderScale` when the browser draws WebGL without
//   a GPU), every frame. Pointer positions are pixels with the origin at the
//   bottom-left; the left mouse button and the first finger down drive the primary pointer,
//   other fingers are ignored until it lifts.
// - Sound starts on the first press or key (browsers only let a page play after a gesture);
//   sources already playing then start on the device from their beginning.
// - The page hidden (another tab, the phone locked) or left reports the application paused,
//   lets go of every press and holds the sound; shown again, resumed. The store is saved at
//   most `autosaveSeconds` after a write and on every pause, and each change of the save file
//   is copied to IndexedDB (the page's `wfSyncSave`); a save is durable when that copy
//   completes. (The game's own save points alone would leave a closed tab's last progress to
//   a copy the browser may cut short while the page goes away.)
// - `yieldToOtherTab` (another tab of the same page took over the save) pauses, saves,
//   stops the loop for good and tells the page when the last copy is in IndexedDB.
// - While an advert shows, presses go to the overlay and not to the game.
// - Main thread only; one runtime per page.

#include <functional>
#include <memory>
#include <string>

#include "backends/desktop/GlRenderers.h"
#include "platform/engine/Engine.h"

namespace platform {

class GlTextureCache;
class OpenAlAudioDevice;
class OverlayAdvertPresenter;
class SceneRenderer;
class UiDrawList;
class UiRenderer;
class WebHaptics;

struct WebSettings {
    /// The canvas, as a CSS selector.
    std::string canvas = "#canvas";
    /// Above this the canvas is drawn at fewer pixels than the screen has (phones reach 3 or
    /// more, where the cloth would cost several times the pixels for little to see).
    double maxPixelRatio = 2.0;
    /// Without a GPU (the browser's software rasteriser) the canvas is drawn at this share of
    /// those pixels along each side, and the browser scales the picture up to the page: such a
    /// rasteriser pays for every pixel of the lit cloth and board, a GPU hardly does.
    double softwareRenderScale = 0.7;
    bool sound = true;
    /// Multisample anti-aliasing of the canvas (the UI smooths its own edges either way).
    bool antialias = false;
    float autosaveSeconds = 1.f;
    /// The font, as the atlas baked at build time (a TrueType file works too, baked at start).
    std::string fontFile = "/font/DejaVuSans-Bold.atlas";
};

class WebRuntime {
public:
    static std::unique_ptr<WebRuntime> open(const EngineSettings& engineSettings, const WebSettings& settings,
                                            std::string& error);
    ~WebRuntime();
    WebRuntime(const WebRuntime&) = delete;
    WebRuntime& operator=(const WebRuntime&) = delete;

    Engine& engine() { return *eng; }
    OverlayAdvertPresenter& adverts() { return *presenter; }
    /// Whether sound plays: after the first press or key, when the browser gave a device.
    bool soundPlaying() const;
    int drawableWidth() const { return drawW; }
    int drawableHeight() const { return drawH; }

    /// Starts the browser's animation loop; `beforeFrame` runs before each engine frame and
    /// `afterFrame` after it is drawn. Returns at once.
    void run(std::function<void(Engine&)> beforeFrame = {}, std::function<void(Engine&)> afterFrame = {});
    /// Reports a pause unless one is already reported; the store is saved and copied.
    void pause();
    /// Another tab took over: pause, save, stop the loop, and tell the page once the save is copied.
    void yieldToOtherTab();

private:
    struct Events; // the page's event handlers
    friend struct Events;

    WebRuntime() = default;
    void installCallbacks();
    void setPaused(bool paused);
    void syncScreenSize();
    void frame();
    void render();
    void saveIfDue(bool now);
    void copySaveIfChanged();
    void startSound();
    void press(Vec2 at);
    Vec2 toPixels(double cssX, double cssY) const;

    static void loopEntry(void* self);

    WebSettings config;
    GlRenderers gl;
    std::unique_ptr<OpenAlAudioDevice> audio;
    std::unique_ptr<WebHaptics> haptics;
    std::unique_ptr<OverlayAdvertPresenter> presenter;
    std::unique_ptr<Engine> eng;
    std::function<void(Engine&)> before, after;
    int context = 0; // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int drawW = 1, drawH = 1;
    double cssW = 1.0, cssH = 1.0;
    double lastFrameAt = -1.0;
    double lastSaveAt = 0.0;
    bool paused = false;
    bool yielded = false;
    bool softwareGl = false; // the browser draws WebGL without a GPU
    bool soundStarted = false;
    bool overlayWasShowing = false;
    bool mouseDown = false;
    long fingerId = -1;
    Vec2 lastPointer{0.f};
    std::string saveStamp; // what the save file looked like when last copied
};

} // namespace platform
