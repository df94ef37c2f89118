#pragma once
// AudioSystem: the engine's registry of audio sources, its playback clocks and its device.
//
// Contract: one per Engine (`Engine::audio()`). Sources join when they wake (or first play)
// and leave when destroyed. The Engine calls `update` once at the very end of each frame,
// after destruction and scene loads: a sound started during frame F is first advanced in
// frame F+1 by that frame's length times its pitch, so a 1 s clip started at game time t
// ends at the first frame end at or after t + 1.
// The global pause (`setPaused`) is a mute: while it is set no source is heard, but sources
// go on playing, stopping, ending and taking pitch/volume/clip changes; clearing it lets the
// ones still playing be heard again. The device is not owned: install a backend's with
// `setDevice` (nullptr puts back the silent NullAudioDevice) and uninstall it before it dies.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace platform {

class AudioSource;
class Time;

class AudioSystem {
public:
    explicit AudioSystem(const Time& clock);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Installs a device; it hears the pause state at once and the sources already playing
    /// start on it from the beginning of their clips.
    void setDevice(AudioDevice* device);
    AudioDevice& device() { return *output; }

    void setPaused(bool paused);
    bool isPaused() const { return muted; }

    std::size_t sourceCount() const { return sources.size(); }
    std::size_t playingCount() const;

    /// Engine side: advances the playback clocks by `dt` (see above), then updates the device.
    void update(float dt);

private:
    friend class AudioSource;
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void startVoice(AudioSource& source);
    void stopVoice(AudioSource& source, AudioStopReason reason);
    void parametersChanged(AudioSource& source);
    void announce(AudioSource& source);

    const Time& time;
    NullAudioDevice silence;
    AudioDevice* output = &silence;
    std::vector<AudioSource*> sources;
    std::uint64_t nextVoiceId = 1;
    bool muted = false;
};

} // namespace platform
