/*
 * Holds one source's clip and playback settings and tells the AudioSystem about changes while a
 * voice is playing. When nothing plays, the setters only store the value, and the next start reads
 * it from the fields. The system sets and clears the playing flag. The registry link is made on
 * waking or on first need.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace platform {

AudioSource::~AudioSource() {
    // Engine teardown frees objects without hooks, so leave the registry here as well.
    if (registry) registry->remove(*this);
}

// add() fills in registry, so the dereference holds even for a source that has not woken yet.
AudioSystem& AudioSource::system() {
    if (!registry) engine().audio().add(*this);
    return *registry;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == sound) return;
    // Stopping clears the playing flag while the old clip is still in place, so a playing source
    // always has a clip.
    if (playing) system().stopVoice(*this, AudioStopReason::ClipChanged);
    sound = std::move(clip);
}

void AudioSource::setPitch(float pitch) {
    const float value = std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, maxPitch);
    if (value == speed) return;
    speed = value;
    if (playing) system().parametersChanged(*this);
}

void AudioSource::setVolume(float volume) {
    const float value = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    if (value == gain) return;
    gain = value;
    if (playing) system().parametersChanged(*this);
}

// With a 2 s clip and 7 s on the unwrapped clock, fmod leaves 1 s, so the sound runs 1 s more at
// pitch 1. Without it, 7 >= 2 would end the sound at the next update.
void AudioSource::setLoop(bool loop) {
    if (loop == looping) return;
    // Ending a loop lets the current pass finish, so the count restarts from this pass.
    if (playing && !loop) clipSeconds = std::fmod(clipSeconds, sound->lengthSeconds());
    looping = loop;
    if (playing) system().parametersChanged(*this);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        engine().log().warning("AudioSource on '" + object().name() + "': play() ignored, the source is disabled");
        return;
    }
    if (!sound) {
        engine().log().warning("AudioSource on '" + object().name() + "': play() ignored, it has no clip");
        return;
    }
    system().startVoice(*this);
}

void AudioSource::stop() {
    if (playing) system().stopVoice(*this, AudioStopReason::Stopped);
}

double AudioSource::playbackPosition() const {
    if (!playing) return 0.0;
    const double length = sound->lengthSeconds();
    return looping ? std::fmod(clipSeconds, length) : std::min(clipSeconds, length);
}

void AudioSource::awake() { system(); }

void AudioSource::onEnable() {
    if (autoPlay && sound) play();
}

void AudioSource::onDisable() {
    if (playing) system().stopVoice(*this, AudioStopReason::Disabled);
}

// remove() does not stop a voice; onDisable has done that before destruction. It also clears
// registry, so the destructor then has nothing left to do.
void AudioSource::onDestroy() {
    if (registry) registry->remove(*this);
}

} // namespace platform
