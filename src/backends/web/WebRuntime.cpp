#include "backends/web/WebRuntime.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include "backends/desktop/GlApi.h"
#include "backends/desktop/GlTextureCache.h"
#include "backends/desktop/OpenAlAudioDevice.h"
#include "backends/desktop/OverlayAdvertPresenter.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/UiRenderer.h"
#include "backends/web/WebHaptics.h"
#include "backends/web/WebKeys.h"
#include "backends/web/WebTiming.h"
#include "platform/render/RenderQuery.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

namespace {

// clang-format off
// The page's copy of the save folder into IndexedDB (WebGlue.js); a page without it (a
// stand-alone test page) keeps the save in memory only.
EM_JS(void, wf_sync_save, (), {
    if (typeof Module.wfSyncSave === 'function') Module.wfSyncSave();
});
EM_JS(void, wf_yielded, (), {
    if (typeof Module.wfYielded === 'function') Module.wfYielded();
});
// Whether the current WebGL context is drawn by a software rasteriser. The renderer's own
// name is only told through the debug-info extension; a browser without it says nothing.
EM_JS(int, wf_software_webgl, (), {
    var ext = GLctx.getExtension('WEBGL_debug_renderer_info');
    if (!ext) return 0;
    var name = String(GLctx.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "none");
    return /SwiftShader|llvmpipe|softpipe|Software/i.test(name) ? 1 : 0;
});
EM_JS(void, wf_open_url, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});
// The page's safe-area inset on one side (0 top, 1 right, 2 bottom, 3 left) in CSS pixels:
// a hidden probe padded by env(safe-area-inset-*), 0 where the browser has none.
EM_JS(double, wf_safe_inset, (int side), {
    var probe = Module.wfSafeProbe;
    if (!probe) {
        probe = document.createElement('div');
        probe.style.cssText = 'position:fixed;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
            'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
        Module.wfSafeProbe = probe;
    }
    var style = getComputedStyle(probe);
    var names = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
    var value = parseFloat(style[names[side]]);
    return isFinite(value) ? value : 0;
});
// clang-format on

WebRuntime* live = nullptr; // the page's one runtime, for the page's calls below

} // namespace

std::unique_ptr<WebRuntime> WebRuntime::open(const EngineSettings& engineSettings, const WebSettings& settings,
                                             std::string& error) {
    std::unique_ptr<WebRuntime> rt(new WebRuntime());
    rt->config = settings;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = settings.antialias ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(settings.canvas.c_str(), &attributes);
    if (context <= 0) {
        error = "this browser offers no WebGL2 on the page's canvas (" + settings.canvas + ")";
        return nullptr;
    }
    rt->context = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    markLoadStep("wf-context");
    rt->softwareGl = wf_software_webgl() != 0;

    std::string fontError;
    if (!rt->gl.create(settings.fontFile, error, fontError)) {
        error = "the renderer could not start: " + error;
        return nullptr;
    }

    rt->eng = std::make_unique<Engine>(engineSettings);
    Engine& engine = *rt->eng;
    if (!fontError.empty()) engine.log().error("text: " + fontError);
    // Opened on the first gesture; until then the engine plays into silence.
    rt->audio = std::make_unique<OpenAlAudioDevice>(engine.log());
    rt->haptics = std::make_unique<WebHaptics>();
    engine.services().haptics().setDevice(rt->haptics.get());
    rt->presenter = std::make_unique<OverlayAdvertPresenter>();
    engine.services().adverts().setPresenter(rt->presenter.get());
    engine.services().urls().setLauncher([](const std::vector<std::string>& argv) {
        if (argv.size() < 2) return false;
        wf_open_url(argv.back().c_str());
        return true;
    });
    rt->syncScreenSize();
    rt->installCallbacks();
    rt->lastSaveAt = emscripten_get_now() / 1000.0;
    live = rt.get();
    return rt;
}

WebRuntime::~WebRuntime() {
    if (live == this) live = nullptr;
    emscripten_cancel_main_loop();
    emscripten_html5_remove_all_event_listeners();
    if (eng) {
        pause();
        if (presenter && presenter->isShowing()) presenter->pointerPressed({-1e9f, -1e9f}, {1.f, 1.f});
        eng->services().adverts().setPresenter(nullptr);
        eng->services().haptics().setDevice(nullptr);
        eng->audio().setDevice(nullptr);
        eng.reset();
    }
    audio.reset();
    gl.release();
    if (context > 0) emscripten_webgl_destroy_context(context);
}

Vec2 WebRuntime::toPixels(double x, double y) const {
    const double sx = static_cast<double>(drawW) / std::max(cssW, 1.0);
    const double sy = static_cast<double>(drawH) / std::max(cssH, 1.0);
    return {static_cast<float>(x * sx), static_cast<float>((cssH - y) * sy)};
}

