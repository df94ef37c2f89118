// The steam's hiss follows the iron: loud while it moves, a simmer when it stands still, and
// the shared source's volume handed back once the loop is off it.

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "audio/SteamHissFader.h"
#include "backends/headless/HeadlessRuntime.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "support/TestSupport.h"

namespace {

using platform::AudioSource;

// Runs a SteamHissFader beside a SoundManager and reads what becomes of the volume of audio2. The
// manager starts and stops the loop on that source, while the fader sets its volume from the
// iron's movement, frame by frame. The iron is a bare transform that the test moves itself, so its
// speed is known exactly.
std::shared_ptr<platform::AudioClip> clip(const std::string& name) {
    return platform::AudioClip::fromFloat(name, 8000, 1, std::vector<float>(8000, 0.f));
}

struct Hiss {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    game::SoundManager* sm = nullptr;
    game::SteamHissFader* fader = nullptr;
    platform::Transform* iron = nullptr;

    Hiss() {
        auto& scene = rt.engine().scene();
        platform::Scene::Build build(scene);
        auto& root = scene.createObject("sound");
        sm = &root.addComponent<game::SoundManager>();
        auto source = [&](const char* name) { return &scene.createObject(name).addComponent<AudioSource>(); };
        sm->audio1 = source("audio1");
        sm->audio2 = source("audio2");
        // The clip lasts 1 s and the longest test runs 2.4 s, so without looping the final
        // isPlaying() check would fail.
        sm->audio2->setLoop(true);
        sm->loopIroning = clip("loop");
        sm->dropIron = clip("drop");
        sm->pickupIron = clip("pickup");
        sm->breakBeadSounds = {clip("bead")};
        iron = &scene.createObject("iron").transform();
        fader = &root.addComponent<game::SteamHissFader>();
        fader->sound = sm;
        fader->iron = iron;
    }

    /// Runs `seconds` of frames with the iron moving at `speed` world units a second along x.
    void run(float seconds, float speed) {
        // Relies on a step lasting 1/60 s: 0.3 s gives 18 frames, and a speed of 4 moves the iron
        // about 0.067 units in each. The move comes before the step, so that frame already sees
        // it.
        const int frames = static_cast<int>(seconds * 60.f);
        for (int i = 0; i < frames; ++i) {
            iron->translate({speed / 60.f, 0.f, 0.f});
            rt.step();
        }
    }
    float volume() const { return sm->audio2->volume(); }
};

TEST(SteamHiss, SwellsWhileTheIronMovesAndSimmersWhenItStandsStill) {
    Hiss h;
    h.rt.step();
    h.sm->playIronDropSound(); // the loop starts as the iron is set down
    // The rows form one continuous run: each starts from the volume the row before it left, so
    // reordering them changes what the bounds test.
    struct Step {
        float speed, seconds, atLeast, atMost;
        const char* what;
    } steps[] = {
        {0.f, 0.5f, 0.f, 0.2f, "set down and still: a simmer"},
        {4.f, 0.3f, 0.9f, 1.f, "dragged briskly: full hiss within a few frames"},
        {1.25f, 0.6f, 0.5f, 0.7f, "dragged slowly: in between"},
        {0.f, 1.f, 0.f, 0.15f, "stopped: faded within a second"},
    };
    for (const Step& s : steps) {
        h.run(s.seconds, s.speed);
        EXPECT_GE(h.volume(), s.atLeast) << s.what;
        EXPECT_LE(h.volume(), s.atMost) << s.what;
    }
    EXPECT_TRUE(h.sm->audio2->isPlaying()) << "fading is not stopping: the loop goes on";
}

TEST(SteamHiss, TheSharedSourceGetsItsVolumeBackOnceTheLoopIsOff) {
    Hiss h;
    // Set before the first frame and the loop, so 0.7 is the level the hiss is scaled from: the
    // simmer must fall below 0.14.
    h.sm->audio2->setVolume(0.7f);
    h.rt.step();
    h.sm->playIronDropSound();
    h.run(0.5f, 0.f);
    EXPECT_LT(h.volume(), 0.7f * 0.2f);
    h.sm->playIronPickupSound(); // stops the loop
    h.run(0.1f, 0.f);
    EXPECT_FLOAT_EQ(h.volume(), 0.7f);
    // The iron stands still here, which would bring the loop down to a simmer; the bead has to
    // stay at 0.7.
    h.sm->playBreakBeadSound(0);
    h.run(0.1f, 0.f);
    EXPECT_FLOAT_EQ(h.volume(), 0.7f) << "a bead break on the same source is not faded";
}

} // namespace
