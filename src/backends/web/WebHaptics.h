#pragma once
// WebHaptics: haptics as the phone's vibration motor, through navigator.vibrate where the
// browser has it (Android browsers; not iOS or desktops, where requests are only counted).
//
// Contract: each kind is a short pattern of milliseconds; nothing is asked of the browser
// before the player has touched the page, since it refuses vibration (with a console
// complaint) until then. Main thread only.

#include <span>

#include "platform/services/HapticsDevice.h"

namespace platform {

class WebHaptics final : public HapticsDevice {
public:
    void rumble(HapticKind kind) override;
    /// The vibration pattern of a kind (on, off, on, ... milliseconds).
    static std::span<const int> pattern(HapticKind kind);
    int requests() const { return sent; }

private:
    int sent = 0;
};

} // namespace platform
