// SoundManager: each game event's clip, source, pitch and volume as the sound device hears
// them, the rising gem pitch, the silent first drop and the two fades.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/SoundManager.h"
#include "backends/headless/HeadlessRuntime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "support/TestSupport.h"

namespace {

using game::SoundManager;
using platform::AudioSource;

// Drives a SoundManager inside a headless engine and checks it through the audio log and the state
// of its sources. Each test builds its own Sounds, calls the manager directly, then reads the
// newest log entry, counts entries or looks at a source. Clips are silent buffers, so their name
// is what ties a call to its log entry. Pitch, volume, the gem counter and the first-drop state
// outlive a call, so order within a test matters, and a fade needs frames to run.
std::shared_ptr<platform::AudioClip> clip(const std::string& name) {
    return platform::AudioClip::fromFloat(name, 8000, 1, std::vector<float>(8000, 0.f)); // 1 s
}

// A sound manager with its four sources on their own objects. The effect sources start at
// pitch 2 and volume 0.5, so "set to 1" and "kept" are told apart; the ironing loop and an
// effect on audio1 are already sounding, so the stops show.
struct Sounds {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    SoundManager* sm = nullptr;

    Sounds() {
        auto& scene = rt.engine().scene();
        {
            platform::Scene::Build build(scene);
            auto& root = scene.createObject("sound");
            sm = &root.addComponent<SoundManager>();
            auto source = [&](const char* name) {
                auto& o = scene.createObject(name);
                o.transform().setParent(&root.transform());
                return &o.addComponent<AudioSource>();
            };
            sm->music = source("music");
            sm->audio1 = source("audio1");
            sm->audio2 = source("audio2");
            sm->audio3 = source("audio3");
            sm->breakBeadSounds = {clip("bead0"), clip("bead1")};
            sm->dieSound = clip("die");
            sm->winSound = clip("win");
            sm->pickupIron = clip("pickup");
            sm->dropIron = clip("drop");
            sm->loopIroning = clip("loop");
            sm->ironCompletedSound = clip("ironed");
            sm->tapSoundFoldClothes = clip("tap");
            sm->completedFoldClothes = clip("folded");
            sm->playBTNSound = clip("click");
            sm->coinSound = clip("coin");
            sm->unlockedCustomization = clip("unlocked");
        }
        for (AudioSource* s : {sm->audio1, sm->audio2, sm->audio3}) {
            s->setPitch(2.f);
            s->setVolume(0.5f);
        }
        sm->audio2->setLoop(true);
        sm->audio2->setClip(sm->loopIroning);
        sm->audio2->play();
        sm->audio1->setClip(clip("earlier"));
        sm->audio1->play();
        rt.step();
    }

