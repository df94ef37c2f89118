#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

AudioSystem::AudioSystem(const Time& clock) : time(clock) {}

AudioSystem::~AudioSystem() {
    // The scene normally goes first; if not, the survivors must not call into a dead system.
    for (AudioSource* s : sources) s->registry = nullptr;
}

void AudioSystem::setDevice(AudioDevice* device) {
    AudioDevice* next = device ? device : &silence;
    if (next == output) return; // its voices are already there; starting them again would double them
    output = next;
    output->setPaused(muted);
    for (AudioSource* s : sources) {
        if (!s->playing) continue;
        // The new device plays the clip from its beginning, so the clock that ends it restarts too.
        s->clipSeconds = 0.0;
        s->startFrame = time.frameCount();
        announce(*s);
    }
}

void AudioSystem::setPaused(bool paused) {
    if (paused == muted) return;
    muted = paused;
    output->setPaused(paused);
}

std::size_t AudioSystem::playingCount() const {
    return static_cast<std::size_t>(
        std::count_if(sources.begin(), sources.end(), [](const AudioSource* s) { return s->playing; }));
}

void AudioSystem::add(AudioSource& source) {
    if (source.registry == this) return;
    source.registry = this;
    source.id = nextVoiceId++;
    sources.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    if (source.registry != this) return;
    std::erase(sources, &source);
    source.registry = nullptr;
}

void AudioSystem::announce(AudioSource& s) {
    AudioVoiceStart voice;
    voice.voiceId = s.id;
    voice.objectName = s.object().name();
    voice.clip = s.sound;
    voice.pitch = s.speed;
    voice.volume = s.gain;
    voice.loop = s.looping;
    output->start(voice);
}

void AudioSystem::startVoice(AudioSource& s) {
    if (s.playing) output->stop(s.id, AudioStopReason::Restarted);
    s.playing = true;
    s.clipSeconds = 0.0;
    s.startFrame = time.frameCount();
    announce(s);
}

void AudioSystem::stopVoice(AudioSource& s, AudioStopReason reason) {
    if (!s.playing) return;
    s.playing = false;
    s.clipSeconds = 0.0;
    output->stop(s.id, reason);
}

void AudioSystem::parametersChanged(AudioSource& s) {
    if (s.playing) output->changeParameters(s.id, s.speed, s.gain, s.looping);
}

void AudioSystem::update(float dt) {
    const std::uint64_t frame = time.frameCount();
    for (AudioSource* s : sources) {
        if (!s->playing || s->startFrame >= frame) continue;
        s->clipSeconds += static_cast<double>(dt) * static_cast<double>(s->speed);
        // A small tolerance so a clip of exactly N frames' length ends on the Nth frame.
        if (!s->looping && s->clipSeconds >= s->sound->lengthSeconds() - 1e-9) stopVoice(*s, AudioStopReason::Ended);
    }
    output->update(dt);
}

} // namespace platform
