/*
 * Configures, controls and evaluates one tween on a Transform or on a property reached through
 * getter and setter functions. Values travel as Vec4: capture() or applyFrom() fixes the start and
 * end, beginLoop() derives loopFrom and loopTo for the coming play, and evaluate() turns progress
 * into a value that write() hands to the target. One of the first two must therefore have run
 * before evaluate(). Where elapsed is reset, rate goes back to NaN until armRate() computes it
 * from length.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenValue.h"

namespace platform {

namespace {

using tweenValue::pack;

// Copied member by member because the Quat constructor takes w first, as in the identity Quat(1,
// 0, 0, 0) below, while the Vec4 keeps w last.
Quat toQuat(const Vec4& v) {
    Quat q;
    q.x = v.x;
    q.y = v.y;
    q.z = v.z;
    q.w = v.w;
    return q;
}
Color toColor(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

// The cast must give back the exact type the function had before it was erased, or the call is
// undefined. Only mode.channel tells that type, so channel, getter and setter have to be set to
// match.
template <class Fn>
Fn as(void (*erased)()) {
    return reinterpret_cast<Fn>(erased);
}

/// q to the power n: the same turn about the same axis, n times over.
Quat power(const Quat& q, std::int64_t n) {
    const Quat u = glm::normalize(q);
    // Half the turn's angle, since w is its cosine. The clamp keeps a w that rounding pushed just
    // past 1 from making acos return NaN.
    const double half = std::acos(std::clamp(static_cast<double>(u.w), -1.0, 1.0));
    const double s = std::sin(half);
    // With hardly any turn there is no axis to divide out, and any power of it is the identity.
    if (s < 1e-7) return Quat(1.f, 0.f, 0.f, 0.f);
    const Vec3 axis = Vec3(u.x, u.y, u.z) / static_cast<float>(s);
    // Reduce the angle in double first: endless loops make n large.
    const double angle = std::fmod(2.0 * half * static_cast<double>(n), 4.0 * std::numbers::pi);
    // The remainder is by 4 pi because a quaternion changes sign after one full turn and repeats
    // after two. A quarter turn with n = 9 is 4.5 pi, which reduces to 0.5 pi.
    return glm::angleAxis(static_cast<float>(angle), axis);
}

/// The jump's height above the straight line at progress p: n parabolas, each 1 high.
float hop(float p, float count) {
    // With count 2, p = 0.25 gives f = 0.5 and height 1, and p = 0.5 gives f = 0, a touch of the
    // line between two hops.
    if (p <= 0.f || p >= 1.f) return 0.f;
    const float x = p * count;
    const float f = x - std::floor(x);
    return 4.f * f * (1.f - f);
}

/// A punch's offset (as a share of the punch vector) at eased progress e: an oscillation
/// that shrinks to nothing, swinging past the start only as far as `elasticity` allows.
float punchWave(float e, float cycles, float elasticity) {
    if (e <= 0.f || e >= 1.f) return 0.f;
    // With one cycle and elasticity 0.5, e = 0.25 gives 1 * 0.75 = 0.75 and e = 0.75 gives -0.5 *
    // 0.25 = -0.125.
    float s = std::sin(2.f * std::numbers::pi_v<float> * cycles * e);
    if (s < 0.f) s *= elasticity;
    return s * (1.f - e);
}

} // namespace

// ---- Configuration ---------------------------------------------------------------------

Tween& Tween::setEase(Ease ease) {
    easing = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    assert(seconds >= 0.f && "a delay cannot be negative");
    delaySeconds = seconds > 0.f ? seconds : 0.f; // also turns NaN into no delay
    // Only a tween that has not begun moving can still wait; later the delay is for restarts.
    if (mode.state == State::Running && loopsDone == 0 && elapsed <= 0.f) {
        // The wait is counted as negative time: a delay of 2 starts elapsed at -2. A second call
        // replaces the first delay and does not add to it.
        elapsed = -delaySeconds;
        rate = std::numeric_limits<float>::quiet_NaN();
    }
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    assert(count >= -1 && "loops: a count of plays, or -1 for endless");
    // Any negative count becomes -1, and 0 becomes one play.
    loopCount = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
    // After a from() the loop's ends are already worked out, so a new loop type has to be applied
    // to them.
    if (captured) beginLoop();
    return *this;
}

Tween& Tween::setId(const void* id) {
    identifier = id;
    return *this;
}

// Only records the flag. The end is resolved when the start is read, in capture(), or earlier by
// from().
Tween& Tween::setRelative(bool relative) {
    assert(!captured && "setRelative after the tween has read its start value has no effect");
    relativeEnd = relative;
    return *this;
}

Tween& Tween::setAutoKill(bool on) {
    autoKill = on;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    completeCallback = std::move(callback);
    // Drops the object of an earlier listener overload, so that the new callback is not tied to
    // it.
    listenerObject = nullptr;
    return *this;
}

Tween& Tween::onComplete(const Component& listener, std::function<void()> callback) {
    completeCallback = std::move(callback);
    listenerObject = &listener.object();
    return *this;
}

// On a vector the number fills all three components, so from(0) on a scale starts at (0, 0, 0).
// With asserts compiled out, other kinds are left as they are.
Tween& Tween::from(float value, bool relative) {
    const Kind k = kind();
    assert((k == Kind::Float || k == Kind::Vector) && "from(float) suits axis moves, scales and float properties");
    if (k == Kind::Float)
        applyFrom(pack(value), relative);
    else if (k == Kind::Vector)
        applyFrom(pack(Vec3(value)), relative);
    return *this;
}

Tween& Tween::from(const Vec3& value, bool relative) {
    const Kind k = kind();
    assert((k == Kind::Vector || k == Kind::Rotation) && "from(Vec3) suits positions, scales and rotations");
    if (k == Kind::Vector)
        applyFrom(pack(value), relative);
    else if (k == Kind::Rotation)
        applyFrom(pack(eulerToQuat(value)), relative);
    return *this;
}

Tween& Tween::from(const Quat& value) {
    assert(kind() == Kind::Rotation && "from(Quat) suits rotations");
    // Brought to unit length because the slerp and the inverse used later expect it.
    if (kind() == Kind::Rotation) applyFrom(pack(glm::normalize(value)), false);
    return *this;
}

Tween& Tween::from(const Color& value) {
    assert(kind() == Kind::Colour && "from(Color) suits colour properties");
    if (kind() == Kind::Colour) applyFrom(pack(value), false);
    return *this;
}

// Swaps the direction: the end given so far becomes the start and the present value the end. A
// property at 5 with a relative end of 3 runs from 8 to 5.
Tween& Tween::from() {
    // The end is resolved against the value the property has now, like a start would be.
    const Vec4 now = read();
    Vec4 target = endValue;
    if (relativeEnd) target = kind() == Kind::Rotation ? pack(toQuat(now) * toQuat(endValue)) : now + endValue;
    relativeEnd = false;
    applyFrom(target, false);
    return *this;
}

// Makes the present value the end and puts the target on the start at once, even while a delay is
// pending. With the property at 5, a relative 2 runs from 7 to 5.
void Tween::applyFrom(Vec4 fromValue, bool relative) {
    assert(mode.motion == Motion::Lerp && "from() suits plain to-tweens only");
    assert(mode.state == State::Running && "from() on a finished tween");
    if (mode.motion != Motion::Lerp || mode.state != State::Running) return;
    // Must be read before the write() below replaces it on the target.
    const Vec4 now = read();
    if (relative) fromValue = kind() == Kind::Rotation ? pack(toQuat(now) * toQuat(fromValue)) : now + fromValue;
    startValue = fromValue;
    endValue = now;
    relativeEnd = false;
    captured = true;
    beginLoop();
    write(startValue);
}

// ---- Control ---------------------------------------------------------------------------

void Tween::kill(bool complete) {
    if (isAlive()) manager->killTween(*this, complete);
}

// Plays again from the captured start and end without reading the target anew, and waits through
// the delay again. Also revives a finished tween that is still alive.
void Tween::restart() {
    if (!isAlive()) return;
    loopsDone = 0;
    elapsed = -delaySeconds;
    rate = std::numeric_limits<float>::quiet_NaN();
    mode.state = State::Running;
    mode.paused = false;
    // beginLoop() needs loopsDone already at 0, or a yoyo or incremental tween would begin in a
    // later loop.
    if (captured) {
        beginLoop();
        write(startValue);
    } else {
        reversed = false;
    }
}

void Tween::rewind() {
    if (!isAlive()) return;
    if (captured) write(startValue);
    // A tween that kills itself ends here: the target is back at its start and the tween goes back
    // to the manager. Nothing may touch its fields after release().
    if (autoKill) {
        manager->release(*this);
        return;
    }
    loopsDone = 0;
    elapsed = -delaySeconds;
    rate = std::numeric_limits<float>::quiet_NaN();
    mode.state = State::Running;
    // Waits at the start until play() is called.
    mode.paused = true;
    if (captured) beginLoop();
}

void Tween::pause() {
    if (isAlive()) mode.paused = true;
}

void Tween::play() {
    if (isAlive()) mode.paused = false;
}

// ---- Values ----------------------------------------------------------------------------

Tween::Kind Tween::kind() const {
    switch (mode.channel) {
    case Channel::PositionAxis:
    case Channel::LocalPositionAxis:
    case Channel::FloatProperty: return Kind::Float;
    case Channel::Rotation:
    case Channel::LocalRotation:
    case Channel::QuatProperty: return Kind::Rotation;
    case Channel::ColorProperty: return Kind::Colour;
    case Channel::Position:
    case Channel::LocalPosition:
    case Channel::LocalScale:
    case Channel::Vec3Property: break;
    }
    return Kind::Vector;
}

Vec4 Tween::read() const {
    // Used only by the Transform channels below. For a property channel the same pointer is some
    // other object and is only passed on to the getter.
    const auto* tf = static_cast<const Transform*>(targetPtr);
    switch (mode.channel) {
    case Channel::Position: return pack(tf->position());
    case Channel::LocalPosition: return pack(tf->localPosition());
    case Channel::PositionAxis: return pack(tf->position()[axis]);
    case Channel::LocalPositionAxis: return pack(tf->localPosition()[axis]);
    case Channel::Rotation: return pack(tf->rotation());
    case Channel::LocalRotation: return pack(tf->localRotation());
    case Channel::LocalScale: return pack(tf->localScale());
    case Channel::FloatProperty:
    case Channel::Vec3Property:
    case Channel::QuatProperty:
    case Channel::ColorProperty: break;
    }
    // Nothing to read: the end is the best guess (a from-tween then runs from -> end).
    if (!getter) return endValue;
    switch (mode.channel) {
    case Channel::FloatProperty: return pack(as<float (*)(const void*)>(getter)(targetPtr));
    case Channel::Vec3Property: return pack(as<Vec3 (*)(const void*)>(getter)(targetPtr));
    // A property may hold a quaternion that is not of unit length, which the rotation arithmetic
    // here relies on.
    case Channel::QuatProperty: return pack(glm::normalize(as<Quat (*)(const void*)>(getter)(targetPtr)));
    // Only ColorProperty can get here, as the first switch has returned for the Transform
    // channels.
    default: return pack(as<Color (*)(const void*)>(getter)(targetPtr));
    }
}

// Property channels call the setter without testing it, so it must be set before the first write.
void Tween::write(const Vec4& value) {
    auto* tf = static_cast<Transform*>(targetPtr);
    switch (mode.channel) {
    case Channel::Position: tf->setPosition(Vec3(value)); return;
    case Channel::LocalPosition: tf->setLocalPosition(Vec3(value)); return;
    case Channel::PositionAxis: {
        // The position is read afresh and one component replaced, so tweens on x and y of the same
        // object can run side by side.
        Vec3 p = tf->position();
        p[axis] = value.x;
        tf->setPosition(p);
        return;
    }
    case Channel::LocalPositionAxis: {
        Vec3 p = tf->localPosition();
        p[axis] = value.x;
        tf->setLocalPosition(p);
        return;
    }
    case Channel::Rotation: tf->setRotation(toQuat(value)); return;
    case Channel::LocalRotation: tf->setLocalRotation(toQuat(value)); return;
    case Channel::LocalScale: tf->setLocalScale(Vec3(value)); return;
    case Channel::FloatProperty: as<void (*)(void*, float)>(setter)(targetPtr, value.x); return;
    case Channel::Vec3Property: as<void (*)(void*, Vec3)>(setter)(targetPtr, Vec3(value)); return;
    case Channel::QuatProperty: as<void (*)(void*, Quat)>(setter)(targetPtr, toQuat(value)); return;
    case Channel::ColorProperty: as<void (*)(void*, Color)>(setter)(targetPtr, toColor(value)); return;
    }
}

// Reads the start and resolves a relative end against it. Must not run twice on one tween: a
// relative end or route would be shifted again.
void Tween::capture() {
    // Relies on the enumerators' order: the Transform channels come before FloatProperty, and a
    // new one has to go there too.
    assert((getter || mode.channel < Channel::FloatProperty) && "a property without a getter needs from(value)");
    captured = true;
    const Vec4 now = read();
    startValue = now;
    switch (mode.motion) {
    case Motion::Lerp:
        // The product applies the end value as a turn about the object's own axes; other kinds
        // simply add, so 5 with a relative 3 ends at 8.
        if (relativeEnd) endValue = kind() == Kind::Rotation ? pack(toQuat(now) * toQuat(endValue)) : now + endValue;
        break;
    case Motion::Jump:
        if (relativeEnd) endValue = now + endValue;
        break;
    case Motion::Path: {
        // Point 0 is where the object is now; the distances make the speed constant.
        const Vec3 origin(now);
        // Slot 0 must already exist, with the route's own points from index 1 on.
        points[0] = Vec4(origin, 0.f);
        float distance = 0.f;
        // Each w becomes the distance travelled so far: (0,0,0), (3,0,0), (3,4,0) get 0, 3 and 7.
        // Relative points are offsets from the origin, not from the point before.
        for (std::size_t i = 1; i < points.size(); ++i) {
            Vec3 p(points[i]);
            if (relativeEnd) p += origin;
            distance += glm::length(p - Vec3(points[i - 1]));
            points[i] = Vec4(p, distance);
        }
        // The last point's w is a distance, which must not leak into the end position.
        endValue = Vec4(Vec3(points.back()), 0.f);
        break;
    }
    case Motion::RotateBy:
    case Motion::Punch:
    case Motion::Shake: break; // the end value is the motion's amount, not a place
    }
    beginLoop();
}

// Sets up the play numbered loopsDone, so it must run again after each change of that count or of
// the start, end or loop type.
void Tween::beginLoop() {
    // Odd plays of a yoyo run backwards: loop 0 forwards, loop 1 back.
    reversed = loopType == LoopType::Yoyo && loopsDone % 2 == 1;
    const bool incremental = loopType == LoopType::Incremental && loopsDone > 0;
    const float k = static_cast<float>(loopsDone);
    switch (mode.motion) {
    case Motion::Lerp:
    case Motion::Jump:
        loopFrom = startValue;
        loopTo = endValue;
        if (!incremental) break;
        if (kind() == Kind::Rotation) {
            const Quat start = toQuat(startValue);
            // The turn from start to end as seen from the start's own axes, which is why it is
            // multiplied on the right below.
            Quat step = glm::inverse(start) * toQuat(endValue);
            if (step.w < 0.f) step = -step; // the same turn, the short way, as the slerp takes it
            const Quat first = glm::normalize(start * power(step, loopsDone));
            loopFrom = pack(first);
            loopTo = pack(glm::normalize(first * step));
        } else {
            // With start 2, end 5 and two loops done, the step is 3 and the play runs from 8 to
            // 11.
            const Vec4 step = endValue - startValue;
            loopFrom = startValue + step * k;
            loopTo = startValue + step * (k + 1.f);
        }
        break;
    case Motion::RotateBy:
        loopFrom = incremental
                       ? pack(glm::normalize(toQuat(startValue) * power(eulerToQuat(Vec3(endValue)), loopsDone)))
                       : startValue;
        // Stays an amount in Euler angles, not an orientation; evaluate() scales it.
        loopTo = endValue;
        break;
    // Both come back to the start, so an incremental loop has nothing to carry over.
    case Motion::Punch:
    case Motion::Shake:
        loopFrom = startValue;
        loopTo = endValue;
        break;
    // A route from x = 0 to x = 10 with two loops done is shifted by 20.
    case Motion::Path:
        // Here loopFrom is the shift of the whole route for this loop.
        loopFrom = incremental ? (endValue - startValue) * k : Vec4(0.f);
        loopFrom.w = 0.f;
        break;
    }
}

void Tween::evaluate(float p) {
    // Mirrored before the ease, so the way back retraces the same curve. With OutQuad, p = 0.25 in
    // a reversed play is q = 0.75 and e = 0.9375.
    const float q = reversed ? 1.f - p : p;
    const float e = evaluateEase(easing, q);
    const bool rotation = kind() == Kind::Rotation;
    // Offsets (punch, shake) turn a rotation about its own axes and add to anything else.
    auto offsetBy = [&](const Vec3& offset) {
        // Returns the start untouched, without the rounding of a multiplication.
        if (offset == Vec3(0.f)) return loopFrom;
        return rotation ? pack(toQuat(loopFrom) * eulerToQuat(offset)) : loopFrom + Vec4(offset, 0.f);
    };
    Vec4 value;
    switch (mode.motion) {
    case Motion::Lerp:
        if (!rotation)
            value = loopFrom * (1.f - e) + loopTo * e; // exact at both ends
        else if (e == 0.f)
            value = loopFrom;
        else if (e == 1.f)
            value = loopTo;
        else
            value = pack(glm::slerp(toQuat(loopFrom), toQuat(loopTo), e)); // short way; overshoot extrapolates
        break;
    // The angles are scaled before they become a quaternion, so large turns are made in full: 720
    // degrees at e = 0.5 has turned 360. A slerp would take the short way.
    case Motion::RotateBy: value = e == 0.f ? loopFrom : pack(toQuat(loopFrom) * eulerToQuat(Vec3(loopTo) * e)); break;
    case Motion::Jump:
        value = loopFrom * (1.f - e) + loopTo * e;
        // The height follows q, not e, so each of the paramB hops takes equal time whatever the
        // ease does to the movement along the line.
        value.y += paramA * hop(q, paramB);
        break;
    case Motion::Punch: value = offsetBy(Vec3(loopTo) * punchWave(e, paramA, paramB)); break;
    case Motion::Shake: {
        Vec3 offset(0.f);
        const std::size_t segments = points.empty() ? 0 : points.size() - 1;
        if (segments > 0) {
            // The clamp is needed because back and elastic eases leave 0..1 and would index
            // outside the points. With 4 segments, e = 0.625 gives pos 2.5, halfway between points
            // 2 and 3; at e = 1 the min() below keeps i at 3, so i + 1 is still the last point.
            const float pos = std::clamp(e, 0.f, 1.f) * static_cast<float>(segments);
            const std::size_t i = std::min(static_cast<std::size_t>(pos), segments - 1);
            const float f = pos - static_cast<float>(i);
            offset = Vec3(points[i]) * (1.f - f) + Vec3(points[i + 1]) * f;
            if (snapping) offset = glm::round(offset);
        }
        value = offsetBy(offset);
        break;
    }
    case Motion::Path: {
        Vec3 at = Vec3(points.front());
        const float total = points.back().w;
        if (points.size() > 1 && total > 0.f) {
            // With distances 0, 3 and 7, e = 0.5 gives d = 3.5. The segment ending at 7 is found,
            // and f = (3.5 - 3) / 4 = 0.125.
            const float d = e * total;
            // The first point whose distance reaches d ends the segment we are on; outside the
            // route (overshooting eases) the first or last segment extends.
            auto it = std::lower_bound(points.begin() + 1, points.end(), d,
                                       [](const Vec4& point, float distance) { return point.w < distance; });
            // Past the route's length the last segment is kept and f grows above 1. The search
            // starts at the second point, so it - 1 exists.
            if (it == points.end()) --it;
            const Vec4& a = *(it - 1);
            const Vec4& b = *it;
            const float span = b.w - a.w;
            // Two points in the same place have no span to divide by; the later one is taken.
            const float f = span > 0.f ? (d - a.w) / span : 1.f;
            at = Vec3(a) * (1.f - f) + Vec3(b) * f;
        } else if (points.size() > 1) {
            // All points coincide, so the total is 0 and there is no distance to measure along.
            at = Vec3(points.back());
        }
        value = Vec4(at + Vec3(loopFrom), 0.f);
        break;
    }
    }
    write(value);
}

void Tween::armRate() {
    // Rounded so that length * rate >= 1: the loop that reaches its length always ends,
    // however the frame times add up. A zero length has an infinite rate, which every
    // progress test treats as already over.
    rate = 1.f / length;
    // 2 * rate only gives the direction; nextafter moves a single float step upwards.
    if (length > 0.f && length * rate < 1.f) rate = std::nextafter(rate, 2.f * rate);
}

// Puts the object back to its defaults for the next tween in the slot. A field added to Tween
// needs its line here too, or the next tween inherits the old value. The manager pointer is left
// alone.
void Tween::resetForReuse() {
    elapsed = 0.f;
    rate = std::numeric_limits<float>::quiet_NaN();
    length = 0.f;
    mode.state = State::Running;
    easing = defaultEase;
    mode.channel = Channel::FloatProperty;
    mode.motion = Motion::Lerp;
    mode.paused = false;
    captured = false;
    reversed = false;
    axis = 0;
    targetPtr = nullptr;
    setter = nullptr;
    loopFrom = loopTo = startValue = endValue = Vec4(0.f);
    getter = nullptr;
    ownerObject = nullptr;
    listenerObject = nullptr;
    identifier = nullptr;
    // Also destroys whatever the callback's closure holds, instead of keeping it until the slot is
    // used again.
    completeCallback = nullptr;
    points.clear(); // keeps its capacity for the next shake or path in this slot
    loopsDone = 0;
    delaySeconds = 0.f;
    paramA = paramB = 0.f;
    loopCount = 1;
    loopType = LoopType::Restart;
    autoKill = true;
    relativeEnd = false;
    snapping = false;
}

} // namespace platform
