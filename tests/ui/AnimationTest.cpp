// Keyframe clips: sampling, restarting, and names that are not there.
#include "UiFixture.h"

namespace uitest {
namespace {

// Plays keyframe clips on a small chain of objects and compares the pose after whole frames with
// values worked out by hand. The constructor fixes the frame length and gives the animation on the
// root object two clips, one of positions, angles, scale and active state, and one of rotation
// alone. A test then calls play, steps the runtime and reads the transforms back, so the number of
// steps decides the clip time being checked. Later tests add clips of their own to the same
// component.
struct AnimationTest : UiFixture {
    SceneObject& shirt = scene.createObject("shirt");
    SceneObject& sleeve = scene.createObject("sleeve", &shirt.transform());
    SceneObject& tag = scene.createObject("tag", &sleeve.transform());
    // The animation sits on shirt, so curve paths start there: "" is shirt itself and "sleeve/tag"
    // is two levels down.
    Animation& animation = shirt.addComponent<Animation>();

    AnimationTest() {
        // A quarter second is exact in binary, so summed frame times land exactly on the keys at
        // 0.5, 0.75 and 1. A length such as 0.1 could fall just short of a key and switch the tag
        // a frame late.
        rt.setFrameSeconds(0.25f);
        AnimationClip fold("1", 1.f);
        fold.curve("", AnimatedProperty::LocalPosition).key(0.f, Vec3(0)).key(1.f, Vec3(10, 0, 0));
        fold.curve("sleeve", AnimatedProperty::LocalEulerAngles).key(0.f, Vec3(0)).key(0.5f, Vec3(0, 0, 180));
        // The first key is at 0.5, so the frame at 0.25 s lies before it and expects that key's
        // value, 1. At 0.75 s the scale is halfway from 1 to 0.5, which gives 0.75.
        fold.curve("sleeve", AnimatedProperty::LocalScale).key(0.5f, Vec3(1)).key(1.f, Vec3(0.5f));
        fold.curve("sleeve/tag", AnimatedProperty::Active).key(0.f, true).key(0.75f, false);
        animation.addClip(std::move(fold));
        AnimationClip spin("2", 1.f);
        spin.curve("", AnimatedProperty::LocalRotation).key(0.f, Quat(1, 0, 0, 0)).key(1.f, eulerToQuat({0, 90, 0}));
        animation.addClip(std::move(spin));
    }
};

TEST_F(AnimationTest, SamplesEveryCurveAtTheFrameTimesAndHoldsTheLastKeys) {
    ASSERT_TRUE(animation.play("1"));
    const struct {
        float x, sleeveZ, sleeveScale;
        bool tagActive, playing;
    } frames[] = {
        {2.5f, 90.f, 1.f, true, true},     // 0.25 s
        {5.f, 180.f, 1.f, true, true},     // 0.5
        {7.5f, 180.f, 0.75f, false, true}, // 0.75: the tag switches off on its key
        {10.f, 180.f, 0.5f, false, false}, // 1.0: the end
        {10.f, 180.f, 0.5f, false, false}, // held
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        rt.step();
        const auto& f = frames[i];
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_NEAR(shirt.transform().localPosition().x, f.x, 1e-4f);
        EXPECT_NEAR(sleeve.transform().localEulerAngles().z, f.sleeveZ, 1e-3f);
        EXPECT_NEAR(sleeve.transform().localScale().x, f.sleeveScale, 1e-5f);
        EXPECT_EQ(tag.activeSelf(), f.tagActive);
        EXPECT_EQ(animation.isPlaying(), f.playing);
    }
}

TEST_F(AnimationTest, QuaternionKeysAreSlerped) {
    animation.play("2");
    // Two frames reach 0.5 s, halfway from the identity to 90 degrees about y, hence 45.
    rt.step(2);
    EXPECT_NEAR(angleBetween(shirt.transform().localRotation(), eulerToQuat({0, 45, 0})), 0.f, 0.05f);
}

TEST_F(AnimationTest, PlayStartsFromTheBeginningAndStopsTheCurrentClip) {
    animation.play("1");
    rt.step(2);
    ASSERT_NEAR(shirt.transform().localPosition().x, 5.f, 1e-4f);
    tag.setActive(true);

    animation.play("1");
    // Checked before any step: play itself must write the pose at time 0, or x would still be 5
    // from the first run.
    EXPECT_EQ(shirt.transform().localPosition().x, 0.f) << "posed at time 0 at once";
    EXPECT_EQ(animation.time(), 0.f);
    rt.step();
    EXPECT_NEAR(shirt.transform().localPosition().x, 2.5f, 1e-4f);

    animation.play("2");
    EXPECT_TRUE(animation.isPlaying("2"));
    EXPECT_FALSE(animation.isPlaying("1"));
    rt.step(2);
    // Clip "2" has no position curve, so x stays where clip "1" left it after one frame. Had "1"
    // kept running, two more frames would have brought it to 7.5.
    EXPECT_NEAR(shirt.transform().localPosition().x, 2.5f, 1e-4f) << "the stopped clip no longer moves it";
}

TEST_F(AnimationTest, UnknownClipWarnsOnceAndNothingPlays) {
    EXPECT_EQ(animation.clipCount(), 2u);
    EXPECT_TRUE(animation.hasClip("2"));
    EXPECT_FALSE(animation.hasClip("3"));
    EXPECT_EQ(animation.clipNames(), (std::vector<std::string>{"1", "2"}));

    ScopedLogCapture capture(engine.log());
    animation.play("1");
    rt.step();
    // A failed play still stops the current clip. Clip "1" had run for 0.25 s, so x must stay at
    // 2.5 through the next four frames instead of reaching 10.
    EXPECT_FALSE(animation.play("3"));
    rt.step(4);
    EXPECT_EQ(capture.count("'3'"), 1);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "shirt"));
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_NEAR(shirt.transform().localPosition().x, 2.5f, 1e-4f);
}