void WebRuntime::syncScreenSize() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size(config.canvas.c_str(), &w, &h);
    cssW = std::max(w, 1.0);
    cssH = std::max(h, 1.0);
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, config.maxPixelRatio);
    if (softwareGl) ratio *= std::clamp(config.softwareRenderScale, 0.25, 1.0);
    const int pw = std::max(static_cast<int>(std::lround(cssW * ratio)), 1);
    const int ph = std::max(static_cast<int>(std::lround(cssH * ratio)), 1);
    const bool resized = pw != drawW || ph != drawH;
    if (resized) {
        emscripten_set_canvas_element_size(config.canvas.c_str(), pw, ph);
        drawW = pw;
        drawH = ph;
    }
    eng->screen().setSize(drawW, drawH);
    // The notch and the rounded corners: read again only when the page changes shape (a turn).
    if (resized) {
        const double sx = static_cast<double>(drawW) / cssW, sy = static_cast<double>(drawH) / cssH;
        auto inset = [](double css, double scale) { return static_cast<int>(std::lround(css * scale)); };
        eng->screen().setSafeInsets({inset(wf_safe_inset(0), sy), inset(wf_safe_inset(2), sy),
                                     inset(wf_safe_inset(3), sx), inset(wf_safe_inset(1), sx)});
    }
}

void WebRuntime::setPaused(bool pause) {
    if (paused == pause || yielded) return;
    paused = pause;
    if (pause) {
        eng->input().releaseAll();
        mouseDown = false;
        fingerId = -1;
    }
    eng->applicationPause(pause);
    // A hidden page gets no frames, but Web Audio would go on playing whatever was looping.
    if (soundStarted && audio) audio->setPaused(pause || eng->audio().isPaused());
    if (pause) saveIfDue(true);
}

void WebRuntime::pause() { setPaused(true); }

void WebRuntime::yieldToOtherTab() {
    if (yielded) return;
    setPaused(true);
    yielded = true;
    emscripten_cancel_main_loop();
    if (audio) audio->setPaused(true);
    wf_yielded();
}

void WebRuntime::startSound() {
    if (soundStarted || !config.sound) return;
    soundStarted = true;
    // Inside the gesture's own event handler, so the browser lets the audio context run.
    if (audio->open()) eng->audio().setDevice(audio.get());
}

bool WebRuntime::soundPlaying() const { return soundStarted && audio && !audio->isSilent(); }

void WebRuntime::press(Vec2 at) {
    startSound();
    const Vec2 screen{static_cast<float>(drawW), static_cast<float>(drawH)};
    lastPointer = at;
    if (presenter->pointerPressed(at, screen)) return;
    eng->input().pointerPress(at);
}

struct WebRuntime::Events {
    static MouseButton button(unsigned short b) {
        return b == 1 ? MouseButton::Middle : b == 2 ? MouseButton::Right : MouseButton::Left;
    }

    static EM_BOOL mouseDown(int, const EmscriptenMouseEvent* e, void* data) {
        WebRuntime* rt = static_cast<WebRuntime*>(data);
        if (e->button < 3) rt->eng->input().mouseButtonEvent(button(e->button), true);
        if (e->button != 0) return EM_TRUE;
        rt->mouseDown = true;
        rt->press(rt->toPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY)));
        return EM_TRUE;
    }

    static EM_BOOL mouseMove(int, const EmscriptenMouseEvent* e, void* data) {
        WebRuntime* rt = static_cast<WebRuntime*>(data);
        const Vec2 at = rt->toPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY));
        const Vec2 origin = rt->toPixels(0.0, 0.0);
        const Vec2 moved = rt->toPixels(static_cast<double>(e->movementX), static_cast<double>(e->movementY));
        rt->eng->input().mouseMotion(moved - origin);
        rt->lastPointer = at;
        rt->eng->input().pointerMove(at);
        return EM_TRUE;
    }

    static EM_BOOL mouseUp(int, const EmscriptenMouseEvent* e, void* data) {
        WebRuntime* rt = static_cast<WebRuntime*>(data);
        if (e->button < 3) rt->eng->input().mouseButtonEvent(button(e->button), false);
        if (e->button != 0 || !rt->mouseDown) return EM_FALSE;
        rt->mouseDown = false;
        rt->eng->input().pointerRelease(rt->lastPointer);
        return EM_FALSE;
    }

    static EM_BOOL wheel(int, const EmscriptenWheelEvent* e, void* data) {
        // One notch of a mouse wheel is about 100 pixels of deltaY.
        const double lines = e->deltaMode == DOM_DELTA_PIXEL ? e->deltaY / 100.0 : e->deltaY;
        static_cast<WebRuntime*>(data)->eng->input().scrollEvent(static_cast<float>(-lines));
        return EM_TRUE;
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* e, void* data) {
        WebRuntime* rt = static_cast<WebRuntime*>(data);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            const Vec2 at = rt->toPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (rt->fingerId >= 0) continue; // only the first finger is the pointer
                rt->fingerId = t.identifier;
                rt->press(at);
            } else if (t.identifier == rt->fingerId) {
                rt->lastPointer = at;
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    rt->eng->input().pointerMove(at);
                } else {
                    rt->eng->input().pointerRelease(at);
                    rt->fingerId = -1;
                }
            }
        }
        // Handled: no scrolling or zooming of the page, and no mouse events made up after it.
        return EM_TRUE;
    }

    static EM_BOOL key(int type, const EmscriptenKeyboardEvent* e, void* data) {
        WebRuntime* rt = static_cast<WebRuntime*>(data);
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) rt->startSound();
        if (e->repeat) return EM_FALSE;
        const Key k = keyFromWebCode(e->code);
        if (k == Key::Unknown) return EM_FALSE; // the browser's own keys keep working
        rt->eng->input().keyEvent(k, type == EMSCRIPTEN_EVENT_KEYDOWN);
        return EM_TRUE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
        static_cast<WebRuntime*>(data)->setPaused(e->hidden != 0);
        return EM_FALSE;
    }
};

