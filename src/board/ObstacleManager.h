#pragma once
// ObstacleManager: the two lists of obstacles placed (inactive) in the game scene, and the
// way the level setup switches one of them on.
//
// Contract: `isNotLevelBased` true picks `myObstacles` (the general list), false
// `myLevelBasedObstacles`. An index outside the chosen list, or an empty entry, is refused
// with a warning line and changes nothing. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace game {

class ObstacleObject;

class ObstacleManager : public platform::Component {
public:
    /// The general pool of obstacles.
    std::vector<ObstacleObject*> myObstacles;
    /// Obstacles reserved for particular levels.
    std::vector<ObstacleObject*> myLevelBasedObstacles;

    /// Activates entry `index` of the chosen list and sets it up with its own fields.
    void enableObstacle(int index, bool isNotLevelBased);
    /// The same, with the duration, ease and loop type given here.
    void enableObstacleWithParams(int index, float _timeToMove, platform::Ease _myEaseType,
                                  platform::LoopType _loopType, bool isNotLevelBased);
    /// The chosen list itself.
    std::vector<ObstacleObject*>& GetObstacleObjects(bool isNotLevelBased);

private:
    ObstacleObject* pick(int index, bool isNotLevelBased);
};

} // namespace game
