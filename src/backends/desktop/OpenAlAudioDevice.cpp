#include "backends/desktop/OpenAlAudioDevice.h"

#include <cstdlib>
#include <cstring>

#include <AL/al.h>
#include <AL/alc.h>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/core/Log.h"

namespace platform {

namespace {

ALCdevice* asDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* asContext(void* p) { return static_cast<ALCcontext*>(p); }

#if !defined(__EMSCRIPTEN__)
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// NOTE: on a machine without a sound card OpenAL Soft's ALSA probe makes libasound print a
// dozen lines on stderr, and OpenAL its own; the game says it in one line instead. The
// user's own ALSOFT_LOGLEVEL wins.
void quietenSoundProbes() {
#if !defined(__EMSCRIPTEN__) // the browser's OpenAL is Web Audio, with no ALSA underneath
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* symbol = ::dlsym(alsa, "snd_lib_error_set_handler");
    SetHandler set = nullptr;
    static_assert(sizeof(set) == sizeof(symbol));
    std::memcpy(&set, &symbol, sizeof(set));
    // The library stays loaded so the handler is still in place when OpenAL opens it.
    if (set) set(&ignoreAlsaError);
#endif
}

} // namespace

OpenAlAudioDevice::OpenAlAudioDevice(Log& logTo) : log(logTo) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    if (!context) return;
    for (auto& [id, voice] : voices) release(voice);
    voices.clear();
    for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.name);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(asContext(context));
    alcCloseDevice(asDevice(device));
}

bool OpenAlAudioDevice::open() {
    if (context || device) return context != nullptr;
    quietenSoundProbes();
    ALCdevice* opened = alcOpenDevice(nullptr);
    ALCcontext* made = opened ? alcCreateContext(opened, nullptr) : nullptr;
    if (!made || !alcMakeContextCurrent(made)) {
        if (made) alcDestroyContext(made);
        if (opened) alcCloseDevice(opened);
        log.info("sound: no sound device could be opened; the game runs silently");
        return false;
    }
    device = opened;
    context = made;
    const ALCchar* deviceName = alcGetString(opened, ALC_DEVICE_SPECIFIER);
    name = deviceName ? deviceName : "";
    return true;
}

bool OpenAlAudioDevice::isVoicePlaying(std::uint64_t voiceId) const {
    auto it = voices.find(voiceId);
    if (!context || it == voices.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

unsigned OpenAlAudioDevice::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    Buffer& entry = buffers[clip.get()];
    // A clip freed and another made at the same address must not play the old sound.
    if (entry.name && entry.clip.lock() == clip) return entry.name;
    if (entry.name) alDeleteBuffers(1, &entry.name);
    entry.clip = clip;
    alGenBuffers(1, &entry.name);
    const std::vector<std::int16_t> samples = clip->toInt16();
    alBufferData(entry.name, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->sampleRate());
    return entry.name;
}

void OpenAlAudioDevice::release(Voice& voice) {
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    alDeleteSources(1, &voice.source);
}

void OpenAlAudioDevice::start(const AudioVoiceStart& start) {
    if (!context || !start.clip) return;
    auto existing = voices.find(start.voiceId);
    if (existing != voices.end()) {
        release(existing->second);
        voices.erase(existing);
    }
    Voice voice;
    alGenSources(1, &voice.source);
    if (alGetError() != AL_NO_ERROR) return; // out of sources: this one is not heard
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(bufferFor(start.clip)));
    alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(voice.source, AL_POSITION, 0.f, 0.f, 0.f);
    voices[start.voiceId] = voice;
    changeParameters(start.voiceId, start.pitch, start.volume, start.loop);
    if (!voices[start.voiceId].held) alSourcePlay(voice.source);
}

void OpenAlAudioDevice::stop(std::uint64_t voiceId, AudioStopReason) {
    auto it = voices.find(voiceId);
    if (it == voices.end()) return;
    release(it->second);
    voices.erase(it);
}

void OpenAlAudioDevice::changeParameters(std::uint64_t voiceId, float pitch, float volume, bool loop) {
    auto it = voices.find(voiceId);
    if (it == voices.end()) return;
    Voice& voice = it->second;
    voice.loop = loop;
    alSourcef(voice.source, AL_GAIN, volume < 0.f ? 0.f : volume);
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // OpenAL refuses a pitch of 0; holding the voice where it is sounds the same.
    const bool hold = !(pitch > 0.f);
    if (!hold) alSourcef(voice.source, AL_PITCH, pitch);
    if (hold && !voice.held) {
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) alSourcePause(voice.source);
    } else if (!hold && voice.held) {
        alSourcePlay(voice.source);
    }
    voice.held = hold;
}

void OpenAlAudioDevice::setPaused(bool paused) {
    muted = paused;
    if (context) alListenerf(AL_GAIN, paused ? 0.f : 1.f);
}

void OpenAlAudioDevice::update(float) {
    if (!context) return;
    // Sources that ran out are freed; the system hears of the end from its own clock.
    for (auto it = voices.begin(); it != voices.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED && !it->second.held) {
            release(it->second);
            it = voices.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            bool inUse = false;
            for (const auto& [id, voice] : voices) {
                ALint b = 0;
                alGetSourcei(voice.source, AL_BUFFER, &b);
                inUse = inUse || static_cast<unsigned>(b) == it->second.name;
            }
            if (!inUse) {
                alDeleteBuffers(1, &it->second.name);
                it = buffers.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace platform
