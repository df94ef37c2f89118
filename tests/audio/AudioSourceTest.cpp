// Audio sources driven through the engine, read back from the headless runtime's recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/audio/AudioSource.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

using Kind = AudioLogEntry::Kind;

/// A silent clip of exactly `seconds` at 1 kHz.
std::shared_ptr<AudioClip> clipOf(const char* name, double seconds) {
    // Half a second becomes 500 samples. The length must come to at least one sample, because the
    // factory refuses an empty clip and returns null.
    return AudioClip::fromFloat(name, 1000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.f));
}

// Members are built in this order, and the order matters: the scene and device references point
// into the runtime, and the source is added to an object of that scene. Every test starts with a
// half-second clip set and nothing playing.
struct AudioFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()}; // 60 frames a second
    Scene& scene = rt.engine().scene();
    RecordingAudioDevice& device = rt.audioLog();
    std::shared_ptr<AudioClip> drop = clipOf("drop", 0.5);
    SceneObject& board = scene.createObject("Board");
    AudioSource& source = board.addComponent<AudioSource>();

    void SetUp() override { source.setClip(drop); }
};

TEST_F(AudioFixture, VolumeAndPitchAreKeptInRangeAndReachAPlayingVoiceClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set, volume, pitch;
    };
    // Volume is held between 0 and 1 and pitch between 0 and 3, infinities included. NaN has no
    // nearest end, so it becomes silence for volume and normal speed for pitch.
    const Case cases[] = {{1.3f, 1.f, 1.3f}, {-0.2f, 0.f, 0.f}, {0.5f, 0.5f, 0.5f}, {1.f, 1.f, 1.f}, {0.f, 0.f, 0.f},
                          {inf, 1.f, 3.f},   {-inf, 0.f, 0.f},  {7.f, 1.f, 3.f},    {nan, 0.f, 1.f}};
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so a setter that ignored its input instead of
        // clamping it would be caught.
        source.setVolume(0.25f);
        source.setPitch(0.25f);
        source.setVolume(c.set);
        source.setPitch(c.set);
        EXPECT_EQ(source.volume(), c.volume) << "volume set to " << c.set;
        EXPECT_EQ(source.pitch(), c.pitch) << "pitch set to " << c.set;
    }

    source.setVolume(0.5f);
    source.play();
    source.setVolume(1.3f);
    // Setting the volume during a sound reaches the device as a change entry and does not start
    // the sound again.
    ASSERT_EQ(device.entries().back().kind, Kind::Change);
    EXPECT_EQ(device.entries().back().volume, 1.f) << "the device only ever hears the clamped value";
}

TEST_F(AudioFixture, PlayFromAComponentIsRecordedWithItsFrameObjectAndSettings) {
    struct Dropper : Component {
        AudioSource* sound = nullptr;
        int updates = 0;
        void update() override {
            // Plays in its third update and in no other, so one entry with a known frame number is
            // expected.
            if (++updates != 3) return;
            sound->setPitch(1.05f);
            sound->setVolume(0.8f);
            sound->play();
        }
    };
    board.addComponent<Dropper>().sound = &source;
    // Two more frames than the play needs, to show that it is recorded once and not on each later
    // frame.
    rt.step(5);

    const auto plays = device.plays("drop");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].objectName, "Board");
    // The first update runs in frame 1, so the third runs in frame 3, at 3/60 = 0.05 seconds.
    EXPECT_EQ(plays[0].frame, 3u);
    EXPECT_NEAR(plays[0].time, 3.0 / 60.0, 1e-6);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.05f);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(plays[0].heard);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, PlayAgainCutsTheOldSoundOffAndStartsFromTheBeginning) {
    source.play();
    rt.step(12);
    // Twelve frames at 60 a second are 0.2 seconds, still inside the half-second clip, so the next
    // play has something to cut off.
    EXPECT_NEAR(source.playbackPosition(), 0.2, 1e-4);

    source.play();
    EXPECT_EQ(source.playbackPosition(), 0.0);
    // The entries are the first play, a stop marked as restarted, and the second play. The stop
    // comes before the play, so the device is not asked for two voices at once.
    ASSERT_EQ(device.entries().size(), 3u);
    EXPECT_EQ(device.entries()[1].kind, Kind::Stop);
    EXPECT_EQ(device.entries()[1].reason, AudioStopReason::Restarted);
    EXPECT_EQ(device.entries()[1].clipName, "drop");
    EXPECT_EQ(device.entries()[2].kind, Kind::Play);
    EXPECT_EQ(device.soundingCount(), 1u) << "one source, one voice";

    // The restart has the full clip ahead of it: 30 frames, not the 18 left of the first play.
    rt.step(29);
    EXPECT_TRUE(source.isPlaying());
    rt.step();
    EXPECT_FALSE(source.isPlaying());

    // A new clip on a playing source is a new sound too: the old one stops at once.
    source.play();
    // Changing the clip stops the old sound but does not start the new one; that takes another
    // play(). The stop is recorded under the old clip's name.
    source.setClip(clipOf("chime", 1.0));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device.stops().back().reason, AudioStopReason::ClipChanged);
    EXPECT_EQ(device.stops().back().clipName, "drop");
}

