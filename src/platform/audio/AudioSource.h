#pragma once
// AudioSource: a component that plays one clip at a time, the game's way of making a sound.
//
// Contract: `play()` starts the clip from the beginning; on a source that is already playing
// it cuts the old sound off first. A non-looping sound is over once it has run its clip's
// length divided by the pitch (checked at the end of each frame); pitch 0 holds it forever.
// Volume is kept within 0..1 and pitch within 0..3 (NaN reads back as 0 volume / pitch 1).
// Giving a playing source another clip stops it. Disabling the component or its object (or
// destroying it) stops it; with `playOnAwake` it plays each time it is enabled. A source that
// is not enabled-and-active, or has no clip, refuses to play with a warning line.
// Main thread only.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
public:
    static constexpr float maxPitch = 3.f;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return sound; }
    void setClip(std::shared_ptr<AudioClip> clip);
    float pitch() const { return speed; }
    void setPitch(float pitch);
    float volume() const { return gain; }
    void setVolume(float volume);
    bool loop() const { return looping; }
    void setLoop(bool loop);
    bool playOnAwake() const { return autoPlay; }
    void setPlayOnAwake(bool on) { autoPlay = on; }

    void play();
    void stop();
    bool isPlaying() const { return playing; }
    /// Seconds into the clip (at its own speed); 0 when not playing.
    double playbackPosition() const;
    /// The name the device knows this source's voice by; 0 until it first plays or wakes.
    std::uint64_t voiceId() const { return id; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem& system();

    std::shared_ptr<AudioClip> sound;
    float speed = 1.f;
    float gain = 1.f;
    bool looping = false;
    bool autoPlay = false;

    // Kept by the AudioSystem.
    AudioSystem* registry = nullptr;
    std::uint64_t id = 0;
    bool playing = false;
    double clipSeconds = 0.0; // played so far, unwrapped
    std::uint64_t startFrame = 0;
};

} // namespace platform
