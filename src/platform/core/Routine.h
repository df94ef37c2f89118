#pragma once
// Routine: a timed routine written as a C++20 coroutine.
//
//   Routine GameThing::pulse() {
//       for (;;) { flash(); co_await wait(0.5f); }
//   }
//   ... startRoutine(pulse());
//
// A routine is resumed on the main thread by the Scheduler, never twice in one frame.
// `co_await wait(s)` resumes at the first frame whose game time is at least s later;
// `co_await nextFrame()` resumes in the next frame. Destroying the owner destroys the
// coroutine frame (locals are destructed, the rest of the body never runs).

#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

class Routine {
public:
    struct promise_type {
        float waitSeconds = 0.f;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    /// Gives up ownership of the coroutine frame (the Scheduler takes it).
    Handle release() { return std::exchange(handle, {}); }
    bool valid() const { return static_cast<bool>(handle); }

private:
    void reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

/// Awaitable: suspend for `seconds` of game time (0 or less: until the next frame).
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

inline Wait wait(float seconds) { return Wait{seconds}; }
inline Wait nextFrame() { return Wait{0.f}; }

} // namespace platform
