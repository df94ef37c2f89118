/*
 * Supplies the getter and setter pairs that let the generic tween maker animate the alpha or
 * colour of graphics, renderers and materials. Each public function passes on a target, the object
 * whose life bounds the tween, and the matching property. The tween then reads its start value
 * through the getter and writes through the setter on its updates, both receiving the target as an
 * untyped pointer.
 */
#include "platform/tween/TweenFades.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"

namespace platform {

namespace {

// The casts are unchecked: a target must be passed as exactly the type its property casts back to,
// here Graphic and not a derived class, or the pointer may be wrong.
const Graphic& graphicOf(const void* t) { return *static_cast<const Graphic*>(t); }
Graphic& graphicOf(void* t) { return *static_cast<Graphic*>(t); }
// Reading never makes the renderer its own material: the one drawn now has the same colour
// the copy will have. Writing goes to the renderer's own material, made on first use.
Color drawnColor(const void* t) {
    // With no material drawn, a fade starts from white.
    const std::shared_ptr<Material>& drawn = static_cast<const Renderer*>(t)->drawnMaterial();
    return drawn ? drawn->color() : Color::white();
}
Material& materialOf(void* t) { return static_cast<Renderer*>(t)->material(); }
const Material& sharedOf(const void* t) { return *static_cast<const Material*>(t); }
Material& sharedOf(void* t) { return *static_cast<Material*>(t); }

constexpr TweenProperty<float> graphicAlpha{[](const void* t) { return graphicOf(t).alpha(); },
                                            [](void* t, float a) { graphicOf(t).setAlpha(a); }};
constexpr TweenProperty<Color> graphicColor{[](const void* t) { return graphicOf(t).color; },
                                            [](void* t, Color c) { graphicOf(t).color = c; }};
// The setter rereads the colour on each write and replaces only alpha, so a red, green or blue
// change made during the fade survives.
constexpr TweenProperty<float> rendererAlpha{
    [](const void* t) { return drawnColor(t).a; },
    [](void* t, float a) { materialOf(t).setColor(materialOf(t).color().withAlpha(a)); }};
// This writes all four components, so a colour fade and an alpha fade running together on one
// renderer both set alpha, and the later write wins.
constexpr TweenProperty<Color> rendererColor{[](const void* t) { return drawnColor(t); },
                                             [](void* t, Color c) { materialOf(t).setColor(c); }};
constexpr TweenProperty<float> materialAlpha{
    [](const void* t) { return sharedOf(t).color().a; },
    [](void* t, float a) { sharedOf(t).setColor(sharedOf(t).color().withAlpha(a)); }};
constexpr TweenProperty<Color> materialColor{[](const void* t) { return sharedOf(t).color(); },
                                             [](void* t, Color c) { sharedOf(t).setColor(c); }};

} // namespace

// The given alpha is the end value; the start is read from the graphic. From 0.8 to 0, half
// progress gives 0.4.
Tween& fadeAlpha(TweenManager& tweens, Graphic& graphic, float alpha, float seconds) {
    return tweens.to(&graphic, &graphic.object(), graphicAlpha, alpha, seconds);
}

Tween& fadeColor(TweenManager& tweens, Graphic& graphic, const Color& color, float seconds) {
    return tweens.to(&graphic, &graphic.object(), graphicColor, color, seconds);
}

Tween& fadeAlpha(TweenManager& tweens, Renderer& renderer, float alpha, float seconds) {
    return tweens.to(&renderer, &renderer.object(), rendererAlpha, alpha, seconds);
}

Tween& fadeColor(TweenManager& tweens, Renderer& renderer, const Color& color, float seconds) {
    return tweens.to(&renderer, &renderer.object(), rendererColor, color, seconds);
}

// A material belongs to no object it could name as owner, so the caller's choice is passed on as
// it is, null included.
Tween& fadeAlpha(TweenManager& tweens, Material& material, SceneObject* owner, float alpha, float seconds) {
    return tweens.to(&material, owner, materialAlpha, alpha, seconds);
}

Tween& fadeColor(TweenManager& tweens, Material& material, SceneObject* owner, const Color& color, float seconds) {
    return tweens.to(&material, owner, materialColor, color, seconds);
}

} // namespace platform
