/*
 * Places an object at a point of the canvas above it. Enabling registers the anchor with the event
 * system and pins it at once; disabling only unregisters it.
 */
#include "platform/ui/UiAnchor.h"

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

namespace platform {

Canvas* UiAnchor::canvas() const {
    const SceneObject* parent = object().parent();
    // The search begins at the parent, so a canvas on this very object is not chosen.
    return parent ? parent->getComponentInParent<Canvas>() : nullptr;
}

bool UiAnchor::apply() {
    Canvas* c = canvas();
    if (!c) {
        if (!warned)
            engine().log().warning("UiAnchor on '" + object().name() + "': no canvas above it, nothing to pin to");
        warned = true;
        return false;
    }
    // Re-arms the warning, so losing the canvas again later is reported once more.
    warned = false;
    c->refresh();
    const Vec2 point = c->safeRectPoint(anchor) + offset;
    Transform& tf = transform();
    const Transform* parent = tf.parent();
    Vec2 local = point;
    // The point is in canvas units, which a direct child can use as they are. Deeper objects go
    // through world space into their parent's units, so scaling or turning in between does not
    // shift the pin.
    if (parent != &c->transform()) {
        const Vec3 world = c->transform().transformPoint(Vec3(point, 0.f));
        local = Vec2(parent->inverseTransformPoint(world));
    }
    const Vec3 pos(local, tf.localPosition().z);
    if (tf.localPosition() != pos) tf.setLocalPosition(pos);
    return true;
}

void UiAnchor::onEnable() {
    engine().events().addAnchor(this);
    apply();
}

void UiAnchor::onDisable() { engine().events().removeAnchor(this); }

} // namespace platform
