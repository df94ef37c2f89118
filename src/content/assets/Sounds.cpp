// Every sound of the game, synthesised: soft bells, plucks, filtered noise for steam and
// cloth, and a light, looping tune. Each clip is levelled by loudness, not by its peak: the
// music sits at about -20 dBFS RMS as it plays, the effects well above it, none clipping.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/assets/AssetBuilders.h"
#include "content/assets/FastMath.h"

namespace content {

namespace {

constexpr float twoPi = 6.28318531f;
constexpr int fxRate = 44100;
constexpr int musicRate = 22050;
// Every effect is levelled around this; a light click sits a little below the rewards.
constexpr float fx = SoundBank::effectLevelDb;

float noteHz(int midi) { return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f); }

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed | 1u) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0x800000) - 1.f;
    }

private:
    std::uint32_t state;
};

enum class Voice { Bell, Pluck, Pad, Bass, Sine, Triangle };

/// A mono buffer that notes are mixed into.
class Track {
public:
    Track(float seconds, int rate)
        : rate(rate), samples(static_cast<std::size_t>(seconds * static_cast<float>(rate))) {}

    /// Mixes one note; with `wrap` its tail continues from the start (seamless loops).
    void note(float at, float freq, float seconds, float gain, Voice voice, float endFreq = 0.f, bool wrap = false) {
        const int start = static_cast<int>(at * static_cast<float>(rate));
        const int count = static_cast<int>(seconds * static_cast<float>(rate));
        const float dt = 1.f / static_cast<float>(rate);
        const float glide = endFreq > 0.f ? std::log(endFreq / freq) / std::max(seconds, 1e-3f) : 0.f;
        // Decay rates of the body and of two overtones; running products stand in for exp().
        float kBody = 0.f, kOver1 = 0.f, kOver2 = 0.f, mix1 = 0.f, mix2 = 0.f, ratio2 = 3.f;
        switch (voice) {
        case Voice::Bell: kBody = 4.5f, kOver1 = 6.f, kOver2 = 9.f, mix1 = 0.35f, mix2 = 0.18f, ratio2 = 3.01f; break;
        case Voice::Pluck: kBody = 7.f, kOver1 = 10.f, kOver2 = 16.f, mix1 = 0.5f, mix2 = 0.25f; break;
        case Voice::Bass: kBody = 2.5f, mix1 = 0.25f; break;
        case Voice::Sine: kBody = 3.f; break;
        case Voice::Pad:
        case Voice::Triangle: break;
        }
        const float fStep = std::exp(glide * dt), bodyStep = std::exp(-kBody * dt), over1Step = std::exp(-kOver1 * dt),
                    over2Step = std::exp(-kOver2 * dt);
        float f = freq, body = 1.f, over1 = 1.f, over2 = 1.f, phase = 0.f;
        const auto n = static_cast<int>(samples.size());
        for (int i = 0; i < count; ++i) {
            int idx = start + i;
            if (idx >= n) {
                if (!wrap) break;
                idx %= n;
            }
            const float t = static_cast<float>(i) * dt;
            phase += f * dt;
            phase -= std::floor(phase);
            f *= fStep;
            float v = 0.f, env = body;
            switch (voice) {
            case Voice::Bell:
            case Voice::Pluck:
            case Voice::Bass:
            case Voice::Sine:
                v = fastSin(twoPi * phase) + mix1 * fastSin(twoPi * phase * 2.f) * over1 +
                    mix2 * fastSin(twoPi * phase * ratio2) * over2;
                break;
            case Voice::Pad:
                v = 1.f - 4.f * std::abs(phase - 0.5f);
                env = std::min(1.f, t / 0.15f);
                break;
            case Voice::Triangle:
                v = 1.f - 4.f * std::abs(phase - 0.5f);
                env = 1.f;
                break;
            }
            if (voice == Voice::Bass) v = fastSin(twoPi * phase) + mix1 * fastSin(twoPi * phase * 2.f);
            body *= bodyStep;
            over1 *= over1Step;
            over2 *= over2Step;
            const float attack = std::min(1.f, t / 0.004f);
            const float release = std::clamp((seconds - t) / 0.03f, 0.f, 1.f);
            samples[static_cast<std::size_t>(idx)] += v * env * attack * release * gain;
        }
    }

