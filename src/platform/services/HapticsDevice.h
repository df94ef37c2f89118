#pragma once
// HapticsDevice: where haptic requests turn into something felt. The desktop backend
// implements it with gamepad rumble; without one, requests are only counted and logged.

#include "platform/services/HapticKind.h"

namespace platform {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Main thread. Never called with HapticKind::None.
    virtual void rumble(HapticKind kind) = 0;
};

} // namespace platform
