/*
 * Builds PCM clips from sample vectors handed in by the caller and reads them back in either
 * format. Both factories check the shape before constructing, then move the samples into the one
 * vector that matches the format tag, so the other stays empty. The readers branch on that tag to
 * choose their vector.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace platform {

namespace {
constexpr int maxSampleRate = 384000;

// Scaling by 32767 keeps both ends inside 16 bits: 1 gives 32767 and -1 gives -32767. NaN becomes
// silence first, because clamp would pass it through and lround has no defined result for it.
std::int16_t toShort(float value) {
    const float clamped = std::isnan(value) ? 0.f : std::clamp(value, -1.f, 1.f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.f));
}
} // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, SampleFormat format, std::size_t frameTotal)
    : clipName(std::move(name)), rate(sampleRate), channelCount(channels), sampleFormat(format), frames(frameTotal) {}

bool AudioClip::validShape(int sampleRate, int channels, std::size_t sampleCount) {
    if (sampleRate < 1 || sampleRate > maxSampleRate) return false;
    if (channels != 1 && channels != 2) return false;
    // Three samples in two channels leave 3 % 2 = 1 and are refused, as the last frame would lack
    // its right sample.
    return sampleCount > 0 && sampleCount % static_cast<std::size_t>(channels) == 0;
}

std::shared_ptr<AudioClip> AudioClip::fromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> interleaved) {
    if (!validShape(sampleRate, channels, interleaved.size())) return nullptr;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(
        new AudioClip(std::move(name), sampleRate, channels, SampleFormat::Float32, frames));
    clip->floats = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<std::int16_t> interleaved) {
    if (!validShape(sampleRate, channels, interleaved.size())) return nullptr;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels, SampleFormat::Int16, frames));
    clip->shorts = std::move(interleaved);
    return clip;
}

float AudioClip::sample(std::size_t frame, int channel) const {
    assert(frame < frames && channel >= 0 && channel < channelCount);
    // Frame 3, channel 1 of a stereo clip is index 3 * 2 + 1 = 7.
    const std::size_t index = frame * static_cast<std::size_t>(channelCount) + static_cast<std::size_t>(channel);
    if (sampleFormat == SampleFormat::Float32) return floats[index];
    // Maps -32768 to exactly -1, while 32767 lands just below 1.
    return static_cast<float>(shorts[index]) / 32768.f;
}

std::vector<std::int16_t> AudioClip::toInt16() const {
    if (sampleFormat == SampleFormat::Int16) return shorts;
    std::vector<std::int16_t> out(floats.size());
    std::transform(floats.begin(), floats.end(), out.begin(), toShort);
    return out;
}

} // namespace platform