    /// Filtered noise: `lowpass` (two poles) and `highpass` (one) are filter coefficients
    /// (0..1, higher = more of the band), shaped by `envelope` (seconds -> level).
    template <class Envelope>
    void noise(float at, float seconds, float gain, float lowpass, float highpass, std::uint32_t seed,
               Envelope envelope, bool wrap = false) {
        Noise rng(seed);
        const int start = static_cast<int>(at * static_cast<float>(rate));
        const int count = static_cast<int>(seconds * static_cast<float>(rate));
        const auto n = static_cast<int>(samples.size());
        float first = 0.f, lo = 0.f, lo2 = 0.f;
        for (int i = 0; i < count; ++i) {
            int idx = start + i;
            if (idx >= n) {
                if (!wrap) break;
                idx %= n;
            }
            const float x = rng.next();
            // Two poles, so the top end rolls off softly instead of hissing.
            first += lowpass * (x - first);
            lo += lowpass * (first - lo);
            lo2 += highpass * (lo - lo2);
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            samples[static_cast<std::size_t>(idx)] += (lo - lo2) * gain * envelope(t);
        }
    }

    /// Makes the first `seconds` loop: the samples past them fade into the start, so the end
    /// runs straight on into the beginning; then drops them.
    void closeLoop(float seconds) {
        const auto keep = static_cast<std::size_t>(seconds * static_cast<float>(rate));
        const std::size_t extra = samples.size() > keep ? samples.size() - keep : 0;
        for (std::size_t i = 0; i < extra; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(extra);
            samples[i] = samples[i] * w + samples[keep + i] * (1.f - w);
        }
        samples.resize(std::min(keep, samples.size()));
    }

    /// Levels the clip to `levelDb` of loudness (see loudnessDb), or lower where its peak
    /// would pass the ceiling, and fades the last few milliseconds (unless the clip loops).
    std::shared_ptr<platform::AudioClip> finish(std::string name, float levelDb, bool loop = false) {
        float top = 0.f;
        for (float v : samples) top = std::max(top, std::abs(v));
        const float level = loudness(loop);
        float scale = level > 0.f ? std::pow(10.f, levelDb / 20.f) / level : 0.f;
        // Peaks past the ceiling: up to 6 dB of them are rounded off by a soft knee (only the
        // few loudest samples, a kick or a strike, pass its start); beyond that the clip is
        // turned down.
        constexpr float ceiling = SoundBank::peakCeiling, knee = 0.55f, width = ceiling - knee;
        if (top * scale > 2.f * ceiling) scale = 2.f * ceiling / top;
        const bool limit = top * scale > ceiling;
        for (float& v : samples) {
            v *= scale;
            if (limit && std::abs(v) > knee)
                v = std::copysign(knee + width * std::tanh((std::abs(v) - knee) / width), v);
        }
        if (!loop) {
            const std::size_t fade = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(rate / 200));
            for (std::size_t i = 0; i < fade; ++i)
                samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
        }
        return platform::AudioClip::fromFloat(std::move(name), rate, 1, std::move(samples));
    }

private:
    /// A loop is as loud as its RMS over the whole clip; a one-shot as the RMS of its loudest
    /// 100 ms, which is what the ear takes for the loudness of a short sound.
    float loudness(bool loop) const {
        if (samples.empty()) return 0.f;
        if (loop) {
            double sum = 0.0;
            for (float v : samples) sum += static_cast<double>(v) * v;
            return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
        }
        const std::size_t window = std::min(samples.size(), static_cast<std::size_t>(rate / 10));
        double sum = 0.0, best = 0.0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
            if (i >= window) sum -= static_cast<double>(samples[i - window]) * samples[i - window];
            if (i + 1 >= window) best = std::max(best, sum);
        }
        return static_cast<float>(std::sqrt(std::max(best, 0.0) / static_cast<double>(window)));
    }

    int rate;
    std::vector<float> samples;
};

