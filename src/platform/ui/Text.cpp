#include "platform/ui/Text.h"

#include "platform/core/Transform.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

void Text::appendDrawItems(UiDrawList& list, const Canvas& canvas) const {
    if (string.empty()) return;
    UiDrawItem item = makeItem(UiDrawKind::Text, canvas, localMin(), localMax(), Color::white());
    item.text = string;
    // The local y axis through the world matrix gives the size of one local unit when drawn.
    item.fontSize = fontSize * glm::length(Vec3(transform().localToWorld()[1]));
    item.alignment = alignment;
    item.bold = bold;
    list.add(item);
}

} // namespace platform