TEST_F(AudioFixture, ANonLoopingSoundEndsAfterItsLengthOverItsPitch) {
    struct Case {
        float pitch;
        int frames; // 0.5 s clip at 60 frames a second
    };
    for (const Case c : {Case{1.f, 30}, Case{2.f, 15}, Case{0.5f, 60}}) {
        SCOPED_TRACE(c.pitch);
        source.setPitch(c.pitch);
        source.play();
        // The simulated clock runs on from case to case, so each duration is measured from its own
        // start.
        const double started = rt.engine().time().timeAsDouble();
        // Stops one frame short, so the two checks pin the end to an exact frame rather than to a
        // rough time.
        rt.step(c.frames - 1);
        EXPECT_TRUE(source.isPlaying());
        // The position is counted in seconds of the clip, not of real time: at pitch 2, 14 frames
        // reach 14 * 2 / 60 = 0.467 seconds.
        EXPECT_NEAR(source.playbackPosition(), (c.frames - 1) * c.pitch / 60.0, 1e-4);
        rt.step();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.playbackPosition(), 0.0);
        ASSERT_FALSE(device.stops().empty());
        EXPECT_EQ(device.stops().back().reason, AudioStopReason::Ended);
        // Real time is the clip's length divided by the pitch: 0.5 seconds at pitch 1, 0.25 at
        // pitch 2 and 1 second at pitch 0.5.
        EXPECT_NEAR(device.stops().back().time - started, 0.5 / c.pitch, 1e-4);
    }
}

TEST_F(AudioFixture, LoopingAndStillSoundsNeverEndOnTheirOwn) {
    source.setLoop(true);
    source.play();
    rt.runFor(2.1f); // four times round and a bit
    EXPECT_TRUE(source.isPlaying());
    // A loop wraps the position round at the clip's length, so it is the remainder after dividing
    // by 0.5. It is compared with the time really simulated, not with the 2.1 seconds asked for.
    EXPECT_NEAR(source.playbackPosition(), std::fmod(rt.simulatedSeconds(), 0.5), 1e-3);

    const double left = 0.5 - source.playbackPosition();
    source.setLoop(false); // the current pass is the last one
    // About 0.4 seconds of the pass are left. The source must still play 0.02 seconds before the
    // end and be finished 0.01 seconds after it; each step is longer than one frame of 0.0167
    // seconds.
    rt.runFor(static_cast<float>(left) - 0.02f);
    EXPECT_TRUE(source.isPlaying());
    rt.runFor(0.03f);
    EXPECT_FALSE(source.isPlaying());

    // At pitch 0 the position does not move, so even a sound that does not loop cannot reach its
    // end and has to be stopped by hand.
    source.setPitch(0.f);
    source.play();
    rt.runFor(3.f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.playbackPosition(), 0.0);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device.stops().back().reason, AudioStopReason::Stopped);
}

TEST_F(AudioFixture, GlobalPauseMutesButSourcesKeepPlayingAndChanging) {
    auto& musicObject = scene.createObject("Music");
    auto& music = musicObject.addComponent<AudioSource>();
    music.setClip(clipOf("theme", 4.0));
    music.setLoop(true);
    music.play();
    EXPECT_TRUE(device.plays("theme").at(0).heard);

    rt.engine().audio().setPaused(true);
    EXPECT_TRUE(device.paused());
    source.setPitch(1.05f);
    source.play();
    // Changes made during the pause are still passed to the device, so the music comes back at its
    // new volume.
    music.setVolume(0.3f);
    rt.step(2);

    const auto drop = device.lastPlay("drop");
    ASSERT_TRUE(drop);
    EXPECT_FALSE(drop->heard) << "played during the pause: recorded, not heard";
    EXPECT_FLOAT_EQ(drop->pitch, 1.05f);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 0.3f);
    EXPECT_EQ(device.entries().back().kind, Kind::Change);

    // The pause is a mute, not a freeze: the short sound runs out under it.
    rt.runFor(1.f);
    // The short clip lasts 0.5 / 1.05, about 0.48 seconds, so it ends within the paused second.
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GT(music.playbackPosition(), 1.0);

    rt.engine().audio().setPaused(false);
    EXPECT_FALSE(device.paused());
    EXPECT_EQ(device.soundingCount(), 1u) << "the music is still playing and heard again";
    source.play();
    EXPECT_TRUE(device.lastPlay("drop")->heard);
}

