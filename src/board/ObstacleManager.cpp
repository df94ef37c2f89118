/*
 * Switches on one obstacle chosen by list and index. Both enable methods go through pick, which
 * checks the entry and logs a refusal, so they treat a null result as nothing to do. The object is
 * activated first and its motions are set up second.
 */
#include "board/ObstacleManager.h"

#include <string>

#include "board/ObstacleObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace game {

// Hands out the live list by reference, so a caller that reorders it changes what later indices
// select.
std::vector<ObstacleObject*>& ObstacleManager::GetObstacleObjects(bool isNotLevelBased) {
    return isNotLevelBased ? myObstacles : myLevelBasedObstacles;
}

ObstacleObject* ObstacleManager::pick(int index, bool isNotLevelBased) {
    const auto& list = GetObstacleObjects(isNotLevelBased);
    const char* which = isNotLevelBased ? "general" : "level-based";
    // The order of the tests matters: a negative index would turn into a huge size_t when cast,
    // and the entry may be read only once the index is known to be in range. With three entries,
    // index 3 is refused and index 2 passes unless it is null.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || !list[static_cast<std::size_t>(index)]) {
        engine().log().warning("ObstacleManager: no " + std::string(which) + " obstacle at index " +
                               std::to_string(index) + " (the list holds " + std::to_string(list.size()) + ")");
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)];
}

void ObstacleManager::enableObstacle(int index, bool isNotLevelBased) {
    if (ObstacleObject* obstacle = pick(index, isNotLevelBased)) {
        obstacle->object().setActive(true);
        obstacle->setupObstacleObject();
    }
}

void ObstacleManager::enableObstacleWithParams(int index, float _timeToMove, platform::Ease _myEaseType,
                                               platform::LoopType _loopType, bool isNotLevelBased) {
    if (ObstacleObject* obstacle = pick(index, isNotLevelBased)) {
        obstacle->object().setActive(true);
        // This overload does not read the markers again, so the motion keeps to the bounds already
        // in the obstacle's caches.
        obstacle->setupObstacleObject(_timeToMove, _myEaseType, _loopType);
    }
}

} // namespace game
