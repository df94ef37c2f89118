/*
 * Rebuilds the flat item list canvas by canvas, with one batch recording each canvas's slice of
 * it.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace platform {

void UiDrawList::clear() {
    drawItems.clear();
    canvasBatches.clear();
}

void UiDrawList::build(const EventSystem& events) {
    clear();
    std::vector<Graphic*> graphics;
    for (const Canvas* canvas : events.canvasesInDrawOrder()) {
        // The count is filled in after the graphics have added their items: with 5 items already
        // listed and 3 added, the batch has first 5 and count 3. A canvas that adds nothing still
        // gets a batch.
        UiDrawBatch batch{canvas, canvas->space == Canvas::Space::World, canvas->sortOrder, drawItems.size(), 0};
        graphics.clear();
        canvas->collectGraphics(graphics);
        for (const Graphic* g : graphics) g->appendDrawItems(*this, *canvas);
        batch.count = drawItems.size() - batch.first;
        canvasBatches.push_back(batch);
    }
}

void UiDrawList::add(const UiDrawItem& item) {
    if (!(item.color.a > 0.f)) return;
    drawItems.push_back(item);
}

// The pointers refer into the list itself, so adding, clearing or rebuilding invalidates them.
std::vector<const UiDrawItem*> UiDrawList::itemsOf(const Graphic& graphic) const {
    std::vector<const UiDrawItem*> out;
    for (const UiDrawItem& item : drawItems)
        if (item.source == &graphic) out.push_back(&item);
    return out;
}

} // namespace platform
