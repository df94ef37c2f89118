/*
 * Places the object's children on a grid, using the child count at the moment of the call.
 */
#include "content/ItemGridLayout.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace content {

void ItemGridLayout::apply() {
    platform::Transform& holder = transform();
    const int count = holder.childCount();
    const int cols = std::max(1, columns);
    // Rounds up, so 7 children in 3 columns make 3 rows; an empty holder makes 0 and skips the
    // loop.
    const int rows = (count + cols - 1) / cols;
    for (int i = 0; i < count; ++i) {
        const int row = i / cols, col = i % cols;
        const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * spacing.x;
        const float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * spacing.y;
        holder.child(i)->setLocalPosition({x, y, 0.f});
    }
}

} // namespace content
