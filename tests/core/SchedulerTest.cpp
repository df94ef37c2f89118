// Timed routines and delayed calls, run through engine frames.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Runs coroutine routines and delayed calls through stepped headless frames and checks when they
// resume and when the scheduler lets go of them. startRoutine runs a routine up to its first
// co_await at once; after that it moves on as frames are stepped. Routines and invokes belong to
// the component that started them, so stopping, cancelling or destroying the owner ends them. The
// last tests turn to the fixed-step clock and the seeded random ranges.
struct Ticker : Component {
    std::vector<float> stamps;
    int calls = 0;
    float interval = 0.1f;
    Routine tick() {
        for (;;) {
            stamps.push_back(engine().time().time());
            co_await wait(interval);
        }
    }
    // The routine outlives the call that creates it, so finished has to stay valid until both
    // waits are over, about 0.1 s later.
    Routine countdown(int* finished) {
        co_await wait(0.05f);
        co_await wait(0.05f);
        *finished += 1;
    }
    void bump() { ++calls; }
};

struct SchedulerFixture : ::testing::Test {
    // Each member is initialised from the one before it, so the order of the three declarations
    // has to stay.
    HeadlessRuntime rt{testsupport::quietSettings(), 0.02f};
    Scene& scene = rt.engine().scene();
    Ticker& ticker = scene.createObject("t").addComponent<Ticker>();
};

TEST_F(SchedulerFixture, RoutineRunsAtOnceThenAfterEachWait) {
    ticker.startRoutine(ticker.tick());
    ASSERT_EQ(ticker.stamps.size(), 1u) << "the first step runs when the routine starts";
    rt.runFor(0.5f);
    // 0.1 s waits on a 0.02 s clock: every fifth frame.
    ASSERT_GE(ticker.stamps.size(), 5u);
    for (std::size_t i = 1; i < ticker.stamps.size(); ++i)
        EXPECT_NEAR(ticker.stamps[i] - ticker.stamps[i - 1], 0.1f, 1e-4f);
}

TEST_F(SchedulerFixture, ZeroWaitsResumeOncePerFrameNeverTwice) {
    ticker.interval = 0.f;
    ticker.startRoutine(ticker.tick());
    rt.step(10);
    // One stamp at the start plus one for each of the 10 frames. If a zero wait could resume
    // within the same frame, the endless loop in tick would never give the frame back.
    EXPECT_EQ(ticker.stamps.size(), 11u);
}

TEST_F(SchedulerFixture, FinishedRoutinesAreReleased) {
    int finished = 0;
    ticker.startRoutine(ticker.countdown(&finished));
    rt.runFor(0.2f);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rt.engine().scheduler().routineCount(), 0u);
}

TEST_F(SchedulerFixture, DestroyingTheOwnerEndsItsRoutinesAndCalls) {
    ticker.startRoutine(ticker.tick());
    // Due at 0.5 s, so it is still pending when the owner is destroyed after one 0.02 s frame. The
    // closing runFor goes well past that time.
    ticker.invoke(&Ticker::bump, 0.5f);
    rt.step();
    scene.destroy(ticker.object());
    rt.step();
    EXPECT_EQ(rt.engine().scheduler().routineCount(), 0u);
    EXPECT_EQ(rt.engine().scheduler().callCount(), 0u);
    rt.runFor(1.f); // nothing dangles
}

