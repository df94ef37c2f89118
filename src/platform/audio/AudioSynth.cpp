/*
 * Generates mono float clips in one pass, each sample being a gain times an envelope level times a
 * waveform or random value. Both generators check their arguments, size the buffer from length and
 * rate, and hand it to AudioClip::fromFloat. That call makes the last check and can still give
 * nullptr, for example when the length rounds to zero frames.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Random.h"

namespace platform {

namespace {
constexpr float maxSeconds = 60.f;

bool usableLength(float seconds) { return std::isfinite(seconds) && seconds > 0.f && seconds <= maxSeconds; }

// Rounding matters because 0.7f is slightly below 0.7: at 44100 Hz it gives about 30869.9995,
// which truncation would make one frame short of 30870.
std::size_t frameTotal(float seconds, int sampleRate) {
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

float wave(Waveform shape, double phase) { // phase in cycles, 0..1
    switch (shape) {
    case Waveform::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Waveform::Square: return phase < 0.5 ? 1.f : -1.f;
    // Starts at -1, passes 0 at phase 0.25, peaks at 1 at 0.5 and is back to 0 at 0.75.
    case Waveform::Triangle: return static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    case Waveform::Saw: return static_cast<float>(2.0 * phase - 1.0);
    }
    return 0.f;
}
} // namespace

float AudioSynth::envelopeLevel(const Envelope& e, float t, float total) {
    if (t < 0.f || t > total) return 0.f;
    // A short sound keeps the shape's proportions rather than never reaching full level.
    const float attack = std::min(std::max(e.attack, 0.f), total * 0.5f);
    // Attack is fitted first and release gets what is left. With the default envelope and a 0.04 s
    // sound, attack stays 0.005 and release shrinks to 0.035, so the level at t = 0.0225 is 0.0175
    // / 0.035 = 0.5.
    const float release = std::min(std::max(e.release, 0.f), total - attack);
    const float decay = std::max(e.decay, 0.f);
    const float sustain = std::clamp(e.sustain, 0.f, 1.f);

    float level;
    // A zero attack or decay makes its own branch unreachable, so neither division sees a zero.
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.f + (sustain - 1.f) * (t - attack) / decay;
    else
        level = sustain;
    const float remaining = total - t;
    // The fade multiplies the level reached so far, so it also works when it overlaps the decay.
    if (release > 0.f && remaining < release) level *= remaining / release;
    return level;
}

std::shared_ptr<AudioClip> AudioSynth::tone(std::string name, const ToneShape& shape, int sampleRate) {
    // The negated comparison refuses a NaN frequency too.
    if (!usableLength(shape.seconds) || !(shape.frequency > 0.f) || sampleRate < 1) return nullptr;
    const float endFrequency = shape.endFrequency > 0.f ? shape.endFrequency : shape.frequency;
    const std::size_t frames = frameTotal(shape.seconds, sampleRate);
    const float gain = std::clamp(shape.gain, 0.f, 1.f);
    // A glide from 440 to 880 has ratio 2 and is at 440 * sqrt(2), about 622 Hz, halfway through.
    // Without a glide the ratio is 1 and the frequency stays constant.
    const double ratio = static_cast<double>(endFrequency) / static_cast<double>(shape.frequency);

    std::vector<float> samples(frames);
    // Phase is accumulated step by step, so a changing frequency bends the wave without jumps.
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(frames);
        const float t = static_cast<float>(static_cast<double>(i) / sampleRate);
        samples[i] = gain * envelopeLevel(shape.envelope, t, shape.seconds) * wave(shape.waveform, phase);
        // Exponential glide: equal musical intervals per unit of time.
        phase += static_cast<double>(shape.frequency) * std::pow(ratio, progress) / sampleRate;
        // Keeps only the fraction of a cycle, the range wave() expects.
        phase -= std::floor(phase);
    }
    return AudioClip::fromFloat(std::move(name), sampleRate, 1, std::move(samples));
}

std::shared_ptr<AudioClip> AudioSynth::noiseBurst(std::string name, float seconds, float gain, std::uint32_t seed,
                                                  const Envelope& envelope, int sampleRate) {
    if (!usableLength(seconds) || sampleRate < 1) return nullptr;
    const std::size_t frames = frameTotal(seconds, sampleRate);
    const float level = std::clamp(gain, 0.f, 1.f);
    Random noise(seed);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(static_cast<double>(i) / sampleRate);
        samples[i] = level * envelopeLevel(envelope, t, seconds) * noise.range(-1.f, 1.f);
    }
    return AudioClip::fromFloat(std::move(name), sampleRate, 1, std::move(samples));
}

} // namespace platform
