// Tweens driven through the engine's frames: values over time, loops, from-tweens, delays,
// kills, restarts and rewinds, callbacks, and tweens of objects that go away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TweenFixture.h"

namespace tweentest {
namespace {

using Tweens = TweenFixture;

TEST_F(Tweens, MovesWriteWorldOrLocalPositionAndSingleAxesLeaveTheOthers) {
    // The lambdas in the table spell out their reference return type. A deduced one would yield a
    // copy of the tween, and the ease set in the loop has to reach the tween that the manager
    // runs.
    struct Case {
        const char* name;
        std::function<Tween&(TweenManager&, Transform&)> start;
        Vec3 world, local;
    };
    // Parent at (10, 0, 0) scaled 2: world = (10, 0, 0) + 2 * local. The child starts at local (1, 1, 1).
    const Case cases[] = {
        {"move",
         [](TweenManager& m, Transform& t) -> Tween& {
             // A world target is converted through the parent: ((12, 0, 4) - (10, 0, 0)) / 2 gives
             // local (1, 0, 2).
             return m.move(t, {12, 0, 4}, 1);
         },
         {12, 0, 4},
         {1, 0, 2}},
        {"moveLocal",
         [](TweenManager& m, Transform& t) -> Tween& {
             // The reverse direction: local (1, 2, 3) doubles to (2, 4, 6), and the parent's
             // offset makes it (12, 4, 6).
             return m.moveLocal(t, {1, 2, 3}, 1);
         },
         {12, 4, 6},
         {1, 2, 3}},
        {"moveX", [](TweenManager& m, Transform& t) -> Tween& { return m.moveX(t, 16, 1); }, {16, 2, 2}, {3, 1, 1}},
        {"moveY", [](TweenManager& m, Transform& t) -> Tween& { return m.moveY(t, 6, 1); }, {12, 6, 2}, {1, 3, 1}},
        {"moveZ", [](TweenManager& m, Transform& t) -> Tween& { return m.moveZ(t, -2, 1); }, {12, 2, -2}, {1, 1, -1}},
        {"moveLocalX",
         [](TweenManager& m, Transform& t) -> Tween& { return m.moveLocalX(t, 5, 1); },
         {20, 2, 2},
         {5, 1, 1}},
        {"moveLocalY",
         [](TweenManager& m, Transform& t) -> Tween& { return m.moveLocalY(t, 5, 1); },
         {12, 10, 2},
         {1, 5, 1}},
        {"moveLocalZ",
         [](TweenManager& m, Transform& t) -> Tween& { return m.moveLocalZ(t, 5, 1); },
         {12, 2, 10},
         {1, 1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& parent = makeObject("parent");
        parent.setPosition({10, 0, 0});
        parent.setLocalScale(Vec3(2.f));
        Transform& child = makeObject("child", &parent);
        child.setLocalPosition({1, 1, 1});
        c.start(tweens, child).setEase(Ease::Linear);
        // The parent stands still, so a move that is linear in world space is linear in local
        // space too, and one midpoint formula serves both kinds. For moveX the local x is then (1
        // + 3) / 2 = 2, with y and z still at 1.
        rt.step(2); // half way
        EXPECT_TRUE(near(child.localPosition(), (Vec3(1, 1, 1) + c.local) / 2.f));
        rt.step(2);
        EXPECT_TRUE(near(child.position(), c.world));
        EXPECT_TRUE(near(child.localPosition(), c.local));
    }
}

TEST_F(Tweens, LoopTypesRestartMirrorOrAccumulate) {
    struct Case {
        LoopType type;
        int loops;
        int frames; // of 0.25 s
        float x;    // expected: a 0 -> 10 linear move of 1 s per loop
        bool alive;
    };
    // Four frames make one loop. After 5 frames the second loop is a quarter done: Restart gives
    // 2.5, Yoyo comes back from 10 to 7.5, and Incremental gives 10 + 2.5 = 12.5. After 10 frames
    // Incremental has two whole loops and a half behind it, 20 + 5 = 25. The cases of 12 frames
    // end exactly on the last loop's boundary, where the tween must already be gone.
    const Case cases[] = {
        {LoopType::Restart, 3, 1, 2.5f, true},       {LoopType::Restart, 3, 5, 2.5f, true},
        {LoopType::Restart, 3, 10, 5.f, true},       {LoopType::Restart, 3, 12, 10.f, false},
        {LoopType::Restart, -1, 41, 2.5f, true}, // endless: 10.25 s in
        {LoopType::Yoyo, 3, 3, 7.5f, true},          {LoopType::Yoyo, 3, 5, 7.5f, true},
        {LoopType::Yoyo, 3, 6, 5.f, true},           {LoopType::Yoyo, 3, 9, 2.5f, true},
        {LoopType::Yoyo, 3, 12, 10.f, false},        {LoopType::Yoyo, 2, 8, 0.f, false}, // an even count ends home
        {LoopType::Incremental, 3, 5, 12.5f, true},  {LoopType::Incremental, 3, 10, 25.f, true},
        {LoopType::Incremental, 3, 12, 30.f, false},
    };
    // Each case twice: on a transform and on a plain float property, whose update differs.
    const TweenProperty<float> plain{[](const void* t) { return *static_cast<const float*>(t); },
                                     [](void* t, float v) { *static_cast<float*>(t) = v; }};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "type " << static_cast<int>(c.type) << " loops " << c.loops << " frames " << c.frames);
        Transform& tf = makeObject();
        float value = 0.f;
        const TweenHandle h = tweens.moveLocalX(tf, 10.f, 1.f).setEase(Ease::Linear).setLoops(c.loops, c.type).handle();
        const TweenHandle hp =
            tweens.to(&value, nullptr, plain, 10.f, 1.f).setEase(Ease::Linear).setLoops(c.loops, c.type).handle();
        rt.step(c.frames);
        EXPECT_NEAR(tf.localPosition().x, c.x, 1e-4f);
        EXPECT_NEAR(value, c.x, 1e-4f);
        EXPECT_EQ(tweens.isAlive(h), c.alive);
        EXPECT_EQ(tweens.isAlive(hp), c.alive);
        // Several cases stop while their tweens still run, one of them endless. The float is local
        // to this pass of the loop, so its tween has to be killed before the pass ends, or later
        // frames would write through a dangling pointer.
        tweens.kill(h);
        tweens.kill(hp);
    }
}

TEST_F(Tweens, IncrementalRotationsKeepTurningAndYoyoPlaysTheEaseBackwards) {
    Transform& tf = makeObject();
    tweens.rotateLocal(tf, Vec3(0, 90, 0), 1.f).setEase(Ease::Linear).setLoops(3, LoopType::Incremental);
    // Six frames are one and a half loops: 90 degrees kept from the first plus 45 from the second.
    // After twelve frames the total is 3 * 90 = 270.
    rt.step(6);
    EXPECT_NEAR(degreesApart(tf.localEulerAngles().y, 135.f), 0.f, 1e-2f);
    rt.step(6);
    EXPECT_NEAR(degreesApart(tf.localEulerAngles().y, 270.f), 0.f, 1e-2f);

    // Backwards, an InQuad loop retraces the forward curve: a quarter before the end of the
    // backward loop it is where the forward loop was a quarter in.
    Transform& other = makeObject();
    tweens.moveLocalX(other, 16.f, 1.f).setEase(Ease::InQuad).setLoops(2, LoopType::Yoyo);
    // Seven frames are 1.75 s, so the backward loop has a quarter of its time left. The ease is
    // read at 0.25, and 0.25 squared times 16 puts x at 1. Easing the way back as a fresh InQuad
    // would give 16 * (1 - 0.5625) = 7 instead.
    rt.step(7);
    EXPECT_NEAR(other.localPosition().x, 16.f * 0.0625f, 1e-4f);
}

TEST_F(Tweens, FromTweensSetTheFromValueAtOnceAndReturnToTheOriginal) {
    Transform& tf = makeObject();
    tf.setLocalScale(Vec3(1.f));
    // The call to from() replaces the end as well as the start: the scale runs from 0 to its
    // present 1, and the 3 given to the maker is never reached.
    tweens.scale(tf, 3.f, 1.f).setEase(Ease::Linear).from(0.f);
    EXPECT_EQ(tf.localScale(), Vec3(0.f)) << "set when the tween is made, before any frame";
    rt.step(2);
    EXPECT_TRUE(near(tf.localScale(), Vec3(0.5f)));
    rt.step(2);
    EXPECT_EQ(tf.localScale(), Vec3(1.f)) << "back to the value it had, not the maker's end";

    // from(): start at the maker's end value; relative from: an offset of the current value.
    Transform& slide = makeObject();
    slide.setLocalPosition({1, 0, 0});
    // With no argument the maker's 5 becomes the start and the current 1 becomes the end, so x
    // jumps to 5 at once and slides back.
    tweens.moveLocal(slide, {5, 0, 0}, 1.f).from();
    EXPECT_EQ(slide.localPosition(), Vec3(5, 0, 0));
    Transform& lift = makeObject();
    lift.setLocalPosition({1, 1, 0});
    // The offset counts from the current y, so the start is 1 + 2 = 3. The 0 passed to the maker
    // plays no part, and the tween ends at the original 1.
    tweens.moveLocalY(lift, 0.f, 1.f).from(2.f, true);
    EXPECT_EQ(lift.localPosition(), Vec3(1, 3, 0));
    rt.step(4);
    EXPECT_EQ(slide.localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(lift.localPosition(), Vec3(1, 1, 0));
}

TEST_F(Tweens, DelayHoldsTheValueAndTheStartIsReadWhenTheDelayEnds) {
    Transform& tf = makeObject();
    tweens.moveLocalX(tf, 4.f, 1.f).setEase(Ease::Linear).setDelay(0.5f);
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 0.f);
    tf.setLocalPosition({2, 0, 0}); // someone moves it while the tween waits
    // This frame uses up exactly the rest of the 0.5 s delay and leaves no time for the move, so x
    // stays at the 2 that was just written.
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 2.f);
    // The start is now 2, not the 0 of when the tween was made, so half way is (2 + 4) / 2 = 3. A
    // start read too early would give 2 here.
    rt.step(2); // half way through the move that began at x = 2
    EXPECT_NEAR(tf.localPosition().x, 3.f, 1e-5f);
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 4.f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, KillLeavesTheValueWhereItIsUnlessAskedToComplete) {
    Transform& a = makeObject("a");
    Transform& b = makeObject("b");
    int completions = 0;
    // The token serves through its address alone; its value is never read. It has to outlive the
    // lookups that use that address.
    const int token = 0;
    tweens.moveLocalX(a, 4.f, 1.f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    const TweenHandle byId =
        tweens.moveLocalX(b, 4.f, 1.f).setEase(Ease::Linear).setId(&token).onComplete([&] { ++completions; }).handle();
    rt.step(2);

    // Both tweens are half way, at x = 2, so a plain kill and a completing kill leave visibly
    // different values. The first goes by target and the second by id.
    EXPECT_EQ(tweens.kill(&a), 1);
    EXPECT_EQ(tweens.killById(&token, true), 1);
    EXPECT_EQ(a.localPosition().x, 2.f);
    EXPECT_EQ(b.localPosition().x, 4.f) << "completing jumps to the end";
    EXPECT_EQ(completions, 1) << "only the completed kill calls back";
    rt.step(4);
    EXPECT_EQ(a.localPosition().x, 2.f);
    EXPECT_EQ(completions, 1);

    // The dead handle stays dead even when its slot serves a new tween.
    EXPECT_EQ(tweens.get(byId), nullptr);
    // Two new tweens are made after two have died, which gives the freed slots a chance to be used
    // again. The old handle must then fail to resolve rather than return one of the newcomers.
    tweens.moveLocalX(b, 0.f, 1.f);
    tweens.moveLocalX(a, 0.f, 1.f);
    EXPECT_EQ(tweens.get(byId), nullptr);
    // Neither of the two live tweens has been given an id, so a null id that matched unset ones
    // would kill both. The count of 2 below confirms that they survive.
    EXPECT_EQ(tweens.kill(nullptr), 0) << "a null target matches nothing";
    EXPECT_EQ(tweens.killById(nullptr), 0);
    EXPECT_EQ(tweens.activeCount(), 2u);
}

TEST_F(Tweens, RotationsToATargetTurnTheShortWay) {
    struct Case {
        const char* name;
        bool local;
        bool quaternion;
    };
    const Case cases[] = {{"world euler", false, false},
                          {"local euler", true, false},
                          {"local quat", true, true},
                          {"world quat", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Under a turned parent, so world and local rotations differ.
        Transform& parent = makeObject("parent");
        parent.setRotation(eulerToQuat({30, 0, 0}));
        Transform& tf = makeObject("child", &parent);
        auto yaw = [&] { return c.local ? tf.localEulerAngles().y : tf.eulerAngles().y; };
        // The x angle is the same at both ends, 0 for local cases and 30 for world cases, so yaw
        // is the only angle that changes and the only one that needs checking.
        const Vec3 from(c.local ? 0.f : 30.f, 350.f, 0.f);
        const Vec3 to(from.x, 10.f, 0.f);
        if (c.local)
            tf.setLocalEulerAngles(from);
        else
            tf.setEulerAngles(from);
        Tween& t = c.quaternion ? (c.local ? tweens.rotateLocal(tf, eulerToQuat(to), 1.f)
                                           : tweens.rotate(tf, eulerToQuat(to), 1.f))
                                : (c.local ? tweens.rotateLocal(tf, to, 1.f) : tweens.rotate(tf, to, 1.f));
        t.setEase(Ease::Linear);
        // The short way from 350 to 10 is 20 degrees, so a quarter of it reaches 355. Going the
        // long way, 340 degrees downwards, would put the yaw at 265 by now.
        rt.step();
        EXPECT_LT(degreesApart(yaw(), 355.f), 1e-2f) << yaw();
        rt.step();
        // The comparison works on the circle because rounding may report this midpoint as just
        // above 0 or just below 360, and a plain difference would fail on the latter.
        EXPECT_LT(degreesApart(yaw(), 0.f), 1e-2f) << "the midpoint of 350 -> 10 is 0/360, got " << yaw();
        rt.step(2);
        EXPECT_LT(degreesApart(yaw(), 10.f), 1e-2f) << yaw();
    }
}

TEST_F(Tweens, RotateBySpinsAboutTheObjectsOwnAxesPast360) {
    Transform& tf = makeObject();
    tf.setLocalEulerAngles({90, 0, 0}); // tilted, so its own y axis is not the world's
    const Quat start = tf.localRotation();
    // A quaternion doesn't record full turns: blending straight to the end pose would turn by only
    // 180 degrees. The angle itself has to be tweened, 540 / 4 = 135 degrees per frame.
    tweens.rotateBy(tf, {0, 540, 0}, 1.f).setEase(Ease::Linear);
    const float expected[] = {135.f, 270.f, 405.f, 540.f};
    for (const float degrees : expected) {
        rt.step();
        // Multiplying the turn on the right of the start rotation applies it about the object's
        // own axes. With the factors swapped it would be a turn about the parent's axes, a
        // different pose for this tilted object.
        EXPECT_LT(angleBetween(tf.localRotation(), start * eulerToQuat({0, degrees, 0})), 1e-2f) << degrees;
    }
    EXPECT_GT(angleBetween(tf.localRotation(), start), 179.f) << "540 degrees ends half a turn round";
}

TEST_F(Tweens, CompletionFiresOnceOnTheEndingFrameAfterTheFinalValue) {
    Transform& tf = makeObject();
    std::vector<std::uint64_t> frames;
    // The starting values -1 and 99 cannot be mistaken for the expected 4 and 0, so a callback
    // that never runs fails these checks as well.
    float valueSeen = -1.f;
    std::size_t aliveSeen = 99;
    tweens.moveLocalX(tf, 4.f, 1.f).onComplete([&] {
        frames.push_back(rt.engine().time().frameCount());
        valueSeen = tf.localPosition().x;
        aliveSeen = tweens.activeCount();
    });
    const std::uint64_t first = rt.engine().time().frameCount() + 1;
    // The tween needs four frames; the other six would expose a second call, which would add
    // another entry to the vector.
    rt.step(10);
    EXPECT_EQ(frames, std::vector<std::uint64_t>{first + 3}) << "the fourth quarter second";
    EXPECT_EQ(valueSeen, 4.f);
    EXPECT_EQ(aliveSeen, 0u) << "a finished tween is released before its callback runs";

    // A kept tween calls back on every completion, also after restarting from its callback.
    int kept = 0;
    // Turning auto-kill off keeps the tween, and with it this reference, usable after completion.
    // The callback restarts through the reference, and isComplete() is asked at the end.
    Tween& again = tweens.moveLocalY(tf, 1.f, 0.5f).setAutoKill(false);
    again.onComplete([&] {
        // Each run lasts two frames, so ten frames have room for more than three runs. The
        // restarts after the first and second completion are allowed and the third is refused,
        // which leaves the tween complete.
        if (++kept < 3) again.restart();
    });
    rt.step(10);
    EXPECT_EQ(kept, 3);
    EXPECT_TRUE(again.isComplete());
}

TEST_F(Tweens, ATweenLastingExactlyOneFrameEndsOnThatFrame) {
    // Durations whose float reciprocal rounds down (d * (1 / d) < 1), both update paths.
    rt.engine().time().setMaximumDeltaTime(5.f);
    const TweenProperty<float> plain{[](const void* t) { return *static_cast<const float*>(t); },
                                     [](void* t, float v) { *static_cast<float*>(t) = v; }};
    for (const float seconds : {0.21f, 0.77f, 1.49f}) {
        SCOPED_TRACE(seconds);
        // The frame is exactly as long as the tween, so there is no spare time to hide rounding.
        // Progress worked out by multiplying with the reciprocal would stop just below 1, and the
        // tween would need a second frame to complete.
        rt.setFrameSeconds(seconds);
        Transform& tf = makeObject();
        float value = 0.f;
        int done = 0;
        tweens.moveLocalX(tf, 3.f, seconds).onComplete([&] { ++done; });
        tweens.to(&value, nullptr, plain, 3.f, seconds).setLoops(2).onComplete([&] { ++done; });
        rt.step(); // the float tween's first loop ends here and its second begins
        EXPECT_EQ(done, 1);
        EXPECT_EQ(tf.localPosition().x, 3.f);
        // The second loop also takes exactly one frame. An error carried over from the first
        // loop's end would leave the value short of 3 and the second completion uncounted.
        rt.step();
        EXPECT_EQ(done, 2);
        EXPECT_EQ(value, 3.f);
    }
}

TEST_F(Tweens, ZeroLengthLoopsAllEndInTheFirstFrame) {
    const TweenProperty<float> plain{[](const void* t) { return *static_cast<const float*>(t); },
                                     [](void* t, float v) { *static_cast<float*>(t) = v; }};
    Transform& tf = makeObject();
    float value = 0.f;
    int done = 0;
    // With no duration there is no elapsed time to divide by, yet the loop count still matters:
    // three incremental loops of 10 end at 30.
    tweens.moveLocalX(tf, 10.f, 0.f).setLoops(3, LoopType::Incremental).onComplete([&] { ++done; });
    // The delay is still honoured, so this tween stays out of the first frame and completes in the
    // second. Its two yoyo loops go to 10 and back, which leaves the value at 0.
    tweens.to(&value, nullptr, plain, 10.f, 0.f).setLoops(2, LoopType::Yoyo).setDelay(0.5f).onComplete([&] { ++done; });
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 30.f) << "three loops of no time at all";
    EXPECT_EQ(done, 1);
    rt.step();
    EXPECT_EQ(value, 0.f) << "there and back";
    EXPECT_EQ(done, 2);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, ACallbackMayKillAndMakeTweensOfItsOwnTarget) {
    Transform& tf = makeObject();
    Transform& other = makeObject("other");
    tweens.moveLocalZ(other, 10.f, 10.f).setEase(Ease::Linear);
    tweens.moveLocalY(tf, 8.f, 10.f); // killed by the callback below
    tweens.moveLocalX(tf, 4.f, 0.5f).setEase(Ease::Linear).onComplete([&] {
        // The tween that is calling back has already been released, so this kill is aimed at the y
        // move. The kill after it removes a tween of another object, which changes the manager's
        // set of tweens from inside its own update.
        tweens.kill(&tf);
        tweens.kill(&other);
        tweens.moveLocalX(tf, 0.f, 0.5f).setEase(Ease::Linear);
    });
    rt.step(2);
    EXPECT_EQ(tf.localPosition().x, 4.f) << "the new tween first moves next frame";
    // The height is read only after the frame in which the y move died, so the check does not
    // depend on whether that tween was updated before the callback ran.
    const float y = tf.localPosition().y;
    EXPECT_EQ(tweens.activeCount(), 1u);
    rt.step();
    // The new tween read its start as 4, the final value of the finished one, and is half way to 0
    // after one of its two frames.
    EXPECT_EQ(tf.localPosition().x, 2.f);
    EXPECT_EQ(tf.localPosition().y, y);
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 0.f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(Tweens, QueriesFromACallbackCountEachTweenOnce) {
    Transform& gone = makeObject("gone");
    Transform& other = makeObject("other");
    Transform& timer = makeObject("timer");
    tweens.moveLocalX(gone, 1.f, 10.f);
    tweens.moveLocalX(other, 1.f, 10.f);
    int paused = -1, resumed = -1;
    // The timer lasts exactly one frame, so its callback runs inside the same update that drops
    // the killed tween. A stale second entry for the other tween would make these calls return 2
    // instead of 1.
    tweens.moveLocalX(timer, 1.f, 0.25f).onComplete([&] {
        paused = tweens.pause(&other);
        resumed = tweens.play(&other);
    });
    tweens.kill(&gone); // the update drops it while it walks, moving the others down
    rt.step();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
}

TEST_F(Tweens, TweensDieWithTheirObjectAndOwnerlessOnesWithTheScene) {
    float loose = 0.f;
    float survivorValue = 0.f;
    const TweenProperty<float> value{[](const void* t) { return *static_cast<const float*>(t); },
                                     [](void* t, float v) { *static_cast<float*>(t) = v; }};
    SceneObject& doomed = scene.createObject("doomed");
    Transform& child = makeObject("child", &doomed.transform());
    SceneObject& keeper = scene.createObject("keeper");
    keeper.setSurvivesSceneLoads(true);
    bool called = false;
    // The child is not destroyed directly: it goes because its parent does, and its tween has to
    // follow.
    tweens.moveLocal(child, {1, 1, 1}, 5.f).onComplete([&] { called = true; });
    // The target is a plain float that outlives the object, so the owner passed as the second
    // argument is what ties this tween to the doomed object. The next line passes no owner and the
    // one after it passes the keeper.
    tweens.to(&loose, &doomed, value, 1.f, 5.f);
    tweens.to(&loose, nullptr, value, 1.f, 50.f);
    tweens.to(&survivorValue, &keeper, value, 1.f, 50.f);
    rt.step();
    scene.destroy(doomed);
    rt.step(); // destroyed at the end of this frame
    EXPECT_EQ(tweens.activeCount(), 2u);
    // Thirty frames are 7.5 s, longer than the 5 s of the two dead tweens, so a completion that
    // was merely postponed would have been heard by now. The two survivors last 50 s and cannot
    // end by themselves.
    rt.step(30);
    EXPECT_FALSE(called) << "dying is not completing";

    rt.engine().scenes().registerScene("next", [](Scene&) {});
    // An endless tween never completes, so only the scene load can remove it. It joins the other
    // ownerless one, and both must be gone after the next frame.
    tweens.to(&loose, nullptr, value, 1.f, 5.f).setLoops(-1);
    rt.engine().scenes().load("next");
    rt.step();
    EXPECT_EQ(tweens.activeCount(), 1u) << "only the survivor's tween is left";
    EXPECT_TRUE(tweens.isTweening(&keeper));
}

// A scene load destroys everything in one go; hooks that run late in it may still tween
// objects whose turn came earlier. Those tweens must go with the objects.
TEST_F(Tweens, TweensMadeByHooksWhileTheirObjectIsBeingDestroyedDieWithIt) {
    struct Hider : Component {
        Transform* badge = nullptr;
        // The two hooks tween the badge at different moments of the teardown, so cleaning up when
        // the badge goes is not enough: a tween made after that has to be caught as well.
        void onDisable() override { engine().tweens().scale(*badge, 0.f, 1.f); }
        void onDestroy() override { engine().tweens().moveLocalX(*badge, 3.f, 1.f); }
    };
    rt.engine().scenes().registerScene("next", [](Scene&) {});
    Transform& badge = makeObject("badge"); // made first, so it goes first
    scene.createObject("hud").addComponent<Hider>().badge = &badge;
    rt.step();
    rt.engine().scenes().load("next");
    rt.step();
    EXPECT_EQ(scene.objectCount(), 0u);
    EXPECT_EQ(tweens.activeCount(), 0u);
    // Both hook tweens last 1 s and these frames cover 2 s. One that had slipped through would now
    // write to a transform that no longer exists.
    rt.step(8);
}

TEST_F(Tweens, RestartAndRewindReturnToTheStartState) {
    Transform& tf = makeObject();
    const int id = 0;
    Tween& kept = tweens.moveLocalX(tf, 4.f, 1.f).setEase(Ease::Linear).setDelay(0.25f).setId(&id).setAutoKill(false);
    // One frame goes to the delay and two to the move, so x is half way to 4.
    rt.step(3);
    EXPECT_EQ(tf.localPosition().x, 2.f);
    // Restarting writes the start value straight away and puts the delay back too. The next frame
    // therefore leaves x at 0, and the one after it gives 1.
    EXPECT_EQ(tweens.restartById(&id), 1);
    EXPECT_EQ(tf.localPosition().x, 0.f);
    rt.step(); // the delay again
    EXPECT_EQ(tf.localPosition().x, 0.f);
    rt.step();
    EXPECT_EQ(tf.localPosition().x, 1.f);

    EXPECT_EQ(tweens.rewind(&tf), 1);
    EXPECT_EQ(tf.localPosition().x, 0.f);
    rt.step(4);
    EXPECT_EQ(tf.localPosition().x, 0.f) << "a rewound kept tween waits paused";
    EXPECT_TRUE(kept.isPaused());
    kept.play();
    // Five frames are the 0.25 s delay plus the full second, so play() after a rewind runs the
    // tween from its very beginning.
    rt.step(5);
    EXPECT_EQ(tf.localPosition().x, 4.f);

    // A rewound auto-kill from-tween goes back to its from-value and is released.
    tweens.scale(tf, 1.f, 1.f).from(0.f);
    rt.step(2);
    const std::size_t before = tweens.activeCount();
    // The object finds tweens whose target is its transform. The kept move is matched although it
    // has completed, and it stays with the manager; only the scale is released, so the count falls
    // by one.
    EXPECT_EQ(tweens.rewind(&tf.object()), 2) << "by owner object: the kept move and the scale";
    EXPECT_EQ(tf.localScale(), Vec3(0.f));
    EXPECT_EQ(tweens.activeCount(), before - 1);
}

TEST_F(Tweens, APooledObjectReusedAThousandTimesKeepsTheTweenCountBounded) {
    // The game's pooled popup: restart, then rewind every tween of its label and transform,
    // then start new ones; sometimes the old ones have finished, sometimes not.
    struct Label {
        float alpha = 1.f;
    } label;
    const TweenProperty<float> alpha{[](const void* t) { return static_cast<const Label*>(t)->alpha; },
                                     [](void* t, float a) { static_cast<Label*>(t)->alpha = a; }};
    SceneObject& popup = scene.createObject("popup");
    Transform& tf = popup.transform();
    std::size_t mostAlive = 0;
    for (int use = 0; use < 1000; ++use) {
        // This is asked before the rewinds, because they release the fade. When it has already
        // finished, alpha rests at 0 and there is nothing left to put back, so the check is
        // skipped.
        const bool fading = tweens.isTweening(&label);
        tweens.restart(&tf);
        tweens.rewind(&tf);
        tweens.rewind(&label);
        if (fading) {
            EXPECT_EQ(label.alpha, 1.f) << "rewinding the fade puts the label back";
        }
        // The three tweens take 2, 5 and 4 frames with their delays. The step count below runs
        // from 0 to 6, so the next use finds anything from all three still alive to none.
        tweens.scale(tf, 1.f, 0.5f).setEase(Ease::OutBack).from(0.f);
        tweens.moveLocalY(tf, 1.f, 1.f).setRelative().setDelay(0.25f);
        tweens.to(&label, &popup, alpha, 0.f, 0.5f).from(1.f).setDelay(0.5f);
        // The count is taken straight after the three are made, when it is highest. A single tween
        // left over from an earlier use would push it to 4.
        mostAlive = std::max(mostAlive, tweens.activeCount());
        rt.step(use % 7);
    }
    EXPECT_LE(mostAlive, 3u);
    // The loop makes 3000 tweens in all, so a capacity within 256 is possible only if released
    // slots are used again.
    EXPECT_LE(tweens.capacity(), 256u) << "slots are reused, not piled up";
}

TEST_F(Tweens, PunchesAndShakesEndExactlyWhereTheyStarted) {
    struct Case {
        const char* name;
        std::function<Tween&(TweenManager&, Transform&)> start;
    };
    const Case cases[] = {
        {"punchPosition",
         [](TweenManager& m, Transform& t) -> Tween& {
             return m.punchPosition(t, {0, 2, 1}, 1.f, 5.f, 0.5f);
         }},
        {"punchScale", [](TweenManager& m, Transform& t) -> Tween& { return m.punchScale(t, Vec3(0.5f), 1.f, 3.f); }},
        {"punchRotation",
         [](TweenManager& m, Transform& t) -> Tween& {
             return m.punchRotation(t, {0, 0, 30}, 1.f, 5.f);
         }},
        {"shakePosition",
         [](TweenManager& m, Transform& t) -> Tween& { return m.shakePosition(t, 1.f, 2.f, 12.f, 90.f, true); }},
        {"shakeRotation",
         [](TweenManager& m, Transform& t) -> Tween& {
             return m.shakeRotation(t, 1.f, Vec3(20.f), 10.f, 45.f, false);
         }},
        {"shakeScale", [](TweenManager& m, Transform& t) -> Tween& { return m.shakeScale(t, 1.f, 0.3f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& tf = makeObject();
        // Values such as 1.3 and -2.7 have no exact binary form, so adding and subtracting offsets
        // could leave a tiny error. The exact comparisons at the end demand the stored start
        // values themselves.
        tf.setLocalPosition({1.3f, -2.7f, 0.1f});
        tf.setLocalScale({2.f, 1.5f, 1.f});
        tf.setLocalEulerAngles({10, 20, 30});
        const Vec3 position = tf.localPosition();
        const Vec3 scale = tf.localScale();
        const Quat rotation = tf.localRotation();
        c.start(tweens, tf).setEase(Ease::Linear);
        float furthest = 0.f;
        // The largest offset of three frames is kept because one sample may fall on a zero
        // crossing: five oscillations in one second are back at rest at 0.5 s. Each case moves
        // just one of position, scale and rotation, so the maximum covers all three.
        for (int i = 0; i < 3; ++i) {
            rt.step();
            furthest = std::max({furthest, glm::length(tf.localPosition() - position),
                                 glm::length(tf.localScale() - scale), angleBetween(tf.localRotation(), rotation)});
        }
        EXPECT_GT(furthest, 0.01f) << "it moved";
        rt.step();
        EXPECT_EQ(tf.localPosition(), position);
        EXPECT_EQ(tf.localScale(), scale);
        EXPECT_LT(angleBetween(tf.localRotation(), rotation), 1e-3f);
        EXPECT_EQ(tweens.activeCount(), 0u);
    }
}

TEST_F(Tweens, APunchOscillatesWithShrinkingSwingsLimitedByElasticity) {
    rt.setFrameSeconds(0.125f);
    Transform& tf = makeObject();
    // Two oscillations in one second: peaks at 1/8, 3/8, 5/8 and 7/8 of the time, each scaled
    // by the time left; the swings away from the punch only half as far (elasticity 0.5).
    tweens.punchPosition(tf, {0, 4, 0}, 1.f, 2.f, 0.5f).setEase(Ease::Linear);
    // The peaks are 3.5, -1.25, 1.5 and -0.25, with a crossing of the rest position after each.
    // Frames of 0.125 s land on exactly these points; quarter-second frames would see only the
    // zeros.
    const float expected[] = {4.f * 0.875f, 0.f, -2.f * 0.625f, 0.f, 4.f * 0.375f, 0.f, -2.f * 0.125f, 0.f};
    for (const float y : expected) {
        rt.step();
        EXPECT_NEAR(tf.localPosition().y, y, 1e-4f);
    }
}

TEST_F(Tweens, ShakesDrawFromTheEnginesSeededRandom) {
    // Each call builds a runtime of its own, so its random sequence starts from the given seed and
    // not from wherever an earlier shake left it.
    auto shakeOnce = [](std::uint32_t seed) {
        HeadlessRuntime run(testsupport::quietSettings(seed), 0.25f);
        Transform& tf = run.engine().scene().createObject("shaken").transform();
        run.engine().tweens().shakePosition(tf, 2.f, 1.f, 10.f, 180.f);
        // Three frames stop the shake at 0.75 of its 2 s. A finished shake is back at its start,
        // which would make the results of different seeds equal.
        run.step(3);
        return tf.localPosition();
    };
    EXPECT_EQ(shakeOnce(7), shakeOnce(7));
    EXPECT_NE(shakeOnce(7), shakeOnce(8));
}

TEST_F(Tweens, PathVisitsEveryPointAtConstantSpeed) {
    Transform& tf = makeObject();
    // Segments of 3, 4 and 2 units over 2.25 s: one unit per quarter-second frame.
    tweens.path(tf, {{3, 0, 0}, {3, 4, 0}, {3, 4, 2}}, 2.25f).setEase(Ease::Linear);
    // The whole path is 3 + 4 + 2 = 9 units long and takes nine frames. Giving each segment an
    // equal share of the time would put the first corner in the right frame but reach the second
    // one a frame early.
    const Vec3 expected[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {3, 2, 0},
                             {3, 3, 0}, {3, 4, 0}, {3, 4, 1}, {3, 4, 2}};
    for (const Vec3& at : expected) {
        rt.step();
        EXPECT_TRUE(near(tf.position(), at));
    }
    EXPECT_EQ(tf.position(), Vec3(3, 4, 2));

    // Relative points are offsets from where the object is when the tween starts.
    Transform& other = makeObject("other");
    other.setPosition({10, 0, 0});
    // The offsets turn into (10, 0, 5) and (10, 0, 0), two segments of 5 units each. After half
    // the time the object is at the far point, and the zero offset brings it home.
    tweens.pathLocal(other, {{0, 0, 5}, {0, 0, 0}}, 1.f).setEase(Ease::Linear).setRelative();
    rt.step(2);
    EXPECT_TRUE(near(other.position(), {10, 0, 5}));
    rt.step(2);
    EXPECT_EQ(other.position(), Vec3(10, 0, 0));
}

TEST_F(Tweens, JumpHopsOnTopOfTheMoveAndLandsOnTheEnd) {
    Transform& tf = makeObject();
    // Two hops in one second take two frames each, so odd frames are at a top and even ones on the
    // ground line. That line itself climbs from y = 0 to 1, and the height of 2 is added to it.
    tweens.jump(tf, {4, 1, 0}, 2.f, 2, 1.f).setEase(Ease::Linear);
    rt.step(); // the top of the first hop
    EXPECT_TRUE(near(tf.position(), {1, 0.25f + 2.f, 0}));
    rt.step(); // between hops: on the line
    EXPECT_TRUE(near(tf.position(), {2, 0.5f, 0}));
    rt.step();
    EXPECT_TRUE(near(tf.position(), {3, 0.75f + 2.f, 0}));
    rt.step();
    EXPECT_EQ(tf.position(), Vec3(4, 1, 0));

    Transform& hopper = makeObject("hopper");
    hopper.setLocalPosition({1, 0, 0});
    // The relative end is 1 + 4 = 5. With three hops in four frames the samples miss the tops, so
    // only the landing is checked.
    tweens.jumpLocal(hopper, {4, 0, 0}, 1.f, 3, 1.f).setRelative();
    rt.step(4);
    EXPECT_EQ(hopper.localPosition(), Vec3(5, 0, 0));
}

TEST_F(Tweens, GenericPropertiesTweenEachValueType) {
    struct Widget {
        float size = 0.f;
        Vec3 offset{0.f};
        Quat turn{1, 0, 0, 0};
        Color tint = Color::white();
    } w;
    SceneObject& owner = scene.createObject("widget");
    // The four tweens below share one target address and differ only in their accessors, so they
    // have to run side by side without replacing each other.
    tweens
        .to(&w, &owner,
            TweenProperty<float>{[](const void* t) { return static_cast<const Widget*>(t)->size; },
                                 [](void* t, float v) { static_cast<Widget*>(t)->size = v; }},
            8.f, 1.f)
        .setEase(Ease::Linear);
    tweens
        .to(&w, &owner,
            TweenProperty<Vec3>{[](const void* t) { return static_cast<const Widget*>(t)->offset; },
                                [](void* t, Vec3 v) { static_cast<Widget*>(t)->offset = v; }},
            Vec3(2, 4, 6), 1.f)
        .setEase(Ease::Linear);
    tweens
        .to(&w, &owner,
            TweenProperty<Quat>{[](const void* t) { return static_cast<const Widget*>(t)->turn; },
                                [](void* t, Quat v) { static_cast<Widget*>(t)->turn = v; }},
            eulerToQuat({0, 0, 350}), 1.f)
        .setEase(Ease::Linear);
    // No getter: the start comes from from().
    tweens
        .to(&w, &owner, TweenProperty<Color>{nullptr, [](void* t, Color c) { static_cast<Widget*>(t)->tint = c; }},
            Color::white().withAlpha(0.f), 1.f)
        .setEase(Ease::Linear)
        .from(Color{0.f, 0.5f, 1.f, 1.f});
    // Half way, the size is 8 / 2 = 4. The tint starts from the value given to from(), not from
    // the widget's white: green is (0.5 + 1) / 2 = 0.75 and alpha (1 + 0) / 2 = 0.5.
    rt.step(2);
    EXPECT_FLOAT_EQ(w.size, 4.f);
    EXPECT_TRUE(near(w.offset, {1, 2, 3}));
    EXPECT_LT(angleBetween(w.turn, eulerToQuat({0, 0, -5})), 1e-2f) << "the short way, through 355";
    EXPECT_FLOAT_EQ(w.tint.g, 0.75f);
    EXPECT_FLOAT_EQ(w.tint.a, 0.5f);
    rt.step(2);
    EXPECT_EQ(w.size, 8.f);
    EXPECT_EQ(w.tint, Color::white().withAlpha(0.f));
    // The query goes by target, so it turns false only once all four tweens are gone.
    EXPECT_FALSE(tweens.isTweening(&w));
}

} // namespace
} // namespace tweentest

namespace tweentest {
namespace {

/// A component whose callbacks land in its own memory: run after it is freed, ASan reports them.
struct Listener : Component {
    int heard = 0;
};

TEST_F(Tweens, ACallbackIntoAComponentThatDiesFirstIsDroppedWhileTheTweenGoesOn) {
    Transform& mover = makeObject("mover");
    Listener& gone = scene.createObject("listener").addComponent<Listener>();
    Listener& stays = scene.createObject("stays").addComponent<Listener>();
    int ran = 0;
    // Passing the component ties the callback to its lifetime. The lambda holds a reference to the
    // listener and must not run once that is destroyed; the separate local counter stays readable
    // afterwards and shows whether it did.
    tweens.moveX(mover, 4.f, 1.f).onComplete(gone, [&ran, &gone] {
        ++ran;
        ++gone.heard;
    });
    tweens.moveZ(mover, 2.f, 1.f).onComplete(stays, [&stays] { ++stays.heard; });
    rt.step();
    // The listener goes after one of the four frames, while both moves are still under way. The
    // remaining frames must finish the x move without its callback and the z move with its own.
    scene.destroy(gone.object());
    rt.step(8);
    EXPECT_EQ(ran, 0) << "the listener died before the tween completed";
    EXPECT_FLOAT_EQ(mover.position().x, 4.f) << "the tween itself is not its listener's";
    EXPECT_EQ(stays.heard, 1);
}

} // namespace
} // namespace tweentest