TEST_F(SchedulerFixture, DelayedCallsRunOnceWhenDueInDueOrder) {
    std::vector<int> order;
    struct Caller : Component {
        std::vector<int>* order = nullptr;
        void first() { order->push_back(1); }
        void second() { order->push_back(2); }
    };
    auto& caller = scene.createObject("c").addComponent<Caller>();
    caller.order = &order;
    // Queued in the opposite order to their due times, so {1, 2} can come only from sorting by
    // time, not from the order of the calls.
    caller.invoke(&Caller::second, 0.3f);
    caller.invoke(&Caller::first, 0.1f);
    rt.runFor(0.07f);
    EXPECT_TRUE(order.empty());
    rt.runFor(1.f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerFixture, ARoutineMayStopItselfAndStartOthers) {
    struct SelfStopper : Component {
        int steps = 0;
        Routine run() {
            for (;;) {
                ++steps;
                if (steps == 3) {
                    startRoutine(other());
                    // Stopping does not cut the running step short: control goes on to the
                    // co_await below and is not resumed from there. Steps 1, 2 and 3 fall on the
                    // start and the first two frames, which leaves eight frames in which a wrong
                    // resume would show.
                    stopAllRoutines(); // stops this one and the one it just started
                }
                co_await nextFrame();
            }
        }
        Routine other() {
            for (;;) co_await nextFrame();
        }
    };
    auto& s = scene.createObject("s").addComponent<SelfStopper>();
    s.startRoutine(s.run());
    rt.step(10);
    EXPECT_EQ(s.steps, 3);
    EXPECT_EQ(rt.engine().scheduler().routineCount(), 0u);
}

// Cancelling while a routine is being started (outside the frame's run): a reset that stops
// another component's routines and its own invokes, and a routine whose first step stops the
// one that started it.
TEST_F(SchedulerFixture, CancellingInsideAStartingRoutineIsSafe) {
    struct Resetter : Component {
        Component* other = nullptr;
        int resumed = 0;
        bool nestedRan = false;
        Routine restartAll() {
            // Runs inside startRoutine, as part of this routine's first step. It ends ticker's
            // routine, which had stamped once when it started, hence the single stamp at the end.
            other->stopAllRoutines();
            cancelInvokes();
            co_await wait(1.f);
            ++resumed;
        }
        Routine outer() {
            startRoutine(inner()); // inner's first step stops this routine while it runs
            nestedRan = true;      // still running here; its frame must be intact
            co_await nextFrame();
            ++resumed;
        }
        Routine inner() {
            stopAllRoutines();
            co_return;
        }
    };
    auto& r = scene.createObject("r").addComponent<Resetter>();
    r.other = &ticker;
    ticker.startRoutine(ticker.tick());
    r.startRoutine(r.restartAll());
    rt.runFor(0.5f);
    EXPECT_EQ(r.resumed, 0) << "waits its whole second";
    // 0.5 s + 0.6 s = 1.1 s, just past the one-second wait.
    rt.runFor(0.6f);
    EXPECT_EQ(r.resumed, 1);
    EXPECT_EQ(ticker.stamps.size(), 1u);

    r.resumed = 0;
    r.startRoutine(r.outer());
    EXPECT_TRUE(r.nestedRan);
    rt.step(3);
    EXPECT_EQ(r.resumed, 0) << "stopped by the routine it started";
    EXPECT_EQ(rt.engine().scheduler().routineCount(), 0u);
}

TEST(FixedStep, RunsAsManyStepsAsTheClockOwesWithoutDrift) {
    HeadlessRuntime rt{testsupport::quietSettings(), 1.f / 60.f};
    struct Counter : Component {
        int fixed = 0, frames = 0;
        float fixedDt = 0.f;
        void fixedUpdate() override {
            ++fixed;
            // Within fixedUpdate, deltaTime is the fixed step of 0.02 s, not the frame's 1/60 s.
            fixedDt = engine().time().deltaTime();
        }
        void update() override { ++frames; }
    };
    auto& c = rt.engine().scene().createObject("c").addComponent<Counter>();
    rt.step(600);
    EXPECT_EQ(c.frames, 600);
    // 600 frames of 1/60 s make 10 s, and 10 / 0.02 = 500 steps. The tolerance of one allows for
    // rounding at the last step.
    EXPECT_NEAR(c.fixed, 500, 1);
    EXPECT_FLOAT_EQ(c.fixedDt, 0.02f);
}

TEST(RandomRanges, ClosedFloatHalfOpenIntAndSeeded) {
    // Same seed, so b has to repeat a call for call. An extra draw from one of them inside the
    // loop would put the two out of step.
    Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        const float f = a.range(0.1f, 1.9f);
        EXPECT_EQ(f, b.range(0.1f, 1.9f));
        EXPECT_GE(f, 0.1f);
        EXPECT_LE(f, 1.9f);
        const int n = a.range(5, 10);
        EXPECT_EQ(n, b.range(5, 10));
        EXPECT_GE(n, 5);
        EXPECT_LT(n, 10);
        sawMin |= n == 5;
        // The upper bound of the int range is left out, so 9 is the largest value from range(5,
        // 10).
        sawMaxMinusOne |= n == 9;
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(a.range(3, 3), 3);
    EXPECT_EQ(a.range(2.f, 2.f), 2.f);
}

} // namespace