TEST_F(AnimationTest, CurvesForMissingChildrenAreWarnedAboutAndSkipped) {
    AnimationClip broken("3", 0.5f);
    broken.curve("pocket", AnimatedProperty::LocalPosition).key(0.f, Vec3(1)).key(0.5f, Vec3(2));
    broken.curve("", AnimatedProperty::LocalScale).key(0.f, Vec3(1)).key(0.5f, Vec3(3));
    animation.addClip(std::move(broken));
    ScopedLogCapture capture(engine.log());
    animation.play("3");
    // Three frames are 0.75 s, past the clip's 0.5 s end, so the scale rests on its last key. The
    // missing child must neither block the other curve nor log again on later frames.
    rt.step(3);
    EXPECT_EQ(capture.count("pocket"), 1);
    EXPECT_EQ(shirt.transform().localScale(), Vec3(3));
}

TEST_F(AnimationTest, AClipThatSwitchesItsOwnObjectOffStopsThere) {
    // Switched off at play (a key at 0) or part way through: either way the clip is over and
    // switching the object back on does not resume it.
    for (const float offAt : {0.f, 0.5f}) {
        SCOPED_TRACE("switched off at " + std::to_string(offAt));
        shirt.setActive(true);
        shirt.transform().setLocalPosition(Vec3(0));
        AnimationClip hide("hide", 1.f);
        hide.curve("", AnimatedProperty::LocalPosition).key(0.f, Vec3(0)).key(1.f, Vec3(10, 0, 0));
        // With offAt 0 both keys fall at time 0 and both say false, so their order doesn't matter.
        // With 0.5 the object starts on and goes off halfway.
        hide.curve("", AnimatedProperty::Active).key(0.f, offAt > 0.f).key(offAt, false);
        // The second pass adds another clip under the same name, and play has to pick the newer
        // one: the older would hold x at 0 where 5 is expected.
        animation.addClip(std::move(hide));
        animation.play("hide");
        // Stops at 0.75 s, after the switch but before the clip's 1 s end, so isPlaying can't be
        // false merely because the clip ran out.
        rt.step(3);
        ASSERT_FALSE(shirt.activeSelf());
        EXPECT_FALSE(animation.isPlaying());
        const float heldAt = shirt.transform().localPosition().x;
        EXPECT_NEAR(heldAt, offAt * 10.f, 1e-4f);
        shirt.setActive(true);
        rt.step(2);
        EXPECT_EQ(shirt.transform().localPosition().x, heldAt) << "a stopped clip no longer moves it";
    }
}

} // namespace
} // namespace uitest
