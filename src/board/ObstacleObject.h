#pragma once
// ObstacleObject: one obstacle on the ironing board. Switched on by the ObstacleManager, it
// runs the motions its flags select (endless tweens bounded by marker objects) until the
// iron touches it and stopMyTween freezes it where it is.
//
// Contract: the fields are filled by content before the obstacle is enabled. Every motion
// tween carries the transform it moves as its id, so stopMyTween ends exactly this
// obstacle's motion and no other tween on the same transforms. Enabling twice starts a
// second set of tweens. A motion whose transform is missing is skipped. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace platform {
class Transform;
}

namespace game {

class ObstacleObject : public platform::Component {
public:
    // Markers whose world positions bound the motion (optional).
    platform::Transform* maxX = nullptr;
    platform::Transform* maxY = nullptr;
    platform::Transform* maxZ = nullptr;
    platform::Transform* minX = nullptr;
    platform::Transform* minY = nullptr;
    platform::Transform* minZ = nullptr;
    // The markers' world positions, taken at setup; an unset marker keeps its last cache.
    platform::Vec3 maxX_cache{0.f};
    platform::Vec3 maxY_cache{0.f};
    platform::Vec3 maxZ_cache{0.f};
    platform::Vec3 minX_cache{0.f};
    platform::Vec3 minY_cache{0.f};
    platform::Vec3 minZ_cache{0.f};

    /// End orientation of the rotating kind, Euler degrees.
    platform::Vec3 targetRotation{0.f};

    // Motion kinds; each one set adds its motion.
    bool isObstacleMoveUpDownLine = false;
    bool isStaticRandRange = false;
    bool isLeftRightMove = false;
    bool isRotateDegrees = false;
    bool isSquashObject = false;
    bool isDoPath = false;
    /// Never moves, so stopping it does nothing.
    bool isStatic = false;

    std::vector<platform::Transform*> pathPoints;
    /// World positions of `pathPoints`, filled when the path motion starts.
    std::vector<platform::Vec3> pathPointVectors;

    platform::Transform* targetToMove = nullptr;
    /// Moved by the squash kind only.
    platform::Transform* alternateToMove = nullptr;

    platform::Ease myEaseType = platform::defaultEase;
    platform::LoopType myLoopType = platform::LoopType::Restart;
    /// Seconds per loop.
    float durationTime = 10.f;

    /// Refreshes the marker caches, then starts the motions with the fields' duration, ease
    /// and loop type. Main thread.
    void setupObstacleObject();
    /// Starts the motions with these values, keeping the caches of an earlier setup.
    void setupObstacleObject(float _timeToMove, platform::Ease _myEaseType, platform::LoopType _loopType);
    /// Freezes the motion where it is (nothing for the static kinds). Main thread.
    void stopMyTween();

    // One motion each (see the class comment); public so content can start one alone.
    void doObstacleUpDownLine(float timeToMove, platform::Ease _myEaseType, platform::LoopType loopType);
    void doStaticObject();
    void doLeftRightMove(float timeToMove, platform::Ease _myEaseType, platform::LoopType loopType);
    void doRotateDegrees(float timeToMove, platform::Ease _myEaseType, platform::LoopType loopType);
    void doSquashObject(float timeToMove, platform::Ease _myEaseType, platform::LoopType loopType);
    void doPathObject(float timeToMove, platform::Ease _myEaseType, platform::LoopType loopType);

private:
    void startMotions(float timeToMove, platform::Ease ease, platform::LoopType loopType);
};

} // namespace game
