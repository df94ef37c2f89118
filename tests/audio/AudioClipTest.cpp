// Clip factories and the sound generators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSynth.h"

using namespace platform;

namespace {

// A factory answers a bad shape with a null pointer, and both sample formats must follow the same
// rules for rate, channels and sample count.
TEST(AudioClip, FactoriesRefuseBadShapes) {
    struct Case {
        int rate, channels;
        std::size_t samples;
        bool ok;
    };
    // Nine samples in two channels leave half a frame over, so they are refused. Three channels
    // are refused although nine divides evenly, because only mono and stereo are accepted. A clip
    // without samples is refused too.
    const Case cases[] = {{44100, 1, 10, true},  {44100, 2, 10, true},   {44100, 2, 9, false},
                          {44100, 3, 9, false},  {44100, 0, 10, false},  {0, 1, 10, false},
                          {-8000, 1, 10, false}, {400000, 1, 10, false}, {44100, 1, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(AudioClip::fromFloat("f", c.rate, c.channels, std::vector<float>(c.samples)) != nullptr, c.ok)
            << c.rate << " Hz, " << c.channels << " ch, " << c.samples;
        EXPECT_EQ(AudioClip::fromInt16("s", c.rate, c.channels, std::vector<std::int16_t>(c.samples)) != nullptr, c.ok);
    }
}

TEST(AudioClip, StereoLengthCountsFramesAndSamplesReadTheSameInEitherFormat) {
    // Eight samples in two channels make 4 frames, which at 4 frames a second last exactly one
    // second. Counting samples instead would give two.
    const auto stereo = AudioClip::fromInt16("pair", 4, 2, {32767, -32768, 0, 16384, 1, 2, 3, 4});
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->frameCount(), 4u);
    EXPECT_DOUBLE_EQ(stereo->lengthSeconds(), 1.0);
    EXPECT_EQ(stereo->format(), SampleFormat::Int16);
    // sample() takes the frame and then the channel, and 16-bit values are divided by 32768. So
    // 32767 reads as 0.99997, just short of 1, and -32768 as exactly -1. Frame 1, channel 1 is the
    // fourth value, 16384, which reads as 0.5.
    EXPECT_NEAR(stereo->sample(0, 0), 1.f, 1e-4);
    EXPECT_FLOAT_EQ(stereo->sample(0, 1), -1.f);
    EXPECT_FLOAT_EQ(stereo->sample(1, 1), 0.5f);
    // A 16-bit clip has no float samples to hand out, so code that wants them must check the
    // format or go through sample().
    EXPECT_TRUE(stereo->floatSamples().empty());

    const auto loud = AudioClip::fromFloat("loud", 8000, 1, {2.f, -2.f, 0.5f, std::nanf("")});
    ASSERT_TRUE(loud);
    // Going back to 16 bits clamps to the range -1 to 1 and multiplies by 32767, so -2 gives
    // -32767 rather than -32768, and 0.5 gives 16383.5, rounded to 16384.
    EXPECT_EQ(loud->toInt16(), (std::vector<std::int16_t>{32767, -32767, 16384, 0})) << "clamped, NaN silenced";
}

TEST(AudioSynth, ToneHasItsLengthPeakAndClickFreeEnds) {
    ToneShape shape;
    shape.frequency = 440.f;
    shape.seconds = 0.25f;
    shape.gain = 0.6f;
    shape.envelope = {0.01f, 0.f, 1.f, 0.05f};
    const auto tone = AudioSynth::tone("beep", shape, 8000);
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->name(), "beep");
    // 0.25 seconds at 8000 samples a second.
    EXPECT_EQ(tone->frameCount(), 2000u);
    const auto s = tone->floatSamples();
    float peak = 0.f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // At 440 Hz there are about 18 samples to a cycle, so none need fall exactly on the crest;
    // hence the tolerance around the gain of 0.6.
    EXPECT_NEAR(peak, 0.6f, 0.01f);
    EXPECT_NEAR(s.front(), 0.f, 1e-6f);
    EXPECT_LT(std::abs(s.back()), 0.01f) << "the release brings it down to nothing";

    // A frequency of zero, a negative length and a length of 600 seconds are each refused with a
    // null pointer while the other values stay good.
    EXPECT_FALSE(AudioSynth::tone("x", ToneShape{0.f, 0.f, 0.2f, Waveform::Sine, 0.5f, {}}));
    EXPECT_FALSE(AudioSynth::tone("x", ToneShape{440.f, 0.f, -1.f, Waveform::Sine, 0.5f, {}}));
    EXPECT_FALSE(AudioSynth::tone("x", ToneShape{440.f, 0.f, 600.f, Waveform::Sine, 0.5f, {}}));
}

TEST(AudioSynth, GlideRisesInPitch) {
    // The frequency moves from 200 to 800 Hz over one second. The envelope has no fades, so the
    // pitch can be measured right up to both ends.
    ToneShape shape{200.f, 800.f, 1.f, Waveform::Sine, 0.5f, {0.f, 0.f, 1.f, 0.f}};
    const auto tone = AudioSynth::tone("rise", shape, 16000);
    ASSERT_TRUE(tone);
    const auto s = tone->floatSamples();
    // Estimates pitch by counting sign changes. A sine crosses zero twice in a cycle, so the count
    // divided by twice the duration gives the average frequency of the stretch.
    auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.f) != (s[i] < 0.f);
        return n;
    };
    // First and last tenth: about 2 * 210 Hz * 0.1 s and 2 * 760 Hz * 0.1 s.
    EXPECT_NEAR(crossings(0, 1600), 42, 4);
    EXPECT_NEAR(crossings(14400, 16000), 152, 8);
}

// The same seed must give identical samples, so a sound can be made again exactly, and another
// seed must give different ones. The gain of 0.5 is a hard limit on every sample.
TEST(AudioSynth, NoiseIsRepeatablePerSeed) {
    const auto a = AudioSynth::noiseBurst("hiss", 0.1f, 0.5f, 7);
    const auto b = AudioSynth::noiseBurst("hiss", 0.1f, 0.5f, 7);
    const auto c = AudioSynth::noiseBurst("hiss", 0.1f, 0.5f, 8);
    ASSERT_TRUE(a && b && c);
    const auto sa = a->floatSamples(), sb = b->floatSamples(), sc = c->floatSamples();
    EXPECT_TRUE(std::equal(sa.begin(), sa.end(), sb.begin(), sb.end()));
    EXPECT_FALSE(std::equal(sa.begin(), sa.end(), sc.begin(), sc.end()));
    EXPECT_TRUE(std::all_of(sa.begin(), sa.end(), [](float v) { return std::abs(v) <= 0.5f; }));
}

} // namespace
