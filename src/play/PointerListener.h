#pragma once
// PointerListener: the full-screen UI element that tells the play code the finger is down.
//
// A press on its element sets the `_pressed` flag and logs "PointerDown"; the release of that press
// clears it and logs "PointerUp". The flag belongs to the engine: it outlives scene loads (the HUD
// clears it when a new game scene wakes) and two engines in one process never share it. Main
// thread only (called in the engine's pointer phase).

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace platform {
class Engine;
}

namespace game {

class PointerListener : public platform::Component, public platform::PointerHandler {
public:
    /// True from a press on the listener's element until that press is released (writable).
    static bool& _pressed(platform::Engine& engine);

    void onPointerDown(const platform::PointerEvent& event) override;
    void onPointerUp(const platform::PointerEvent& event) override;
};

} // namespace game
