#include "ui/GridItem.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "ui/CustomizationManager.h"
#include "ui/GridContainer.h"

namespace game {

void GridItem::pressedBTN() {
    platform::SceneObject* parent = object().parent();
    GridContainer* container = parent ? parent->getComponent<GridContainer>() : nullptr;
    if (!container || !CustomizationManager::instance) return;
    CustomizationManager::instance->adjustIndex(container->index, indexOfItem);
}

} // namespace game