auto decay(float k) {
    return [k](float t) { return std::exp(-t * k); };
}

std::shared_ptr<platform::AudioClip> chime(const char* name, std::initializer_list<int> notes, float step, float tail,
                                           float levelDb) {
    const float total = step * static_cast<float>(notes.size()) + tail;
    Track t(total, fxRate);
    float at = 0.f;
    for (int n : notes) {
        t.note(at, noteHz(n), tail + 0.05f, 0.6f, Voice::Bell);
        t.note(at, noteHz(n + 12), tail * 0.6f, 0.15f, Voice::Sine);
        at += step;
    }
    return t.finish(name, levelDb);
}

std::shared_ptr<platform::AudioClip> music() {
    // 110 beats a minute, 8 bars of 4: C - G - Am - F, twice, the second time with a melody.
    constexpr float beat = 60.f / 110.f;
    constexpr int bars = 8;
    Track t(beat * 4.f * bars, musicRate);
    const int roots[] = {48, 55, 57, 53};
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const int melody[] = {76, 79, 81, 79, 76, 74, 72, 74, 74, 76, 79, 76, 72, 74, 72, 69};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const float t0 = static_cast<float>(bar) * 4.f * beat;
        t.note(t0, noteHz(roots[c]), beat * 1.8f, 0.32f, Voice::Bass, 0.f, true);
        t.note(t0 + 2.f * beat, noteHz(roots[c]), beat * 1.8f, 0.26f, Voice::Bass, 0.f, true);
        for (int k = 0; k < 8; ++k) {
            const int n = chords[c][k % 3] + (k >= 4 ? 12 : 0);
            t.note(t0 + static_cast<float>(k) * beat * 0.5f, noteHz(n), beat * 0.9f, 0.12f, Voice::Pluck, 0.f, true);
        }
        for (int k = 0; k < 3; ++k) t.note(t0, noteHz(chords[c][k]), beat * 4.f, 0.035f, Voice::Pad, 0.f, true);
        if (bar >= 4)
            for (int k = 0; k < 4; ++k)
                t.note(t0 + static_cast<float>(k) * beat, noteHz(melody[(bar - 4) * 4 + k]), beat * 1.2f, 0.16f,
                       Voice::Bell, 0.f, true);
        for (int k = 0; k < 4; ++k) {
            const float at = t0 + static_cast<float>(k) * beat;
            if (k % 2 == 0) t.note(at, 110.f, 0.18f, 0.3f, Voice::Sine, 45.f, true); // soft kick
            t.noise(at + beat * 0.5f, 0.06f, 0.1f, 0.9f, 0.5f, static_cast<std::uint32_t>(bar * 8 + k + 1), decay(60.f),
                    true); // shaker
        }
    }
    // Levelled for what plays: the clip at its source's volume.
    return t.finish("music", SoundBank::musicLevelDb - 20.f * std::log10(SoundBank::musicVolume), true);
}

} // namespace

