#pragma once
// PointerHandler: a component that wants the presses landing on its UI element (or a child).
//
// The EventSystem sends onPointerDown to the nearest enabled handler on the topmost element
// hit, and the matching onPointerUp to that same handler wherever the pointer is by then.
// Main thread only (called from phase 4 of the frame).

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

struct PointerEvent {
    /// Pointer position in screen pixels, origin bottom-left.
    Vec2 position{0.f};
    /// The topmost raycast target under the pointer, or nullptr.
    SceneObject* hitObject = nullptr;
    /// The element under the pointer leads to the handler receiving this event. Always true
    /// for a press; for a release it tells whether the pointer came up over the same element.
    bool overReceiver = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
};

} // namespace platform
