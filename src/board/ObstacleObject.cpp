/*
 * Turns an obstacle's flags into looping tweens, or into a single random placement. Setup copies
 * the marker positions into caches, startMotions runs the method behind each flag that is set, and
 * the motion methods take their bounds from those caches instead of the markers. Looping tweens
 * pass through endless, which tags them with the transform they move; stopMyTween finds them again
 * by that tag. Flags are tested independently, so one obstacle can run several motions at once.
 */
#include "board/ObstacleObject.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace game {

using platform::Ease;
using platform::LoopType;
using platform::Transform;
using platform::Tween;
using platform::Vec3;

namespace {

// Every obstacle tween runs from now, for the loop's duration, forever, and is found again by
// the transform it moves (not by target, so tweens other code runs on it are left alone).
void endless(Tween& tween, Ease ease, LoopType loopType, const Transform& id) {
    tween.setEase(ease).setLoops(-1, loopType).setId(&id);
}

// A null marker leaves the cache alone, so a bound written straight into the cache field survives
// setup.
void refresh(const Transform* marker, Vec3& cache) {
    if (marker) cache = marker->position();
}

} // namespace

void ObstacleObject::setupObstacleObject() {
    // The caches must be filled before startMotions, because a tween is given its end value when
    // it is created; moving a marker later does not redirect it.
    refresh(maxX, maxX_cache);
    refresh(maxY, maxY_cache);
    refresh(maxZ, maxZ_cache);
    refresh(minX, minX_cache);
    refresh(minY, minY_cache);
    refresh(minZ, minZ_cache);
    startMotions(durationTime, myEaseType, myLoopType);
}

void ObstacleObject::setupObstacleObject(float _timeToMove, Ease _myEaseType, LoopType _loopType) {
    startMotions(_timeToMove, _myEaseType, _loopType);
}

void ObstacleObject::startMotions(float timeToMove, Ease ease, LoopType loopType) {
    if (isObstacleMoveUpDownLine) doObstacleUpDownLine(timeToMove, ease, loopType);
    if (isStaticRandRange) doStaticObject();
    if (isLeftRightMove) doLeftRightMove(timeToMove, ease, loopType);
    if (isRotateDegrees) doRotateDegrees(timeToMove, ease, loopType);
    if (isSquashObject) doSquashObject(timeToMove, ease, loopType);
    if (isDoPath) doPathObject(timeToMove, ease, loopType);
}

void ObstacleObject::stopMyTween() {
    if (isStatic || isStaticRandRange) return;
    auto& tweens = engine().tweens();
    // Motions on the same transform share one id, so this single call ends them all, for example a
    // left-right move combined with a rotation.
    tweens.killById(targetToMove); // a null id matches nothing
    // The second squash tween carries the other transform as its id, so the call above does not
    // reach it.
    if (isSquashObject) tweens.killById(alternateToMove);
}

void ObstacleObject::doObstacleUpDownLine(float timeToMove, Ease _myEaseType, LoopType loopType) {
    if (!targetToMove) return;
    // Only the z of the marker counts: with maxZ at (1, 2, 4) the target heads for z = 4, and its
    // x and y are left to other motions.
    endless(engine().tweens().moveZ(*targetToMove, maxZ_cache.z, timeToMove), _myEaseType, loopType, *targetToMove);
}

void ObstacleObject::doStaticObject() {
    if (!targetToMove) return;
    Vec3 at = targetToMove->position();
    // One draw picks z between the two cached bounds, while x and y stay as placed. With bounds of
    // -2 and 3, an object at (1, 0, 9) may land at (1, 0, 0.5).
    at.z = engine().random().range(minZ_cache.z, maxZ_cache.z);
    targetToMove->setPosition(at);
}

void ObstacleObject::doLeftRightMove(float timeToMove, Ease _myEaseType, LoopType loopType) {
    if (!targetToMove) return;
    endless(engine().tweens().moveX(*targetToMove, maxX_cache.x, timeToMove), _myEaseType, loopType, *targetToMove);
}

void ObstacleObject::doRotateDegrees(float timeToMove, Ease _myEaseType, LoopType loopType) {
    if (!targetToMove) return;
    endless(engine().tweens().rotateLocal(*targetToMove, targetRotation, timeToMove), _myEaseType, loopType,
            *targetToMove);
}

void ObstacleObject::doSquashObject(float timeToMove, Ease _myEaseType, LoopType loopType) {
    auto& tweens = engine().tweens();
    // The two halves move independently, the target towards the cached max x and the alternate
    // towards the cached min x. If one transform is missing, the other still moves.
    if (targetToMove)
        endless(tweens.moveX(*targetToMove, maxX_cache.x, timeToMove), _myEaseType, loopType, *targetToMove);
    if (alternateToMove)
        endless(tweens.moveX(*alternateToMove, minX_cache.x, timeToMove), _myEaseType, loopType, *alternateToMove);
}

void ObstacleObject::doPathObject(float timeToMove, Ease _myEaseType, LoopType loopType) {
    // Assigning instead of appending keeps the list from growing when the motion is started again.
    // A null path point keeps its slot as the world origin, so entry i still belongs to
    // pathPoints[i].
    pathPointVectors.assign(pathPoints.size(), Vec3(0.f));
    for (std::size_t i = 0; i < pathPoints.size(); ++i)
        if (pathPoints[i]) pathPointVectors[i] = pathPoints[i]->position();
    if (!targetToMove) return;
    endless(engine().tweens().path(*targetToMove, pathPointVectors, timeToMove), _myEaseType, loopType, *targetToMove);
}

} // namespace game
