/*
 * Turns a press into a selection request: the tab number comes from the GridContainer on the
 * parent object, the item number from this button, and CustomizationManager::adjustIndex decides.
 */
#include "ui/GridItem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"

namespace game {

void GridItem::pressedBTN() {
    platform::SceneObject* parent = object().parent();
    GridContainer* container = parent ? parent->getComponent<GridContainer>() : nullptr;
    CustomizationManager* store = CustomizationManager::instance(engine());
    if (!container || !store) return;
    store->adjustIndex(container->index, indexOfItem);
}

} // namespace game
