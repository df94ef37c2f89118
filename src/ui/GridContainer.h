#pragma once
// GridContainer: the holder of one store tab's grid of item buttons. The store sets the tab
// number and fills the nine entries when it starts; the item buttons are its children, in
// item order. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace game {

class GridItem;

class GridContainer : public platform::Component {
public:
    /// The tab number, 0, 1 or 2.
    std::int32_t index = 0;
    /// The tab's nine item buttons (empty entries until the store starts).
    std::vector<GridItem*> gridItems = std::vector<GridItem*>(9, nullptr);
};

} // namespace game
