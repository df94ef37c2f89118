// Input latching: edges per frame, quick taps spread over two frames, axes.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace platform;

namespace {

// Feeds raw pointer, key, mouse and scroll events into an Input and checks what it reports once
// beginFrame has latched them. The tests queue events first, then call beginFrame, then query.
// Edges such as pointerWentDown last for one latched frame, while a held state carries on until a
// release is latched.
TEST(Input, PressHoldReleaseGiveOneEdgeEach) {
    Input in;
    in.pointerPress({10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(10, 20));
    in.pointerMove({30, 40});
    in.beginFrame();
    EXPECT_FALSE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(30, 40));
    in.pointerRelease({30, 40});
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame();
    EXPECT_FALSE(in.pointerWentUp());
}

// Three events wait in the queue before the first frame. The first beginFrame shows the press, the
// second the release and the third the next press with its own position (6, 6), so a tap shorter
// than a frame still yields both edges.
TEST(Input, ATapWithinOneFrameIsSpreadOverTwo) {
    Input in;
    in.pointerPress({5, 5});
    in.pointerRelease({5, 5});
    in.pointerPress({6, 6});
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerWentUp());
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_FALSE(in.pointerHeld());
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(6, 6));
}

TEST(Input, KeysAxesMotionAndScroll) {
    Input in;
    in.keyEvent(Key::W, true);
    in.keyEvent(Key::Left, true);
    // Motions queued within one frame add up: (3, -2) + (1, 1) = (4, -1).
    in.mouseMotion({3, -2});
    in.mouseMotion({1, 1});
    in.scrollEvent(1.f);
    in.beginFrame();
    EXPECT_TRUE(in.keyWentDown(Key::W));
    EXPECT_EQ(in.axis(Axis::Vertical), 1.f);
    EXPECT_EQ(in.axis(Axis::Horizontal), -1.f);
    EXPECT_EQ(in.mouseDelta(), Vec2(4, -1));
    EXPECT_EQ(in.scrollDelta(), 1.f);
    // No new events this time: the key edge, motion and scroll fall back, but W stays held until
    // releaseAll.
    in.beginFrame();
    EXPECT_FALSE(in.keyWentDown(Key::W));
    EXPECT_TRUE(in.key(Key::W));
    EXPECT_EQ(in.mouseDelta(), Vec2(0, 0));
    EXPECT_EQ(in.scrollDelta(), 0.f);
    in.releaseAll();
    in.beginFrame();
    EXPECT_FALSE(in.key(Key::W));
    EXPECT_EQ(in.axis(Axis::Vertical), 0.f);
}

// Focus lost before a frame latched what was queued: nothing may stay held afterwards.
TEST(Input, ReleaseAllAlsoEndsPressesStillQueued) {
    struct Case {
        const char* name;
        void (*queue)(Input&);
    };
    const Case cases[] = {
        {"pointer",
         [](Input& in) {
             in.pointerPress({1, 1});
         }},
        {"key", [](Input& in) { in.keyEvent(Key::W, true); }},
        {"key again after a release",
         [](Input& in) {
             in.keyEvent(Key::W, true);
             in.keyEvent(Key::W, false);
             in.keyEvent(Key::W, true);
         }},
        {"right button", [](Input& in) { in.mouseButtonEvent(MouseButton::Right, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        c.queue(in);
        in.releaseAll();
        // Several frames, because queued edges may be spread out: a press that surfaced in the
        // second or third frame would be missed by checking after one.
        for (int frame = 0; frame < 4; ++frame) in.beginFrame();
        EXPECT_FALSE(in.pointerHeld());
        EXPECT_FALSE(in.key(Key::W));
        EXPECT_FALSE(in.mouseButton(MouseButton::Right));
    }
}

TEST(Input, ALeftClickHappensWhereThePointerWasLastMovedTo) {
    Input in;
    in.pointerMove({10, 10});
    in.beginFrame();
    in.pointerMove({200, 300}); // moved and clicked within one frame
    // The button event carries no position, so the click has to take the last queued move, not the
    // (10, 10) latched a frame earlier.
    in.mouseButtonEvent(MouseButton::Left, true);
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(200, 300));
    in.mouseButtonEvent(MouseButton::Left, false);
    in.beginFrame();
    EXPECT_TRUE(in.pointerWentUp());
    EXPECT_EQ(in.pointerPosition(), Vec2(200, 300));
}

} // namespace
