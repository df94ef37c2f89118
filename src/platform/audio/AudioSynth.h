#pragma once
// AudioSynth: the few generators the game makes its sound effects with (the game ships no
// sound files): an enveloped tone with an optional pitch glide, and an enveloped noise burst.
//
// Contract: results are mono float clips, the same for the same arguments on every machine.
// Bad arguments (a length outside 0..60 s, a frequency that is not positive, a sample rate
// the clip refuses) give nullptr. Any thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace platform {

/// Attack-decay-sustain-release shape, in seconds; `sustain` is a level in 0..1. The release
/// is the tail of the sound (it ends at zero exactly at the clip's end); attack and release
/// are shortened to fit a short sound.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.f;
    float sustain = 1.f;
    float release = 0.05f;
};

enum class Waveform { Sine, Square, Triangle, Saw };

struct ToneShape {
    float frequency = 440.f;
    /// Where an exponential glide ends; 0 keeps `frequency` throughout.
    float endFrequency = 0.f;
    float seconds = 0.2f;
    Waveform waveform = Waveform::Sine;
    /// Peak level, 0..1.
    float gain = 0.5f;
    Envelope envelope;
};

class AudioSynth {
public:
    static constexpr int defaultSampleRate = 44100;

    static std::shared_ptr<AudioClip> tone(std::string name, const ToneShape& shape,
                                           int sampleRate = defaultSampleRate);
    /// White noise under an envelope; `seed` picks the noise.
    static std::shared_ptr<AudioClip> noiseBurst(std::string name, float seconds, float gain, std::uint32_t seed,
                                                 const Envelope& envelope = {}, int sampleRate = defaultSampleRate);
    /// The envelope's level `t` seconds into a sound `total` seconds long.
    static float envelopeLevel(const Envelope& envelope, float t, float total);
};

} // namespace platform
