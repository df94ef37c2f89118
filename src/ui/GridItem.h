#pragma once
// GridItem: one item button of a store tab's grid. It shows the item's picture while the item
// is unlocked and a question mark while it is locked, and its background wears the selected
// or the unselected tint. A press asks the store to select the item.
//
// Contract: the template that carries it binds its button to `pressedBTN`; the store sets
// `indexOfItem` and the picture when it clones the template under a tab's grid holder (the
// object carrying that tab's GridContainer). Main thread only.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
}

namespace game {

class GridItem : public platform::Component {
public:
    /// Shown while the item is locked.
    platform::Image* questionMark = nullptr;
    /// The item's picture, shown while it is unlocked.
    platform::Image* IronImage = nullptr;
    /// The background, tinted to show whether the item is its tab's selected one.
    platform::Image* BGSelectedState = nullptr;
    platform::Color unselectedColor = platform::Color::white();
    platform::Color selectedColor = platform::Color::white();
    /// The item's index in its tab, 0 to 8.
    std::int32_t indexOfItem = 0;

    /// The item button was pressed: select this item in its tab (refused while locked).
    void pressedBTN();
};

} // namespace game
