#pragma once
// Scheduler: runs the timed routines and delayed calls of components on the main thread.
//
// Contract: a routine or call belongs to one Component and dies with it (`cancel`).
// `run(now, frame)` resumes every routine whose wait is over and then runs every delayed
// call that is due, each in the order it was scheduled; nothing scheduled in frame F runs
// again in frame F, so a routine never runs twice in one frame. Cancelling from inside a
// running routine (even its own) is safe. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the routine up to its first suspension now, then keeps it until it ends.
    void start(Component* owner, Routine routine, double now, std::uint64_t frame);
    void callLater(Component* owner, std::function<void()> call, double dueTime, std::uint64_t frame);
    void run(double now, std::uint64_t frame);

    void cancel(const Component* owner) {
        cancelRoutines(owner);
        cancelCalls(owner);
    }
    void cancelRoutines(const Component* owner);
    void cancelCalls(const Component* owner);

    std::size_t routineCount() const;
    std::size_t callCount() const;

private:
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        double resumeAt;
        std::uint64_t lastFrame;
        bool dead = false;
    };
    struct CallEntry {
        Component* owner;
        std::function<void()> call;
        double dueTime;
        std::uint64_t frame;
        bool dead = false;
    };

    /// Resumes one routine; false when it has finished.
    bool step(Routine::Handle handle);
    /// Drops dead entries, unless a run or a step is under way.
    void compact();

    std::vector<RoutineEntry> routines;
    std::vector<CallEntry> calls;
    std::vector<Routine::Handle> resuming; // routines mid-step, outermost first
    bool running = false;
};

} // namespace platform
