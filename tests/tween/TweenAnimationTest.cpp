// The editor-configured tween component: plays on enable, pauses with its object, and is
// controlled by the game through getComponent.
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenAnimation.h"

namespace tweentest {
namespace {

using Animations = TweenFixture;

// Local x runs linearly from 1 to 1 + 4 = 5 over one second, so each 0.25 s frame adds exactly 1.
// The tests below rely on these whole numbers for their exact comparisons.
SceneObject& animated(Scene& scene, bool autoplay, TweenAnimation::Kind kind = TweenAnimation::Kind::LocalMove) {
    Scene::Build build(scene);
    SceneObject& o = scene.createObject("animated");
    o.transform().setLocalPosition({1, 0, 0});
    auto& anim = o.addComponent<TweenAnimation>();
    anim.kind = kind;
    anim.endValue = {4, 0, 0};
    anim.duration = 1.f;
    anim.ease = Ease::Linear;
    anim.relative = true; // to (5, 0, 0)
    anim.autoplay = autoplay;
    return o;
}

// Each control call is followed by frames that tell a held tween from a running one. Without the
// pause, the two frames after it would carry x from 2 to 4.
TEST_F(Animations, PlaysWhenEnabledAndTheGamePausesItThroughGetComponent) {
    SceneObject& o = animated(scene, true);
    Transform& tf = o.transform();
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 2.f);

    o.getComponent<TweenAnimation>()->pause();
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 2.f);
    EXPECT_FALSE(o.getComponent<TweenAnimation>()->isPlaying());

    o.getComponent<TweenAnimation>()->play();
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 3.f);

    // An inactive object holds still and carries on when active again.
    o.setActive(false);
    // The two inactive frames must not count towards the duration. Two more active frames then
    // cover the remaining distance from 3 to 5.
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 3.f);
    o.setActive(true);
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 5.f);

    // Kept after completing, so a restart replays it from its start.
    rt.step();
    // The restart writes the start value itself, so x is checked before a frame runs.
    o.getComponent<TweenAnimation>()->restart();
    EXPECT_EQ(tf.localPosition().x, 1.f);
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 3.f);
}

TEST_F(Animations, WithoutAutoplayItWaitsForPlayAndAPausedOneStaysPausedAcrossDisable) {
    SceneObject& o = animated(scene, false);
    TweenAnimation& anim = *o.getComponent<TweenAnimation>();
    rt.step(2);
    EXPECT_EQ(o.transform().localPosition().x, 1.f);
    anim.play();
    rt.step();
    EXPECT_EQ(o.transform().localPosition().x, 2.f);

    // The object is switched off and on while the tween is paused. Resuming blindly on enable
    // would move x to 3 in the next frame.
    anim.pause();
    o.setActive(false);
    o.setActive(true);
    rt.step();
    EXPECT_EQ(o.transform().localPosition().x, 2.f) << "enabling does not undo the game's pause";
}

TEST_F(Animations, DiesWithItsObject) {
    SceneObject& o = animated(scene, true, TweenAnimation::Kind::RotateBy);
    rt.step();
    EXPECT_EQ(rt.engine().tweens().activeCount(), 1u);
    scene.destroy(o);
    // Eight frames are 2 s, twice the duration, so a tween that outlived its object would have had
    // time for its whole run.
    rt.step(8);
    EXPECT_EQ(rt.engine().tweens().activeCount(), 0u);
}

} // namespace
} // namespace tweentest
