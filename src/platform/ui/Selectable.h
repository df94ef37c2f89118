#pragma once
// Selectable: the shared part of Button and Toggle — a pointer handler that acts when a press
// that began on it is released over it, and tints its target graphic while pressed (and the
// pointer is still over it) or while not interactable. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Graphic;

class Selectable : public Component, public PointerHandler {
public:
    /// When false, presses still stop here (nothing below gets them) but do nothing.
    bool interactable = true;
    /// The graphic that shows the state; the first Graphic on this object unless set. One
    /// set by hand must live as long as this component (a child, or this object).
    Graphic* targetGraphic = nullptr;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Held down on it, with the pointer over it: what the pressed tint shows.
    bool isPressed() const;

    /// Subclasses that override these call the base first.
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;

protected:
    /// A press that began on it was released over it, while interactable.
    virtual void clicked() = 0;

private:
    void applyTint();
    bool held = false;
};

} // namespace platform
