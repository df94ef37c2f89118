#pragma once
// AudioDevice: what a sound backend implements. The AudioSystem keeps the bookkeeping (which
// source plays what, where it has got to) and tells the device only what changes.
//
// Contract for implementations: every call comes from the main thread, during or between
// frames. Voices are named by the source's `voiceId`, unique for the life of the system.
//  - `start` begins a voice from the beginning of its clip; the system always stops a
//    voice before starting it again.
//  - `stop` ends a voice; `Ended` means the system's clock says the clip has run out, so
//    the voice is probably silent already.
//  - `changeParameters` applies to a playing voice at once.
//  - `setPaused(true)` silences everything, voices started later included, but voices keep
//    running (mute them, do not pause them): when it is cleared, the voices still playing
//    are heard again from wherever they have got to.
//  - pitch 0 holds a voice where it is (OpenAL takes no 0 pitch: pause that voice instead).
//  - `update` is called once per frame after the frame's audio bookkeeping.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Why a voice was stopped.
enum class AudioStopReason {
    Stopped,     // AudioSource::stop()
    Restarted,   // play() on a source that was already playing cut it off
    Disabled,    // the source or its object was disabled or destroyed
    ClipChanged, // the source was given another clip while playing
    Ended,       // a non-looping clip ran its length
};

const char* toString(AudioStopReason reason);

/// Everything a device needs to start one voice.
struct AudioVoiceStart {
    std::uint64_t voiceId = 0;
    /// The name of the object the source sits on (for logs and recordings).
    std::string_view objectName;
    std::shared_ptr<const AudioClip> clip;
    float pitch = 1.f;
    float volume = 1.f;
    bool loop = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void start(const AudioVoiceStart& voice) = 0;
    virtual void stop(std::uint64_t voiceId, AudioStopReason reason) = 0;
    virtual void changeParameters(std::uint64_t voiceId, float pitch, float volume, bool loop) = 0;
    virtual void setPaused(bool paused) = 0;
    /// Once per frame; `dt` is the frame's length in seconds.
    virtual void update(float dt) = 0;
};

} // namespace platform
