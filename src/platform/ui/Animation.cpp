#include "platform/ui/Animation.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace platform {

std::optional<std::size_t> Animation::find(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name() == name) return i;
    return std::nullopt;
}

void Animation::addClip(AnimationClip clip) {
    if (auto at = find(clip.name()))
        clips[*at] = std::move(clip);
    else
        clips.push_back(std::move(clip));
}

bool Animation::play(std::string_view name) {
    current.reset();
    clipTime = 0.f;
    const auto at = find(name);
    if (!at) {
        engine().log().warning("Animation on '" + object().name() + "': no clip named '" + std::string(name) + "'");
        return false;
    }
    current = at;
    std::vector<std::string> missing;
    const bool wasActive = object().activeInHierarchy();
    clips[*at].apply(transform(), 0.f, &missing);
    for (const std::string& path : missing)
        engine().log().warning("Animation clip '" + clips[*at].name() + "' on '" + object().name() +
                               "': no child at '" + path + "'");
    // Nothing to run, or a key at 0 switched the object off: the pose is final.
    if (clips[*at].length() <= 0.f || (wasActive && !object().activeInHierarchy())) current.reset();
    return true;
}

void Animation::stop() { current.reset(); }

bool Animation::isPlaying(std::string_view name) const { return current && clips[*current].name() == name; }

const AnimationClip* Animation::playingClip() const { return current ? &clips[*current] : nullptr; }

std::vector<std::string> Animation::clipNames() const {
    std::vector<std::string> names;
    names.reserve(clips.size());
    for (const AnimationClip& c : clips) names.push_back(c.name());
    return names;
}

const AnimationClip* Animation::clip(std::string_view name) const {
    const auto at = find(name);
    return at ? &clips[*at] : nullptr;
}

void Animation::update() {
    if (!current) return;
    const std::size_t playing = *current;
    clipTime += engine().time().deltaTime();
    const float length = clips[playing].length();
    const bool done = clipTime >= length;
    if (done) clipTime = length;
    clips[playing].apply(transform(), clipTime);
    // Applying may have switched objects off, or a hook may have started another clip. A
    // clip that switched its own object off is over: it must not resume when switched back on.
    if (current == playing && (done || !object().activeInHierarchy())) current.reset();
}

} // namespace platform
