#pragma once
// TweenAnimation: a tween set up on an object in the editor (or a prefab builder) instead of
// in code. It plays when the component is enabled (if `autoplay`), pauses while it is
// disabled, and the game can find it to control it:
//
//   object.getComponent<TweenAnimation>()->pause();
//
// Fill the fields before the component's first onEnable (inside a Scene::Build); changes
// later take effect at the next `restart`. The tween is kept after completing, so `restart`
// replays it; it dies with the object. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenHandle.h"

namespace platform {

class TweenAnimation : public Component {
public:
    enum class Kind {
        Move,          ///< world position to `endValue`
        LocalMove,     ///< local position to `endValue`
        Rotate,        ///< world rotation to `endValue` (Euler degrees), the shortest way
        LocalRotate,   ///< local rotation to `endValue` (Euler degrees), the shortest way
        RotateBy,      ///< turns by `endValue` degrees about the object's own axes (may spin past 360)
        Scale,         ///< local scale to `endValue`
        Jump,          ///< world position to `endValue`, hopping `jumpCount` times `jumpHeight` high
        LocalJump,     ///< the same in local space
        PunchPosition, ///< punches by `endValue` (see TweenManager::punchPosition)
        PunchRotation, ///< `endValue` in Euler degrees
        PunchScale,
        ShakePosition, ///< `endValue` is the strength per axis
        ShakeRotation, ///< strength in Euler degrees
        ShakeScale,
    };

    // Editor fields.
    Kind kind = Kind::LocalMove;
    Vec3 endValue{0.f};
    float duration = 1.f;
    Ease ease = defaultEase;
    int loops = 1; ///< plays in all; -1 endless
    LoopType loopType = LoopType::Restart;
    float delay = 0.f;
    /// `endValue` is an offset from where the object is when the tween starts (moves, rotations,
    /// scales and jumps).
    bool relative = false;
    bool autoplay = true;
    float jumpHeight = 1.f;
    int jumpCount = 1;
    float vibrato = 10.f;
    float elasticity = 1.f;  ///< punches
    float randomness = 90.f; ///< shakes
    bool snapping = false;   ///< position shakes
    bool fadeOut = true;     ///< shakes

    /// Starts the tween if it has not been made yet (or was killed), otherwise resumes it.
    /// A completed tween stays completed; `restart` replays it.
    void play();
    void pause();
    /// Back to the start and playing again, delay included (makes the tween if need be).
    void restart();
    /// Back to the start, paused.
    void rewind();
    bool isPlaying() const;
    /// The tween, for anything not covered here (dead handle until it is first made).
    TweenHandle tween() const { return handle; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    Tween* current() const;
    Tween& make();

    TweenHandle handle;
    bool resumeOnEnable = false; // disabled while playing, rather than paused by the game
};

} // namespace platform