    // Needs at least one logged play. The constructor makes two, so after an event that plays
    // nothing this returns the fixture's "earlier" entry and the comparisons show the mismatch.
    platform::AudioLogEntry last() { return *rt.audioLog().lastPlay(); }
};

TEST(SoundManager, EachEventPlaysItsClipOnItsSource) {
    // A volume of 0.5 means the event keeps what the fixture set, while 1 or 0.8 is a volume it
    // sets itself. No row expects the fixture's pitch of 2, so every event here has to set a
    // pitch.
    struct Case {
        const char* name;
        std::function<void(SoundManager&)> call;
        const char* source;
        const char* clip;
        float pitch;
        float volume;
        bool stopsLoop;
        bool stopsAudio1;
    };
    const Case cases[] = {
        {"gem", [](SoundManager& s) { s.collectGemSound(); }, "audio3", "coin", 0.95f, 1.f, false, false},
        {"click", [](SoundManager& s) { s.playClickPlaySound(); }, "audio3", "click", 1.f, 1.f, false, false},
        {"unlocked", [](SoundManager& s) { s.playUnlockedCustomizationSound(); }, "audio3", "unlocked", 1.f, 1.f, false,
         false},
        {"level complete", [](SoundManager& s) { s.playLevelComplete(); }, "audio1", "win", 1.f, 0.8f, true, false},
        {"garment folded", [](SoundManager& s) { s.playCompleteClothing(); }, "audio1", "folded", 1.f, 0.5f, true,
         false},
        {"fold tap", [](SoundManager& s) { s.playFoldClothesSound(); }, "audio1", "tap", 1.f, 0.5f, true, false},
        {"pickup", [](SoundManager& s) { s.playIronPickupSound(); }, "audio1", "pickup", 1.f, 0.5f, true, false},
        {"garment ironed", [](SoundManager& s) { s.playIronCompletedSound(); }, "audio3", "ironed", 1.f, 0.5f, true,
         true},
        {"bead with pitch", [](SoundManager& s) { s.playBreakBeadSound(1, 1.3f); }, "audio2", "bead1", 1.3f, 0.5f,
         false, false},
        {"bead", [](SoundManager& s) { s.playBreakBeadSound(0); }, "audio2", "bead0", 1.f, 0.5f, false, false},
        {"die", [](SoundManager& s) { s.playDieSound(); }, "audio3", "die", 1.f, 0.8f, false, false},
        {"win", [](SoundManager& s) { s.playWinSound(); }, "audio3", "win", 1.f, 0.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, since volume carries over: after "level complete" the fold
        // tap would be logged at 0.8, not 0.5.
        Sounds sounds;
        c.call(*sounds.sm);
        const auto played = sounds.last();
        EXPECT_EQ(played.objectName, c.source);
        EXPECT_EQ(played.clipName, c.clip);
        EXPECT_FLOAT_EQ(played.pitch, c.pitch);
        EXPECT_FLOAT_EQ(played.volume, c.volume);
        // A bead plays on audio2 itself, so isPlaying() would answer for the bead, not the loop.
        // Events on audio1 skip the second check for the same reason.
        const bool beadOnLoopSource = std::string(c.source) == "audio2";
        if (!beadOnLoopSource) {
            EXPECT_EQ(sounds.sm->audio2->isPlaying(), !c.stopsLoop);
        }
        if (std::string(c.source) != "audio1") {
            EXPECT_EQ(sounds.sm->audio1->isPlaying(), !c.stopsAudio1);
        }
    }
}

// The list holds two beads, so 2 is the first index past its end. The test counts plays because
// last() would still return an entry made by the fixture.
TEST(SoundManager, BeadIndexOutsideTheListPlaysNothing) {
    Sounds sounds;
    const auto before = sounds.rt.audioLog().plays().size();
    sounds.sm->playBreakBeadSound(2);
    sounds.sm->playBreakBeadSound(-1);
    EXPECT_EQ(sounds.rt.audioLog().plays().size(), before);
}

TEST(SoundManager, GemPitchRisesToItsCapAndABatchResetsIt) {
    Sounds sounds;
    // gemCounter holds the pitch of the next gem: a call plays it, then raises it by 0.05. From
    // 0.95 that gives 1, 1.05 and 1.1, where it stays.
    for (float pitch : {0.95f, 1.f, 1.05f, 1.1f, 1.1f}) {
        sounds.sm->collectGemSound();
        EXPECT_NEAR(sounds.last().pitch, pitch, 1e-5f);
    }
    sounds.sm->gemCounter = 0.95f; // what a new batch of gems does
    sounds.sm->collectGemSound();
    EXPECT_NEAR(sounds.last().pitch, 0.95f, 1e-5f);
    sounds.sm->setGemCounter(1.05f);
    sounds.sm->collectGemSound();
    EXPECT_NEAR(sounds.last().pitch, 1.05f, 1e-5f);
}

TEST(SoundManager, OnlyTheFirstDropIsSilentAndEveryDropStartsTheLoop) {
    Sounds sounds;
    auto& log = sounds.rt.audioLog();
    // Removes the fixture's own start of the loop, which would otherwise be counted below.
    log.clear();
    sounds.sm->playIronDropSound();
    EXPECT_TRUE(log.plays("drop").empty());
    ASSERT_EQ(log.plays("loop").size(), 1u);
    EXPECT_EQ(log.plays("loop")[0].objectName, "audio2");
    // Drop plays lag the calls by one: the second call makes one drop and two loop starts, the
    // third two and three.
    for (int drop = 2; drop <= 3; ++drop) {
        sounds.sm->playIronDropSound();
        ASSERT_EQ(log.plays("drop").size(), static_cast<std::size_t>(drop - 1));
        EXPECT_EQ(log.plays("drop").back().objectName, "audio1");
        EXPECT_FLOAT_EQ(log.plays("drop").back().pitch, 1.f);
        EXPECT_FLOAT_EQ(log.plays("loop").back().pitch, 2.f); // the loop source keeps its pitch
        EXPECT_EQ(log.plays("loop").size(), static_cast<std::size_t>(drop));
    }
}

TEST(SoundManager, LevelCompleteVolumeStaysForLaterEffectsOnItsSource) {
    Sounds sounds;
    sounds.sm->playLevelComplete();
    sounds.sm->playFoldClothesSound();
    EXPECT_FLOAT_EQ(sounds.last().volume, 0.8f);
}

TEST(SoundManager, MusicFadesInTwentyStepsThenSwitchesOff) {
    Sounds sounds;
    AudioSource& music = *sounds.sm->music;
    music.setVolume(1.f);
    sounds.sm->stopMusicTitle();
    EXPECT_FLOAT_EQ(music.volume(), 0.95f); // the first step is immediate
    // Nineteen steps of 0.05 remain. The checks bracket the end between 1.85 s and 2.15 s, which
    // fits steps about 0.1 s apart (19 x 0.1 = 1.9 s).
    sounds.rt.runFor(1.85f);
    EXPECT_GT(music.volume(), 0.f);
    EXPECT_TRUE(music.object().activeSelf());
    sounds.rt.runFor(0.3f);
    // This comparison has practically no tolerance around zero, so a remainder such as 1e-7 from
    // repeated subtraction would fail.
    EXPECT_FLOAT_EQ(music.volume(), 0.f);
    EXPECT_FALSE(music.object().activeSelf());
}

TEST(SoundManager, MusicAlreadySilentSwitchesOffAtOnce) {
    Sounds sounds;
    sounds.sm->music->setVolume(0.f);
    // No frame runs after this call, so the object must already be off when it returns.
    sounds.sm->stopMusicTitle();
    EXPECT_FALSE(sounds.sm->music->object().activeSelf());
}

TEST(SoundManager, WinFadeLeavesAudio3SilentUntilAnEffectSetsItsVolume) {
    Sounds sounds;
    sounds.sm->playClickPlaySound(); // volume 1
    sounds.sm->stopWinSound();
    // From volume 1 this fade ends between 1.3 s and 1.6 s, sooner than the music's, and unlike
    // that one it leaves the object active.
    sounds.rt.runFor(1.3f);
    EXPECT_GT(sounds.sm->audio3->volume(), 0.f);
    sounds.rt.runFor(0.3f);
    EXPECT_FLOAT_EQ(sounds.sm->audio3->volume(), 0.f);
    EXPECT_TRUE(sounds.sm->audio3->object().activeSelf());
    // The win and garment-ironed sounds keep the volume they find, so they are logged as plays at
    // volume 0. The die sound sets 0.8 itself, which ends the silence.
    sounds.sm->playWinSound();
    EXPECT_FLOAT_EQ(sounds.last().volume, 0.f);
    sounds.sm->playIronCompletedSound();
    EXPECT_FLOAT_EQ(sounds.last().volume, 0.f);
    sounds.sm->playDieSound();
    EXPECT_FLOAT_EQ(sounds.last().volume, 0.8f);
}

TEST(SoundManager, TheGlobalPauseChangesNothingButWhatIsHeard) {
    Sounds sounds;
    // Plays are still logged while paused, only with heard false. State moves on too: one gem
    // takes the counter from 0.95 to 1, and the drop still uses up the silent first one.
    sounds.rt.engine().audio().setPaused(true);
    sounds.sm->collectGemSound();
    sounds.sm->playIronDropSound();
    EXPECT_FALSE(sounds.last().heard);
    EXPECT_NEAR(sounds.sm->gemCounter, 1.f, 1e-5f);
    EXPECT_EQ(sounds.sm->firsTimeDrop, 1);
}

TEST(SoundManager, InstanceIsTheStartedComponentUntilItIsDestroyed) {
    Sounds sounds;
    EXPECT_EQ(SoundManager::instance(sounds.rt.engine()), sounds.sm);
    sounds.rt.engine().scene().destroy(sounds.sm->object());
    sounds.rt.step();
    EXPECT_EQ(SoundManager::instance(sounds.rt.engine()), nullptr);
}

} // namespace