void buildSounds(AssetLibrary& lib) {
    SoundBank& s = lib.sounds;
    {
        Track t(0.22f, fxRate);
        t.note(0.f, 330.f, 0.2f, 0.25f, Voice::Sine, 620.f);
        t.noise(0.f, 0.22f, 0.5f, 0.25f, 0.05f, 11,
                [](float x) { return std::sin(std::min(x / 0.22f, 1.f) * 3.14159f); });
        s.pickupIron = t.finish("pickupIron", fx - 1.f);
    }
    {
        Track t(0.3f, fxRate);
        t.note(0.f, 170.f, 0.25f, 0.7f, Voice::Sine, 70.f);
        t.noise(0.f, 0.12f, 0.6f, 0.12f, 0.02f, 12, decay(30.f));
        s.dropIron = t.finish("dropIron", fx);
    }
    {
        // A steady hiss whose swell repeats exactly over the clip, so it loops without a seam.
        constexpr float len = 2.f;
        Track t(len + 0.1f, fxRate);
        t.noise(0.f, len + 0.1f, 0.6f, 0.35f, 0.08f, 13, [](float x) {
            return 0.7f + 0.2f * std::sin(twoPi * x / len) + 0.1f * std::sin(twoPi * 3.f * x / len);
        });
        t.closeLoop(len);
        s.loopIroning = t.finish("loopIroning", SoundBank::hissLevelDb, true);
    }
    s.ironCompletedSound = chime("ironCompleted", {72, 76, 79, 84}, 0.07f, 0.6f, fx);
    {
        Track t(0.16f, fxRate);
        t.noise(0.f, 0.16f, 0.8f, 0.5f, 0.12f, 15,
                [](float x) { return std::sin(std::min(x / 0.16f, 1.f) * 3.14159f); });
        t.note(0.f, noteHz(79), 0.12f, 0.12f, Voice::Pluck);
        s.tapSoundFoldClothes = t.finish("tapFold", fx - 1.f);
    }
    s.completedFoldClothes = chime("completedFold", {79, 84}, 0.09f, 0.45f, fx);
    {
        Track t(0.09f, fxRate);
        t.note(0.f, 880.f, 0.08f, 0.6f, Voice::Sine, 620.f);
        t.note(0.f, 1760.f, 0.04f, 0.15f, Voice::Sine);
        s.playBTNSound = t.finish("click", fx - 2.f);
    }
    {
        Track t(0.35f, fxRate);
        t.note(0.f, noteHz(83), 0.07f, 0.4f, Voice::Triangle);
        t.note(0.07f, noteHz(88), 0.28f, 0.4f, Voice::Bell);
        t.note(0.07f, noteHz(100), 0.15f, 0.08f, Voice::Sine);
        s.coinSound = t.finish("coin", fx);
    }
    s.unlockedCustomization = chime("unlocked", {72, 76, 79, 84, 88}, 0.06f, 0.7f, fx);
    {
        constexpr float beat = 0.16f;
        Track t(2.2f, fxRate);
        const int tune[] = {72, 76, 79, 84, 79, 84};
        const float when[] = {0.f, 1.f, 2.f, 3.f, 4.5f, 5.f};
        for (int i = 0; i < 6; ++i) t.note(when[i] * beat, noteHz(tune[i]), i == 5 ? 1.3f : 0.5f, 0.5f, Voice::Bell);
        for (int n : {60, 64, 67, 72}) t.note(5.f * beat, noteHz(n), 1.3f, 0.08f, Voice::Pad);
        t.note(5.f * beat, noteHz(48), 1.2f, 0.3f, Voice::Bass);
        s.winSound = t.finish("win", fx);
    }
    {
        Track t(0.9f, fxRate);
        t.note(0.f, 392.f, 0.28f, 0.4f, Voice::Triangle, 349.f);
        t.note(0.3f, 330.f, 0.6f, 0.4f, Voice::Triangle, 196.f);
        s.dieSound = t.finish("die", fx);
    }
    for (int i = 0; i < 3; ++i) {
        Track t(0.25f, fxRate);
        t.note(0.f, noteHz(84 + i * 3), 0.22f, 0.4f, Voice::Bell);
        t.noise(0.f, 0.05f, 0.4f, 0.8f, 0.4f, static_cast<std::uint32_t>(20 + i), decay(80.f));
        s.breakBeadSounds.push_back(t.finish("bead" + std::to_string(i), fx - 1.f));
    }
    s.music = music();
}

} // namespace content
