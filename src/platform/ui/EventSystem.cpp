/*
 * Updates the UI layout, then turns the frame's pointer state into press and release calls on a
 * single handler. A raycast finds the topmost graphic, and handlerFor climbs from it to the
 * component that takes the press. That component is remembered in two pointers, one per type,
 * which are set and cleared together. Canvases and anchors are held as raw pointers, so the scene
 * observer callback drops those of a destroyed object. The scene has to outlive this object, whose
 * destructor unregisters from it.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiAnchor.h"

namespace platform {

namespace {

int depthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

void sortedForDrawing(const std::vector<Canvas*>& enabled, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : enabled)
        if (c->isActiveAndEnabled() && !c->object().isDestroying()) out.push_back(c);
    // Stability matters: canvases with equal sortOrder keep the order they were enabled in.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}

} // namespace

EventSystem::EventSystem(Engine& engine) : owner(engine) { owner.scene().addObserver(this); }

EventSystem::~EventSystem() { owner.scene().removeObserver(this); }

void EventSystem::addCanvas(Canvas* canvas) {
    if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end()) canvases.push_back(canvas);
}
void EventSystem::removeCanvas(Canvas* canvas) { std::erase(canvases, canvas); }
void EventSystem::addAnchor(UiAnchor* anchor) {
    if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()) anchors.push_back(anchor);
}
void EventSystem::removeAnchor(UiAnchor* anchor) { std::erase(anchors, anchor); }

std::vector<Canvas*> EventSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    sortedForDrawing(canvases, out);
    return out;
}

void EventSystem::refreshLayout() {
    // Loops over a copy, so the iteration stays valid even if the list changes during a refresh.
    for (Canvas* c : std::vector<Canvas*>(canvases)) c->refresh();
    // Outer anchors first: an inner anchor pins against its parent's pose as it now is.
    std::vector<std::pair<int, UiAnchor*>> order;
    order.reserve(anchors.size());
    for (UiAnchor* a : anchors) order.emplace_back(depthOf(a->transform()), a);
    std::stable_sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, anchor] : order) anchor->apply();
}

Graphic* EventSystem::raycast(Vec2 pixels) const {
    // These buffers are shared by all raycasts to avoid allocating each time, so their contents
    // last only until the next call.
    std::vector<Canvas*>& order = scratchCanvases;
    std::vector<Graphic*>& graphics = scratchGraphics;
    sortedForDrawing(canvases, order);
    for (auto c = order.rbegin(); c != order.rend(); ++c) {
        if ((*c)->space != Canvas::Space::Screen) continue;
        // collectGraphics appends, so the previous canvas's graphics must go first.
        graphics.clear();
        (*c)->collectGraphics(graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && (*g)->containsScreenPoint(pixels)) return *g;
    }
    return nullptr;
}

bool EventSystem::isPointerOverUi() const { return raycast(owner.input().pointerPosition()) != nullptr; }

Component* EventSystem::handlerFor(const Graphic* hit) const {
    if (!hit) return nullptr;
    // The canvas's own object is still searched for a handler before the climb stops there.
    for (const SceneObject* o = &hit->object(); o; o = o->parent()) {
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
        if (o->getComponent<Canvas>()) break; // presses on UI stay in the UI
    }
    return nullptr;
}

void EventSystem::frame() {
    refreshLayout();
    const Input& input = owner.input();
    const Vec2 at = input.pointerPosition();
    // Input never reports both in one frame; a release first keeps pairs in order if it ever did.
    if (input.pointerWentUp()) pointerUp(at);
    if (input.pointerWentDown()) pointerDown(at);
    pressedOver = false;
    // Worked out after the press and release are delivered, so it reflects the handler that holds
    // the press now.
    if (pressedComponent && input.pointerHeld()) pressedOver = handlerFor(raycast(at)) == pressedComponent;
}

void EventSystem::pointerDown(Vec2 pixels) {
    if (pressedComponent) pointerUp(pixels); // a release went missing: close the old press first
    Graphic* hit = raycast(pixels);
    // Recorded before looking for a handler: a graphic without one still makes this a press on UI.
    pressOnUi = hit != nullptr;
    Component* handler = handlerFor(hit);
    if (!handler) return;
    // The press state is complete before the callback runs, so the handler can already query it.
    // The cast cannot fail, since handlerFor returns only components that passed the same one.
    pressedComponent = handler;
    pressed = dynamic_cast<PointerHandler*>(handler);
    pressedOver = true;
    pressed->onPointerDown({pixels, &hit->object(), true});
}

void EventSystem::pointerUp(Vec2 pixels) {
    Component* handler = pressedComponent;
    PointerHandler* target = pressed;
    // Cleared before the callback, so the handler sees no press held, and also when a disabled
    // handler gets no release at all.
    forgetPress();
    if (!handler || !handler->isActiveAndEnabled()) return;
    Graphic* hit = raycast(pixels);
    // The last field compares handlers, not graphics: pressing a button and releasing over its
    // label still counts, as long as the label resolves to the same button.
    target->onPointerUp({pixels, hit ? &hit->object() : nullptr, handlerFor(hit) == handler});
}

// pressOnUi is left alone, so pressBeganOverUi keeps answering for the last press after its
// release.
void EventSystem::forgetPress() {
    pressedComponent = nullptr;
    pressed = nullptr;
    pressedOver = false;
}

void EventSystem::onObjectDestroyed(SceneObject& object) {
    // Without this, the next release would go through a dangling pointer.
    if (pressedComponent && &pressedComponent->object() == &object) forgetPress();
    std::erase_if(canvases, [&object](const Canvas* c) { return &c->object() == &object; });
    std::erase_if(anchors, [&object](const UiAnchor* a) { return &a->object() == &object; });
}

void EventSystem::onSceneCleared() { forgetPress(); }

} // namespace platform
