#include "platform/core/Scheduler.h"

#include <algorithm>

namespace platform {

namespace {
// Frame lengths arrive as floats; a wait that is due within 10 us of now counts as due.
constexpr double kEpsilon = 1e-5;
} // namespace

Scheduler::~Scheduler() {
    for (RoutineEntry& entry : routines)
        if (entry.handle) entry.handle.destroy();
}

bool Scheduler::step(Routine::Handle handle) {
    // Resuming may grow `routines`, so callers re-read their entry by index afterwards. A
    // routine may start another, so several can be mid-step at once; none of them may be
    // destroyed (cancelling only marks them) nor moved until its resumer is back.
    resuming.push_back(handle);
    handle.resume();
    resuming.pop_back();
    return !handle.done();
}

void Scheduler::start(Component* owner, Routine routine, double now, std::uint64_t frame) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    routines.push_back({owner, handle, now, frame});
    const std::size_t index = routines.size() - 1;
    const bool alive = step(handle);
    RoutineEntry& entry = routines[index];
    if (!alive || entry.dead) {
        entry.dead = true;
        if (entry.handle) entry.handle.destroy();
        entry.handle = {};
        compact();
        return;
    }
    entry.resumeAt = now + static_cast<double>(handle.promise().waitSeconds);
    entry.lastFrame = frame;
}

void Scheduler::callLater(Component* owner, std::function<void()> call, double dueTime, std::uint64_t frame) {
    calls.push_back({owner, std::move(call), dueTime, frame});
}

void Scheduler::run(double now, std::uint64_t frame) {
    running = true;
    // Index loops: routines and calls may schedule more while they run.
    for (std::size_t i = 0; i < routines.size(); ++i) {
        if (routines[i].dead || routines[i].lastFrame == frame) continue;
        if (routines[i].resumeAt > now + kEpsilon) continue;
        const Routine::Handle handle = routines[i].handle;
        const bool alive = step(handle);
        RoutineEntry& entry = routines[i];
        if (!alive || entry.dead) {
            entry.dead = true;
            handle.destroy();
            entry.handle = {};
            continue;
        }
        entry.resumeAt = now + static_cast<double>(handle.promise().waitSeconds);
        entry.lastFrame = frame;
    }

    // Due calls run in due-time order; ties keep scheduling order.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (!calls[i].dead && calls[i].frame != frame && calls[i].dueTime <= now + kEpsilon) due.push_back(i);
    std::stable_sort(due.begin(), due.end(),
                     [&](std::size_t a, std::size_t b) { return calls[a].dueTime < calls[b].dueTime; });
    for (std::size_t i : due) {
        if (calls[i].dead) continue; // cancelled by an earlier call
        calls[i].dead = true;
        std::function<void()> call = std::move(calls[i].call);
        call();
    }
    running = false;
    compact();
}

void Scheduler::cancelRoutines(const Component* owner) {
    for (RoutineEntry& entry : routines) {
        if (entry.owner != owner || entry.dead) continue;
        entry.dead = true;
        // A routine that is running right now is destroyed by whoever resumed it.
        if (entry.handle && std::find(resuming.begin(), resuming.end(), entry.handle) == resuming.end()) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
    compact();
}

void Scheduler::cancelCalls(const Component* owner) {
    for (CallEntry& entry : calls)
        if (entry.owner == owner) entry.dead = true;
    compact();
}

void Scheduler::compact() {
    // Entries are found again by index after a step or a call, so nothing moves meanwhile.
    if (running || !resuming.empty()) return;
    std::erase_if(routines, [](const RoutineEntry& e) { return e.dead && !e.handle; });
    std::erase_if(calls, [](const CallEntry& e) { return e.dead; });
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(
        std::count_if(routines.begin(), routines.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

std::size_t Scheduler::callCount() const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [](const CallEntry& e) { return !e.dead; }));
}

} // namespace platform
