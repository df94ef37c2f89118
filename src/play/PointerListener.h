#pragma once
// PointerListener: the full-screen UI element that tells the play code the finger is down.
//
// A press on its element sets the program-wide `_pressed` flag and logs "PointerDown"; the release
// of that press clears it and logs "PointerUp". The flag outlives scene loads (the HUD clears it
// when a new game scene wakes). Main thread only (called in the engine's pointer phase).

#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

namespace game {

class PointerListener : public platform::Component, public platform::PointerHandler {
public:
    /// True from a press on the listener's element until that press is released.
    static bool _pressed;

    void onPointerDown(const platform::PointerEvent& event) override;
    void onPointerUp(const platform::PointerEvent& event) override;
};

} // namespace game
