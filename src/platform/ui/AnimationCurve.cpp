/*
 * Holds the keys of every property as Vec4 values in time order and turns them back into typed
 * values when writing to a Transform. The key overloads admit only the type that suits the
 * property and pass it to insert, whose ordering the binary search in sample depends on. Applying
 * samples first, then picks the setter by property.
 */
#include "platform/ui/AnimationCurve.h"

#include <algorithm>
#include <cassert>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

// The constructor takes w first, while the Vec4 keeps it last.
Quat toQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

} // namespace

void AnimationCurve::insert(float time, const Vec4& value) {
    // Finds the first key strictly later, so a key with an equal time lands after those already
    // there.
    const auto at = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    keyframes.insert(at, Keyframe{time, value});
}

AnimationCurve& AnimationCurve::key(float time, const Vec3& value) {
    const bool fits = prop == AnimatedProperty::LocalPosition || prop == AnimatedProperty::LocalEulerAngles ||
                      prop == AnimatedProperty::LocalScale;
    assert(fits && "AnimationCurve: a Vec3 key suits position, Euler angles or scale");
    if (fits) insert(time, Vec4(value, 0.f));
    return *this;
}

AnimationCurve& AnimationCurve::key(float time, const Quat& value) {
    const bool fits = prop == AnimatedProperty::LocalRotation;
    assert(fits && "AnimationCurve: a Quat key suits LocalRotation only");
    if (fits) {
        // Slerp expects unit quaternions, so keys are normalized once here.
        const Quat q = glm::normalize(value);
        insert(time, Vec4(q.x, q.y, q.z, q.w));
    }
    return *this;
}

AnimationCurve& AnimationCurve::key(float time, bool active) {
    const bool fits = prop == AnimatedProperty::Active;
    assert(fits && "AnimationCurve: a bool key suits Active only");
    if (fits) insert(time, Vec4(active ? 1.f : 0.f, 0.f, 0.f, 0.f));
    return *this;
}

Vec4 AnimationCurve::sample(float time) const {
    if (keyframes.empty()) return Vec4(0.f);
    // Strictly less, so that with keys A and B both at 0, sampling at 0 goes on to the search and
    // yields B, the later one.
    if (time < keyframes.front().time) return keyframes.front().value;
    // Returning here guarantees that the search below finds a later key and never yields end().
    if (time >= keyframes.back().time) return keyframes.back().value;
    const auto next = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *std::prev(next);
    if (prop == AnimatedProperty::Active) return a.value;
    // The divisor cannot be zero. Keys at 0.2 and 0.6 sampled at 0.3 give u = 0.25.
    const float u = (time - a.time) / (b.time - a.time); // b.time > time >= a.time
    if (prop == AnimatedProperty::LocalRotation) {
        const Quat q = slerp(toQuat(a.value), toQuat(b.value), u);
        return Vec4(q.x, q.y, q.z, q.w);
    }
    return a.value + (b.value - a.value) * u;
}

void AnimationCurve::apply(Transform& t, float time) const {
    if (keyframes.empty()) return;
    const Vec4 v = sample(time);
    switch (prop) {
    case AnimatedProperty::LocalPosition: t.setLocalPosition(Vec3(v)); break;
    case AnimatedProperty::LocalEulerAngles: t.setLocalEulerAngles(Vec3(v)); break;
    case AnimatedProperty::LocalRotation: t.setLocalRotation(toQuat(v)); break;
    case AnimatedProperty::LocalScale: t.setLocalScale(Vec3(v)); break;
    case AnimatedProperty::Active: t.object().setActive(v.x >= 0.5f); break;
    }
}

} // namespace platform
