#pragma once
// EventSystem: delivers the primary pointer to UI elements and keeps UI layout current.
//
// Contract: the Engine owns one and calls `frame()` at phase 4, after fixed steps and before
// update. Each frame it first re-lays-out (screen canvases follow the screen size, then
// anchors re-pin, outermost first). When the pointer goes down it hit-tests the raycast
// targets of every enabled screen canvas, topmost first — the reverse of draw order:
// canvases by sort order, then the hierarchy depth-first, later siblings and later
// components above earlier ones. Only the first hit counts: the press goes to the nearest
// enabled PointerHandler on the hit object or its ancestors (up to its canvas), and if there
// is none it goes nowhere — it never falls through to elements below. The release goes to
// the handler that got the press, wherever the pointer is, unless that handler was disabled
// or destroyed in between. Presses that hit nothing reach no UI. World canvases are drawn
// but not hit. Main thread only.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace platform {

class Canvas;
class Component;
class Engine;
class Graphic;
class PointerHandler;
class UiAnchor;

class EventSystem : public SceneObserver {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// Engine side: layout, then this frame's press and release (phase 4).
    void frame();
    /// Canvases to the screen size, then anchors. Also run by `frame()`.
    void refreshLayout();

    /// The topmost raycast target of a screen canvas under a point in pixels, or nullptr.
    Graphic* raycast(Vec2 pixels) const;
    /// The pointer is over a raycast target right now (gameplay ignores such presses).
    bool isPointerOverUi() const;
    /// The press now held (or the last one) began over a raycast target.
    bool pressBeganOverUi() const { return pressOnUi; }
    /// The handler the held press went to, or nullptr.
    Component* pressedHandler() const { return pressedComponent; }
    /// `handler` has the held press and the pointer is over it (as of this frame's phase 4).
    bool isPressedAndOver(const Component& handler) const { return pressedComponent == &handler && pressedOver; }

    /// Enabled canvases, bottom first: sort order, then the order they were enabled.
    std::vector<Canvas*> canvasesInDrawOrder() const;

    void onObjectDestroyed(SceneObject& object) override;
    void onSceneCleared() override;

private:
    friend class Canvas;
    friend class UiAnchor;
    void addCanvas(Canvas* canvas);
    void removeCanvas(Canvas* canvas);
    void addAnchor(UiAnchor* anchor);
    void removeAnchor(UiAnchor* anchor);

    /// The nearest enabled handler from the hit graphic's object up to its canvas.
    Component* handlerFor(const Graphic* hit) const;
    void pointerDown(Vec2 pixels);
    void pointerUp(Vec2 pixels);
    void forgetPress();

    Engine& owner;
    std::vector<Canvas*> canvases;  // enable order
    std::vector<UiAnchor*> anchors; // enable order
    Component* pressedComponent = nullptr;
    PointerHandler* pressed = nullptr;
    bool pressedOver = false;
    bool pressOnUi = false;
    // Scratch for raycasts, which gameplay may run every frame (isPointerOverUi).
    mutable std::vector<Canvas*> scratchCanvases;
    mutable std::vector<Graphic*> scratchGraphics;
};

} // namespace platform
