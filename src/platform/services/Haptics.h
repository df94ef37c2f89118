#pragma once
// Haptics: the game's vibration requests and the store-rating prompt.
//
// Contract: `request` counts the kind, writes one info line and passes it to the installed
// HapticsDevice (None is counted but never rumbles). While disabled (the player's setting)
// a request does nothing at all: not counted, not logged, not felt. The rating prompt is
// not a vibration and ignores that setting; there is no store here, so it is only counted
// and logged. The device is not owned. Main thread only.

#include <array>

#include "platform/services/HapticKind.h"
#include "platform/services/HapticsDevice.h"

namespace platform {

class Log;

class Haptics {
public:
    explicit Haptics(Log& log);

    void setDisabled(bool disabled) { off = disabled; }
    bool isDisabled() const { return off; }

    void request(HapticKind kind);
    /// Requests counted for one kind, and over all kinds.
    int count(HapticKind kind) const;
    int totalCount() const;

    void requestRatingPrompt();
    int ratingPromptCount() const { return ratingPrompts; }

    /// nullptr: no device (requests are still counted and logged).
    void setDevice(HapticsDevice* device) { output = device; }

private:
    Log& log;
    HapticsDevice* output = nullptr;
    std::array<int, hapticKindCount> counts{};
    int ratingPrompts = 0;
    bool off = false;
};

} // namespace platform
