// Sound on OpenAL Soft: voices follow the engine's calls, and a machine with no sound card
// runs the game silently, saying so once.
#include "DesktopFixture.h"

#include <chrono>
#include <sstream>
#include <thread>

#include "backends/desktop/OpenAlAudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"

namespace desktoptest {
namespace {

// OpenAL Soft reads its driver list once per process, so each case runs in a fresh one
// (the "threadsafe" death-test style re-executes this program for just that case).
#define IN_FRESH_PROCESS(body)                                                                                         \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                    \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            body();                                                                                                    \
            std::exit(::testing::Test::HasFailure() ? 1 : 0);                                                          \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")

std::shared_ptr<AudioClip> beep(float seconds) {
    ToneShape shape;
    shape.seconds = seconds;
    return AudioSynth::tone("beep", shape);
}

void runsSilentlyWithoutACard() {
    // No backend by that name: exactly what OpenAL sees on a machine without a sound card.
    ::setenv("ALSOFT_DRIVERS", "none", 1);
    DesktopSettings settings = offscreenSettings();
    settings.sound = true;
    EngineSettings engine = testsupport::quietSettings();
    engine.echoLog = true;
    testing::internal::CaptureStderr();
    auto rt = openOffscreen(settings, engine);
    ASSERT_TRUE(rt);
    AudioSource* source = nullptr;
    {
        Scene::Build build(rt->engine().scene());
        source = &rt->engine().scene().createObject("speaker").addComponent<AudioSource>();
        source->setClip(beep(0.5f));
        source->setLoop(true);
    }
    source->play();
    rt->step(30);
    rt->engine().audio().setPaused(true);
    rt->step(2);
    const std::string err = testing::internal::GetCapturedStderr();
    ::unsetenv("ALSOFT_DRIVERS");

    EXPECT_TRUE(rt->sound().isSilent());
    EXPECT_TRUE(source->isPlaying()) << "the game's own bookkeeping goes on as if it were heard";
    std::istringstream lines(err);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        ++count;
        EXPECT_NE(line.find("runs silently"), std::string::npos) << line;
    }
    EXPECT_EQ(count, 1) << err;
}

void voicesFollowTheEngine() {
    // OpenAL Soft's null output mixes in real time without a card, so the voices are real.
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    Log log(false);
    OpenAlAudioDevice device(log);
    const bool opened = device.open();
    ::unsetenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(opened);

    AudioVoiceStart looped{1, "loop", beep(0.2f), 1.f, 0.8f, true};
    AudioVoiceStart shortOne{2, "blip", beep(0.05f), 1.5f, 1.f, false};
    device.start(looped);
    device.start(shortOne);
    EXPECT_TRUE(device.isVoicePlaying(1));
    EXPECT_TRUE(device.isVoicePlaying(2));

    device.changeParameters(1, 0.f, 0.8f, true);
    EXPECT_FALSE(device.isVoicePlaying(1)) << "pitch 0 holds the voice";
    device.changeParameters(1, 1.f, 0.8f, true);
    EXPECT_TRUE(device.isVoicePlaying(1));

    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    device.update(0.25f);
    EXPECT_EQ(device.voiceCount(), 1u) << "the short clip ran out; the looped one goes on";
    EXPECT_TRUE(device.isVoicePlaying(1));

    device.setPaused(true);
    EXPECT_TRUE(device.isVoicePlaying(1)) << "the pause mutes; voices keep their place";
    device.stop(1, AudioStopReason::Stopped);
    EXPECT_EQ(device.voiceCount(), 0u);
}

TEST(Sound, WithoutASoundCardTheGamePlaysSilentlyAndSaysSoOnce) { IN_FRESH_PROCESS(runsSilentlyWithoutACard); }

TEST(Sound, VoicesStartHoldAtPitchZeroStopAndEnd) { IN_FRESH_PROCESS(voicesFollowTheEngine); }

} // namespace
} // namespace desktoptest
