/*
 * Poses a hierarchy at one moment: each curve's path is resolved from the root, and the curve then
 * writes its own property to the transform found.
 */
#include "platform/ui/AnimationClip.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Transform.h"

namespace platform {

AnimationClip::AnimationClip(std::string name, float length) : clipName(std::move(name)), clipLength(length) {
    assert(length >= 0.f && "AnimationClip: length cannot be negative");
    // The negated test also turns a NaN length into 0, which keeps the bounds of the clamp in
    // apply valid.
    if (!(clipLength >= 0.f)) clipLength = 0.f;
}

AnimationCurve& AnimationClip::curve(std::string path, AnimatedProperty property) {
    return clipCurves.emplace_back(std::move(path), property);
}

void AnimationClip::apply(Transform& root, float time, std::vector<std::string>* missing) const {
    const float t = std::clamp(time, 0.f, clipLength);
    for (const AnimationCurve& c : clipCurves) {
        Transform* target = c.path().empty() ? &root : root.find(c.path());
        if (!target) {
            // Several curves may share one path, so it is listed once.
            if (missing && std::find(missing->begin(), missing->end(), c.path()) == missing->end())
                missing->push_back(c.path());
            continue;
        }
        c.apply(*target, t);
    }
}

} // namespace platform