// A source can be silenced by switching off its object, by disabling the component or by
// destroying the object. All three go through the same stop with the reason Disabled.
TEST_F(AudioFixture, DisablingOrDestroyingStopsTheSourceAndPlayOnAwakePlaysOnEachEnable) {
    source.play();
    board.setActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(device.stops().back().reason, AudioStopReason::Disabled);

    {
        ScopedLogCapture capture(rt.engine().log());
        source.play();
        // The warning names the object, since a source has no name of its own in the message to
        // search for.
        EXPECT_TRUE(capture.contains(LogLevel::Warning, "Board"));
        EXPECT_EQ(device.plays().size(), 1u) << "a disabled source does not play";
    }

    // Set while the object is inactive, so it takes effect at the next enable. That is the second
    // play recorded, and enabling the component later starts the sound once more.
    source.setPlayOnAwake(true);
    board.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(device.plays().size(), 2u);

    source.setEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.setEnabled(true);
    EXPECT_TRUE(source.isPlaying());

    scene.destroy(board);
    // By the end of this frame the destruction must have reached the device and the registry, or
    // either would be left holding a source that no longer exists.
    rt.step();
    EXPECT_EQ(device.stops().back().reason, AudioStopReason::Disabled);
    EXPECT_EQ(device.soundingCount(), 0u);
    EXPECT_EQ(rt.engine().audio().sourceCount(), 0u) << "the registry forgets destroyed sources";
}

TEST_F(AudioFixture, ADeviceInstalledMidSoundPlaysItWholeBeforeItEnds) {
    auto music = clipOf("music", 1.0);
    source.setClip(music);
    source.play();
    rt.runFor(0.5f);
    // The second recorder uses the same engine clock, so its times and the source's agree.
    RecordingAudioDevice late(rt.engine().time());
    rt.engine().audio().setDevice(&late);
    ASSERT_EQ(late.plays("music").size(), 1u) << "the new device starts it from the beginning";
    EXPECT_EQ(source.playbackPosition(), 0.0) << "and the source's clock agrees";
    // Setting the device that is already in use must not count as a change, or every sound would
    // start again.
    rt.engine().audio().setDevice(&late);
    EXPECT_EQ(late.plays("music").size(), 1u) << "installing it again starts nothing twice";
    // The clip lasts one second from the swap. Had the source kept its old clock, half a second
    // in, it would have ended 0.5 seconds after the swap and failed the next check.
    rt.runFor(0.9f);
    EXPECT_TRUE(source.isPlaying()) << "not cut off half way through what the device plays";
    rt.runFor(0.2f);
    EXPECT_FALSE(source.isPlaying());
    ASSERT_EQ(late.stops().size(), 1u);
    EXPECT_EQ(late.stops()[0].reason, AudioStopReason::Ended);
    // The late recorder is a local and is destroyed before the fixture's runtime, so the engine
    // must be pointed back at a device that is still alive.
    rt.engine().audio().setDevice(&device);
}

TEST_F(AudioFixture, PlayOnAwakeInABuildPlaysOnceItsFieldsAreFilled) {
    AudioSource* built;
    {
        // While the build object lives, new components are held back from starting. Without it,
        // the source would be enabled as soon as it was added, before its clip and flag were set.
        // Leaving the block lets it start.
        Scene::Build build(scene);
        built = &scene.createObject("Splash").addComponent<AudioSource>();
        built->setClip(clipOf("whoosh", 1.0));
        built->setPlayOnAwake(true);
        EXPECT_TRUE(device.plays("whoosh").empty());
    }
    EXPECT_TRUE(built->isPlaying());
    EXPECT_EQ(device.plays("whoosh").size(), 1u);
}

TEST_F(AudioFixture, PlayWithoutAClipWarnsAndDoesNothing) {
    ScopedLogCapture capture(rt.engine().log());
    source.setClip(nullptr);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    // The refused play leaves no entry at all, not even a stop, because nothing was sounding when
    // the clip was taken away.
    EXPECT_TRUE(device.entries().empty());
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "no clip"));
}

} // namespace

namespace {

// A recording that runs for hours (the autoplay) must not keep every sound it ever heard.
TEST_F(AudioFixture, TheRecordingKeepsTheNewestEntriesUpToItsCapacityAndCountsTheRest) {
    EXPECT_EQ(device.capacity(), RecordingAudioDevice::defaultCapacity);
    // Small enough to overflow within a few plays.
    device.setCapacity(4);
    for (int i = 0; i < 5; ++i) {
        source.play(); // a stop of the one before (restarted) and a play, each time after the first
        rt.step();
    }
    ASSERT_EQ(device.entries().size(), 4u);
    // Five plays and the four restarts between them make nine entries. Four are kept, so five were
    // dropped.
    EXPECT_EQ(device.dropped(), 5u);
    EXPECT_EQ(device.entries().back().kind, Kind::Play);
    // One more frame was stepped after the last play, so that play belongs to the frame before the
    // current one.
    EXPECT_EQ(device.entries().back().frame, rt.engine().time().frameCount() - 1) << "the newest are kept";
    // The four entries kept are stop, play, stop, play.
    EXPECT_EQ(device.plays("drop").size(), 2u);
    EXPECT_EQ(device.soundingCount(), 1u) << "what is sounding is known whatever was dropped";

    // Lowering the capacity trims the record at once, without waiting for a new entry. Three more
    // go, which brings the count from 5 to 8, and the one left is the newest.
    device.setCapacity(1);
    ASSERT_EQ(device.entries().size(), 1u);
    EXPECT_EQ(device.dropped(), 8u);
    EXPECT_EQ(device.entries().front().kind, Kind::Play);
}

} // namespace
