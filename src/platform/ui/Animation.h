#pragma once
// Animation: plays keyframe clips by name on its object and the children they name (the
// closet folds garments with clips "1".."n").
//
// Contract: `play` starts a clip from its beginning, stopping the one playing, and poses
// the objects at time 0 at once; each update advances it by the frame's delta time; at the
// end the last keys are held and it stops playing. An unknown name logs one warning and
// leaves nothing playing. Curves whose objects cannot be found are warned about at `play`
// and skipped. A clip added under a name already present replaces it in place. An active
// curve on the animated object itself stops the clip when it switches the object off.
// Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/AnimationClip.h"

namespace platform {

class Animation : public Component {
public:
    void addClip(AnimationClip clip);
    /// Starts `name` from 0. False (one warning, nothing playing) for an unknown name.
    bool play(std::string_view name);
    /// Stops where it is (the pose stays).
    void stop();

    bool isPlaying() const { return current.has_value(); }
    bool isPlaying(std::string_view name) const;
    /// Seconds into the clip playing, or the last one played.
    float time() const { return clipTime; }
    /// The clip playing, or nullptr.
    const AnimationClip* playingClip() const;

    std::size_t clipCount() const { return clips.size(); }
    bool hasClip(std::string_view name) const { return find(name).has_value(); }
    /// Clip names in the order they were added.
    std::vector<std::string> clipNames() const;
    const AnimationClip* clip(std::string_view name) const;

    void update() override;

private:
    std::optional<std::size_t> find(std::string_view name) const;

    std::vector<AnimationClip> clips;
    std::optional<std::size_t> current;
    float clipTime = 0.f;
};

} // namespace platform
