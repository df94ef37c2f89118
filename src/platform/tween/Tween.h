#pragma once
// Tween: one running animation of one value, made by the TweenManager and configured by
// chaining:
//
//   engine.tweens().moveLocal(tf, {0, 2, 0}, 0.4f).setEase(Ease::OutBack).setDelay(0.1f)
//       .onComplete([this] { landed(); }).setId(this);
//
// The reference a maker returns stays valid while the tween lives (its slot never moves);
// keep a TweenHandle, not the reference, beyond the statement that made it. Configure a
// tween before its first update; ease, id, callback and auto-kill may change at any time.
// Main thread only.

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace platform {

class Component;
class SceneObject;
class TweenManager;

/// How a looping tween begins its next loop.
enum class LoopType : std::uint8_t {
    /// Jumps back to the start and plays again.
    Restart,
    /// Plays backwards on every second loop (the same curve, mirrored in time).
    Yoyo,
    /// Each loop starts where the last ended and adds the same change again. Punches and
    /// shakes have no change to add and loop as Restart.
    Incremental,
};

class alignas(64) Tween {
public:
    ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- Configuration (chainable) --------------------------------------------------------

    /// The curve of the tween's progress (default: `defaultEase`, OutQuad).
    Tween& setEase(Ease ease);
    /// Seconds to wait before the first loop (not between loops). The start value is read when
    /// the delay is over, so a delayed tween continues from wherever earlier ones left it.
    Tween& setDelay(float seconds);
    /// How many times to play in all (1: once, the default; -1: endless) and how loops join.
    Tween& setLoops(int count, LoopType type = LoopType::Restart);
    /// Any object to find the tween by later (`TweenManager::killById` and friends).
    Tween& setId(const void* id);
    /// The end value is an offset from the start (added; for rotations, turned about the
    /// object's own axes). Path points and jump ends become offsets too. Set before the start.
    Tween& setRelative(bool relative = true);
    /// Whether the tween is released when it completes (default true). A kept tween can be
    /// restarted or rewound after completing; it is released by kill or with its owner.
    Tween& setAutoKill(bool autoKill);
    /// Called once each time the tween completes, on that frame, after its final value is
    /// applied. It may make or kill tweens freely, including ones of its own target.
    Tween& onComplete(std::function<void()> callback);
    /// The same, for a callback that calls into `listener`: it is dropped (the tween itself goes
    /// on) when the listener's object is destroyed first, so it never runs on a dead component.
    /// Use it whenever the tween animates something other than the listener's own object.
    Tween& onComplete(const Component& listener, std::function<void()> callback);

    /// Makes this a from-tween: the property is set to `value` at once and the tween then
    /// animates back to the value the property had (the maker's end value is replaced; a
    /// property without a getter keeps it).
    /// `relative`: `value` is an offset from the current value. Float values suit axis moves,
    /// float properties and uniform scales; Vec3 suits positions, scales, Vec3 properties and
    /// (as Euler degrees) rotations. Only for plain to-tweens (not jumps, punches, shakes,
    /// paths or rotateBy); a mismatch asserts and is ignored.
    Tween& from(float value, bool relative = false);
    Tween& from(const Vec3& value, bool relative = false);
    Tween& from(const Quat& value);
    Tween& from(const Color& value);
    /// From-tween towards the current value, starting at the maker's own end value: a slide-in
    /// is `moveLocal(tf, offscreen, 0.3f).from()`.
    Tween& from();

    // ---- Control --------------------------------------------------------------------------

    /// Releases the tween. The value stays where it is, unless `complete`: then it jumps to its
    /// final value and the completion callback runs (unless it already completed).
    void kill(bool complete = false);
    /// Puts the value back to the start state and plays again, delay included.
    void restart();
    /// Puts the value back to the start state. An auto-kill tween is released by this (it would
    /// otherwise wait forever for a restart that nobody will ask for); a kept one waits paused.
    void rewind();
    void pause();
    void play();

    // ---- State ----------------------------------------------------------------------------

    TweenHandle handle() const { return {slotIndex, generation}; }
    /// Neither killed nor auto-killed; a completed kept tween is still alive.
    bool isAlive() const { return mode.state == State::Running || mode.state == State::Completed; }
    /// Alive, not paused and not yet complete (the delay counts as playing).
    bool isPlaying() const { return mode.state == State::Running && !mode.paused; }
    bool isPaused() const { return mode.paused; }
    bool isComplete() const { return mode.state == State::Completed; }
    float duration() const { return length; }
    float delay() const { return delaySeconds; }
    /// Loops played to the end so far.
    std::int64_t completedLoops() const { return loopsDone; }
    const void* target() const { return targetPtr; }
    SceneObject* owner() const { return ownerObject; }
    const void* id() const { return identifier; }

private:
    friend class TweenManager;
    Tween() = default;

    /// What the tween writes to.
    enum class Channel : std::uint8_t {
        Position,
        LocalPosition,
        PositionAxis,
        LocalPositionAxis,
        Rotation,
        LocalRotation,
        LocalScale,
        FloatProperty,
        Vec3Property,
        QuatProperty,
        ColorProperty,
    };
    /// How the value moves over the tween's progress.
    enum class Motion : std::uint8_t { Lerp, RotateBy, Jump, Punch, Shake, Path };
    enum class State : std::uint8_t { Free, Running, Completed, Dead };
    /// The shape of the value a channel holds (packed into a Vec4 either way).
    enum class Kind : std::uint8_t { Float, Vector, Rotation, Colour };

    Kind kind() const;
    Vec4 read() const;
    void write(const Vec4& value);
    /// Reads the start value and derives the end from it (relative, paths).
    void capture();
    /// The first and last value of the current loop, from the captured start.
    void beginLoop();
    /// Writes the value at raw progress `p` (0..1) of the current loop.
    void evaluate(float p);
    void applyFrom(Vec4 fromValue, bool relative);
    void resetForReuse();

    void setLength(float seconds) { length = seconds; }
    /// Sets `rate` for the running phase; until then it is NaN (see below).
    void armRate();

    // Hot: everything an update of a plain tween reads sits in the first cache line.
    float elapsed = 0.f; // seconds into the current loop; negative while the delay runs
    // 1 / length: a loop ends when elapsed * rate reaches 1. NaN until the start is read and
    // while a delay runs, so that one `elapsed * rate < 1` test admits exactly the tweens that
    // are simply running.
    float rate = std::numeric_limits<float>::quiet_NaN();
    /// What the update tests first, as one word: see `modeWord`.
    struct Mode {
        State state = State::Free;
        bool paused = false;
        Channel channel = Channel::FloatProperty;
        Motion motion = Motion::Lerp;
    };
    static_assert(sizeof(Mode) == 4);
    std::uint32_t modeWord() const { return std::bit_cast<std::uint32_t>(mode); }
    static constexpr std::uint32_t modeWordOf(State state, Channel channel, Motion motion) {
        return std::bit_cast<std::uint32_t>(Mode{state, false, channel, motion});
    }

    Mode mode;
    Ease easing = defaultEase;
    bool captured = false;
    bool reversed = false; // a backwards yoyo loop
    std::uint8_t axis = 0;
    void* targetPtr = nullptr;
    /// The property's setter with its type erased; cast back by the channel's value kind.
    void (*setter)() = nullptr;
    Vec4 loopFrom{0.f}; // this loop's start (a rotation as x, y, z, w)
    Vec4 loopTo{0.f};   // this loop's end, or the motion's amount (punch vector, spin)

    // Cold.
    float length = 0.f;
    Vec4 startValue{0.f};
    Vec4 endValue{0.f};
    void (*getter)() = nullptr;
    TweenManager* manager = nullptr;
    SceneObject* ownerObject = nullptr;
    SceneObject* listenerObject = nullptr; // whose death drops completeCallback
    const void* identifier = nullptr;
    std::function<void()> completeCallback;
    std::vector<Vec4> points; // shake offsets or path points (w: distance along the path)
    std::int64_t loopsDone = 0;
    float delaySeconds = 0.f;
    float paramA = 0.f; // jump height, punch cycles
    float paramB = 0.f; // jump count, punch elasticity
    int loopCount = 1;
    LoopType loopType = LoopType::Restart;
    bool autoKill = true;
    bool relativeEnd = false;
    bool snapping = false;
    std::uint32_t slotIndex = 0;
    std::uint32_t generation = 1;
};

} // namespace platform
