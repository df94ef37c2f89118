/*
 * Derives a screen canvas's scale, rect and pose from the screen size, and gathers the graphics
 * below it. The scale factor is the base: the rect is the screen divided by it, and both the
 * anchor points and the pose build on that. In world space the transform is left alone and the
 * reference resolution serves as the rect. Enabling registers the canvas with the EventSystem, and
 * disabling takes it out again.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

namespace {

// Walks parents before children, so children end up later in the list and draw on top. An inactive
// or dying object drops its whole subtree. The canvas test is made on the children only, as the
// starting object carries a canvas itself.
void collect(const SceneObject& object, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy() || object.isDestroying()) return;
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (const Transform* kid : object.transform().children()) {
        const Canvas* nested = kid->object().getComponent<Canvas>();
        if (nested && nested->isActiveAndEnabled()) continue; // drawn as a canvas of its own
        collect(kid->object(), out);
    }
}

} // namespace

float Canvas::scaleFactor() const {
    if (space == Space::World) return 1.f;
    assert(referenceResolution.x > 0.f && referenceResolution.y > 0.f &&
           "Canvas: reference resolution must be positive");
    // Keeps the divisions below finite when asserts are compiled out.
    const Vec2 ref = glm::max(referenceResolution, Vec2(1.f));
    const Screen& screen = engine().screen();
    const float sx = static_cast<float>(screen.width()) / ref.x;
    const float sy = static_cast<float>(screen.height()) / ref.y;
    // With a 1080x1920 reference on a 1080x2400 screen, sx is 1 and sy is 1.25. ShrinkToFit gives
    // a rect of 1080x2400, ExpandToFill one of 864x1920.
    switch (scaleMode) {
    case ScaleMode::ShrinkToFit: return std::min(sx, sy);
    case ScaleMode::ExpandToFill: return std::max(sx, sy);
    case ScaleMode::MatchWidth: return sx;
    case ScaleMode::MatchHeight: return sy;
    }
    return std::min(sx, sy);
}

Vec2 Canvas::rectSize() const {
    if (space == Space::World) return referenceResolution;
    const Screen& screen = engine().screen();
    return Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height())) / scaleFactor();
}

// The rect is centred on the origin: in a rect 1080 wide, anchor x = 1 gives 540 and x = 0 gives
// -540.
Vec2 Canvas::rectPoint(Vec2 anchor) const { return (anchor - Vec2(0.5f)) * rectSize(); }

Vec2 Canvas::safeRectPoint(Vec2 anchor) const {
    if (space == Space::World) return rectPoint(anchor);
    const SafeInsets& in = engine().screen().safeInsets();
    const float s = scaleFactor();
    const Vec2 half = rectSize() * 0.5f;
    // Insets are in pixels, so they are divided by the scale to match the rect: a top inset of 100
    // at scale 2 lowers the upper edge by 50 units.
    const Vec2 low = Vec2(static_cast<float>(in.left), static_cast<float>(in.bottom)) / s - half;
    const Vec2 high = half - Vec2(static_cast<float>(in.right), static_cast<float>(in.top)) / s;
    return low + anchor * (high - low);
}

void Canvas::refresh() {
    if (space == Space::World) return;
    const Screen& screen = engine().screen();
    const float s = scaleFactor();
    const Vec3 centre(static_cast<float>(screen.width()) * 0.5f, static_cast<float>(screen.height()) * 0.5f, 0.f);
    const Quat identity(1.f, 0.f, 0.f, 0.f);
    Transform& tf = transform();
    Vec3 pos = centre, scale(s, s, 1.f);
    Quat rot = identity;
    if (const Transform* parent = tf.parent()) {
        // Nested under something after all: keep the same screen pose, expressed locally.
        pos = parent->inverseTransformPoint(centre);
        rot = glm::normalize(glm::inverse(parent->rotation()));
        const Vec3 ps = parent->lossyScale();
        // A parent flattened to zero on an axis has no inverse there, so the value is kept
        // undivided.
        auto safeDiv = [](float a, float b) { return b != 0.f ? a / b : a; };
        scale = {safeDiv(s, ps.x), safeDiv(s, ps.y), safeDiv(1.f, ps.z)};
    }
    // Only write what changed: a write bumps the transform version every cache watches.
    if (tf.localPosition() != pos) tf.setLocalPosition(pos);
    if (tf.localRotation() != rot) tf.setLocalRotation(rot);
    if (tf.localScale() != scale) tf.setLocalScale(scale);
}

void Canvas::collectGraphics(std::vector<Graphic*>& out) const { collect(object(), out); }

void Canvas::onEnable() {
    engine().events().addCanvas(this);
    refresh();
}

void Canvas::onDisable() { engine().events().removeCanvas(this); }

} // namespace platform
