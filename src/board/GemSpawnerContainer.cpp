/*
 * Draws random slots of the gem list, skipping empty and repeated ones, until the requested number
 * of gems has been activated. The request is first capped at the number of filled slots, which is
 * what lets the drawing end.
 */
#include "board/GemSpawnerContainer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace game {

void GemSpawnerContainer::revealRandomGemObject(int numberOfGems) {
    if (numberOfGems <= 0) return;
    const auto available = static_cast<int>(
        std::count_if(gemObjects.begin(), gemObjects.end(), [](const platform::SceneObject* gem) { return gem; }));
    // Asking for more distinct gems than exist would never finish drawing.
    if (numberOfGems > available) {
        engine().log().warning("GemSpawnerContainer: " + std::to_string(numberOfGems) + " gems asked for, " +
                               std::to_string(available) + " on the board; showing them all");
        numberOfGems = available;
    }
    std::vector<int> chosen;
    chosen.reserve(static_cast<std::size_t>(numberOfGems));
    auto& random = engine().random();
    const int count = static_cast<int>(gemObjects.size());
    // With no filled slot the cap is 0, so the loop is never entered and no index is drawn from an
    // empty list.
    while (static_cast<int>(chosen.size()) < numberOfGems) {
        const int index = random.range(0, count);
        platform::SceneObject* gem = gemObjects[static_cast<std::size_t>(index)];
        // Gems are told apart by slot, not by pointer. For slots A, empty, C and a request for 2,
        // the draws 1, 0, 0, 2 reject the empty slot and the repeat, then show A and C.
        if (!gem || std::find(chosen.begin(), chosen.end(), index) != chosen.end()) continue;
        chosen.push_back(index);
        gem->setActive(true);
    }
}

} // namespace game
