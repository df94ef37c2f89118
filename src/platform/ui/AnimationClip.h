#pragma once
// AnimationClip: a named, timed set of curves that pose an object and its children, made in
// content code:
//
//   AnimationClip fold("1", 0.6f);
//   fold.curve("", AnimatedProperty::LocalPosition).key(0.f, Vec3(0)).key(0.6f, Vec3(0, 1, 0));
//   fold.curve("sleeve", AnimatedProperty::LocalEulerAngles).key(0.f, Vec3(0)).key(0.3f, Vec3(0, 0, 180));
//
// Plain data, copied into an Animation. Main thread only.

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/AnimationCurve.h"

namespace platform {

class Transform;

class AnimationClip {
public:
    /// A negative length counts as 0 (asserted).
    AnimationClip(std::string name, float length);

    const std::string& name() const { return clipName; }
    float length() const { return clipLength; }

    /// Adds a curve and returns it for its keys; the reference stays valid as more are added.
    AnimationCurve& curve(std::string path, AnimatedProperty property);
    const std::deque<AnimationCurve>& curves() const { return clipCurves; }

    /// Poses `root` and the children its curves name at `time` (clamped to 0..length).
    /// Curves whose path leads nowhere are skipped; their paths are appended to `missing`.
    void apply(Transform& root, float time, std::vector<std::string>* missing = nullptr) const;

private:
    std::string clipName;
    float clipLength;
    std::deque<AnimationCurve> clipCurves;
};

} // namespace platform
