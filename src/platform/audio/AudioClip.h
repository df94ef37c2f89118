#pragma once
// AudioClip: one sound held in memory as PCM samples, shared by every source that plays it.
//
// Contract: a clip is immutable once made, so it can be shared freely (`std::shared_ptr`)
// between sources and handed to a backend. Samples are interleaved (left, right, left, ...)
// for stereo. Only the factories make clips and they refuse bad data with nullptr: a sample
// rate outside 1..384000 Hz, a channel count other than 1 or 2, no samples at all, or a
// sample count that is not a whole number of frames. Any thread may read a clip.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class SampleFormat { Float32, Int16 };

class AudioClip {
public:
    /// A clip of float samples (nominally -1..1). nullptr for bad data (see above).
    static std::shared_ptr<AudioClip> fromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> interleaved);
    /// A clip of signed 16-bit samples. nullptr for bad data (see above).
    static std::shared_ptr<AudioClip> fromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> interleaved);

    const std::string& name() const { return clipName; }
    int sampleRate() const { return rate; }
    int channels() const { return channelCount; }
    SampleFormat format() const { return sampleFormat; }
    /// Sample frames (one sample per channel each).
    std::size_t frameCount() const { return frames; }
    /// Length at pitch 1, in seconds.
    double lengthSeconds() const { return static_cast<double>(frames) / static_cast<double>(rate); }

    /// The stored samples; the span of the other format is empty.
    std::span<const float> floatSamples() const { return floats; }
    std::span<const std::int16_t> int16Samples() const { return shorts; }
    /// One sample as a float in -1..1 whatever the stored format. Asserts the indices are in range.
    float sample(std::size_t frame, int channel) const;
    /// The whole clip as 16-bit samples (float samples are clamped to -1..1 first), for
    /// backends that only take 16-bit buffers.
    std::vector<std::int16_t> toInt16() const;

private:
    AudioClip(std::string name, int sampleRate, int channels, SampleFormat format, std::size_t frames);
    static bool validShape(int sampleRate, int channels, std::size_t sampleCount);

    std::string clipName;
    int rate;
    int channelCount;
    SampleFormat sampleFormat;
    std::size_t frames;
    std::vector<float> floats;
    std::vector<std::int16_t> shorts;
};

} // namespace platform
