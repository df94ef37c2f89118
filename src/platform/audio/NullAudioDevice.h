#pragma once
// NullAudioDevice: the device an AudioSystem uses until a backend installs its own. It hears
// nothing, so a game runs the same with no sound backend at all. Main thread only.

#include "platform/audio/AudioDevice.h"

namespace platform {

class NullAudioDevice final : public AudioDevice {
public:
    void start(const AudioVoiceStart&) override {}
    void stop(std::uint64_t, AudioStopReason) override {}
    void changeParameters(std::uint64_t, float, float, bool) override {}
    void setPaused(bool) override {}
    void update(float) override {}
};

} // namespace platform
