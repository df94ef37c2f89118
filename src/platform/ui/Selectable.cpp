/*
 * Turns a press and its release into a click and keeps the target graphic's tint matching the
 * state. A press sets `held`, a release or a disable clears it, and the tint is worked out afresh
 * from `held`, `interactable` and the pointer.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

bool Selectable::isPressed() const { return held && engine().events().isPressedAndOver(*this); }

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
    applyTint();
}

void Selectable::start() {
    // The graphic may have been added after this component, outside a build.
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
    applyTint();
}

// Repeated each frame because the pointer can slide off or back, and `interactable` can be
// changed, without any call arriving here.
void Selectable::update() { applyTint(); }

void Selectable::onDisable() {
    // Forgetting the press means a release that arrives after disabling does not click.
    held = false;
    if (targetGraphic) targetGraphic->tint = Color::white();
}

void Selectable::onPointerDown(const PointerEvent& /*event*/) {
    held = interactable;
    applyTint();
}

void Selectable::onPointerUp(const PointerEvent& event) {
    const bool wasHeld = held;
    // Cleared before the tint is applied, so the graphic no longer shows as pressed by the time
    // the click runs.
    held = false;
    applyTint();
    if (wasHeld && event.overReceiver && interactable) clicked();
}

void Selectable::applyTint() {
    if (!targetGraphic) return;
    if (!interactable)
        targetGraphic->tint = disabledTint;
    else if (isPressed())
        targetGraphic->tint = pressedTint;
    else
        targetGraphic->tint = Color::white();
}

} // namespace platform