void WebRuntime::installCallbacks() {
    const char* canvas = config.canvas.c_str();
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, &Events::mouseDown);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, &Events::mouseMove);
    // On the window, so a button let go outside the canvas still ends the press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Events::mouseUp);
    emscripten_set_wheel_callback(canvas, this, EM_TRUE, &Events::wheel);
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, &Events::touch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, &Events::touch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, &Events::touch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, &Events::touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Events::key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &Events::key);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &Events::visibility);
}

void WebRuntime::saveIfDue(bool now) {
    const double t = emscripten_get_now() / 1000.0;
    if (!now && t - lastSaveAt < static_cast<double>(config.autosaveSeconds)) return;
    lastSaveAt = t;
    // Nothing is written when nothing changed since the last save.
    eng->store().save();
    copySaveIfChanged();
}

void WebRuntime::copySaveIfChanged() {
    // Every save replaces the file with a new one (new inode), so the stamp moves with each.
    struct stat info {};
    const std::string file = eng->store().file().string();
    std::string stamp = "absent";
    if (::stat(file.c_str(), &info) == 0)
        stamp = std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
                std::to_string(static_cast<long long>(info.st_mtime));
    if (stamp == saveStamp) return;
    saveStamp = stamp;
    wf_sync_save();
}

void WebRuntime::render() {
    // Under the house advert the game's picture is held, as on the desktop.
    gl.draw(*eng, drawW, drawH, presenter->overlay({static_cast<float>(drawW), static_cast<float>(drawH)}),
            presenter->isShowing());
}

void WebRuntime::frame() {
    const double now = emscripten_get_now() / 1000.0;
    // A stall (a hidden tab, a breakpoint) must not become one giant step.
    const float dt = lastFrameAt < 0.0 ? 1.f / 60.f : std::clamp(static_cast<float>(now - lastFrameAt), 0.f, 0.1f);
    lastFrameAt = now;
    syncScreenSize();
    // An advert coming up takes over the screen: whatever was held is let go.
    const bool showing = presenter->isShowing();
    if (showing && !overlayWasShowing) eng->input().releaseAll();
    overlayWasShowing = showing;
    if (before) before(*eng);
    eng->frame(dt);
    render();
    if (after) after(*eng);
    saveIfDue(false);
}

void WebRuntime::loopEntry(void* self) { static_cast<WebRuntime*>(self)->frame(); }

void WebRuntime::run(std::function<void(Engine&)> beforeFrame, std::function<void(Engine&)> afterFrame) {
    before = std::move(beforeFrame);
    after = std::move(afterFrame);
    // The browser's animation frames, and no return into main's caller (the runtime lives on).
    emscripten_set_main_loop_arg(&WebRuntime::loopEntry, this, 0, EM_FALSE);
}

} // namespace platform

// The page's calls into the game (WebGlue.js).
extern "C" {

/// 1 when the game paused and will report its last save copied; 0 when there is no game.
EMSCRIPTEN_KEEPALIVE int wf_web_yield() {
    if (!platform::live) return 0;
    platform::live->yieldToOtherTab();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void wf_web_page_hide() {
    if (platform::live) platform::live->pause();
}

} // extern "C"
