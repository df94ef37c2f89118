#pragma once
// OpenAlAudioDevice: the engine's sound device on OpenAL Soft. Each voice is an OpenAL
// source playing the clip's buffer (made once per clip and shared); the global pause mutes
// the listener, so voices keep their place.
//
// Contract: the AudioDevice one. When no sound device can be opened (a machine with no sound
// card) it writes one info line and stays silent: every call is accepted and nothing is
// heard, so the game runs the same. `open` may be called once, on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace platform {

class Log;

class OpenAlAudioDevice final : public AudioDevice {
public:
    explicit OpenAlAudioDevice(Log& log);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    /// Opens the default output; false (silent from then on, one log line) when there is none.
    bool open();
    bool isSilent() const { return context == nullptr; }
    /// The output's name, empty while silent.
    const std::string& deviceName() const { return name; }
    /// Voices that have an OpenAL source right now.
    std::size_t voiceCount() const { return voices.size(); }
    /// Whether the voice's source is audibly running (not held at pitch 0, not ended).
    bool isVoicePlaying(std::uint64_t voiceId) const;
    /// The gain OpenAL applies to everything it mixes (0 while the engine's pause is set), as
    /// OpenAL reports it; 0 while silent.
    float outputGain() const;

    void start(const AudioVoiceStart& voice) override;
    void stop(std::uint64_t voiceId, AudioStopReason reason) override;
    void changeParameters(std::uint64_t voiceId, float pitch, float volume, bool loop) override;
    void setPaused(bool paused) override;
    void update(float dt) override;

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned name = 0;
    };
    struct Voice {
        unsigned source = 0;
        bool held = false; // pitch 0: paused in place
        bool loop = false;
    };
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void release(Voice& voice);

    Log& log;
    void* device = nullptr;  // ALCdevice
    void* context = nullptr; // ALCcontext
    std::string name;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::unordered_map<std::uint64_t, Voice> voices;
    bool muted = false;
};

} // namespace platform
