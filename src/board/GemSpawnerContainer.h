#pragma once
// GemSpawnerContainer: the fixed set of gems hidden on the board, and the reveal of a random
// handful of them on gem levels.
//
// Contract: `revealRandomGemObject(n)` activates n distinct gems drawn with the engine's
// Random (gems already showing may be among them). A count of 0 or less reveals nothing; a
// count beyond the number of gems reveals every gem once and says so in a warning line.
// Empty entries are never chosen. Main thread only.

#include <vector>

#include "platform/core/Component.h"

namespace platform {
class SceneObject;
}

namespace game {

class GemSpawnerContainer : public platform::Component {
public:
    /// The gems, inactive at the start of a level.
    std::vector<platform::SceneObject*> gemObjects;

    /// Shows `numberOfGems` distinct gems chosen at random. Main thread.
    void revealRandomGemObject(int numberOfGems);
};

} // namespace game
