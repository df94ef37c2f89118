#pragma once
// GamepadHaptics: haptic requests felt through a game controller's rumble motors, when one
// is connected; otherwise they are only counted (Haptics itself logs every request).
//
// Contract: the runtime passes controller connect and disconnect events on; the first
// controller that supports rumble is used. Main thread only, with SDL's game controller
// subsystem initialised (without it nothing connects and every request is counted as unfelt).

#include <array>

#include "platform/services/HapticsDevice.h"

struct _SDL_GameController;

namespace platform {

class GamepadHaptics final : public HapticsDevice {
public:
    GamepadHaptics() = default;
    ~GamepadHaptics() override;
    GamepadHaptics(const GamepadHaptics&) = delete;
    GamepadHaptics& operator=(const GamepadHaptics&) = delete;

    void rumble(HapticKind kind) override;

    /// SDL joystick device index of a controller that was plugged in.
    void controllerAdded(int deviceIndex);
    /// SDL instance id of a controller that was unplugged.
    void controllerRemoved(int instanceId);
    bool hasController() const { return controller != nullptr; }

    int feltCount() const { return felt; }
    /// Requests that found no controller to rumble.
    int unfeltCount() const { return unfelt; }

private:
    _SDL_GameController* controller = nullptr;
    int felt = 0;
    int unfelt = 0;
};

} // namespace platform
