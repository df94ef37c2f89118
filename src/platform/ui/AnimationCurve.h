#pragma once
// AnimationCurve: keyframes of one property of one object, for AnimationClip. The object is a
// path below the animated object ("" for itself, "a/b" walks down by names). Values between
// keys are interpolated linearly (rotations given as quaternions are slerped, Euler angles
// are interpolated per axis, so 0 -> 360 is a full turn); the active flag steps. Before the
// first key the curve holds the first value, after the last the last. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Transform;

enum class AnimatedProperty : std::uint8_t {
    LocalPosition,
    /// Local rotation as Euler degrees (Math.h order).
    LocalEulerAngles,
    /// Local rotation as a quaternion.
    LocalRotation,
    LocalScale,
    /// The object's own active flag.
    Active,
};

struct Keyframe {
    float time = 0.f;
    /// x, y, z for vectors and Euler angles; x, y, z, w for a quaternion; x (0 or 1) for Active.
    Vec4 value{0.f};
};

class AnimationCurve {
public:
    AnimationCurve(std::string path, AnimatedProperty property) : target(std::move(path)), prop(property) {}

    const std::string& path() const { return target; }
    AnimatedProperty property() const { return prop; }
    const std::vector<Keyframe>& keys() const { return keyframes; }

    /// Adds a key (kept in time order; equal times keep the order given, which makes a jump).
    /// The value type must suit the property: a Vec3 for position, Euler angles and scale,
    /// a Quat for LocalRotation, a bool for Active (asserted; a mismatched key is ignored).
    AnimationCurve& key(float time, const Vec3& value);
    AnimationCurve& key(float time, const Quat& value);
    AnimationCurve& key(float time, bool active);

    /// The raw value at a time. No keys: zero.
    Vec4 sample(float time) const;
    /// Writes the value at a time to `target` (nothing when there are no keys).
    void apply(Transform& target, float time) const;

private:
    void insert(float time, const Vec4& value);

    std::string target;
    AnimatedProperty prop;
    std::vector<Keyframe> keyframes;
};

} // namespace platform
