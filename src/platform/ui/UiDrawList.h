#pragma once
// UiDrawList: everything the UI looks like this frame, in draw order, for backends and tests.
//
// Contract: `build` walks every enabled canvas in draw order (sort order, then the order the
// canvases were enabled) and, inside each, the hierarchy depth-first — an object's graphics
// in component order before its children, later siblings above earlier ones. Disabled or
// inactive graphics and fully transparent parts are left out. Hit testing uses the same walk
// in reverse. Build after `Engine::frame` and use it before the next one. Main thread only.

#include <cstddef>
#include <vector>

#include "platform/ui/UiDrawItem.h"

namespace platform {

class EventSystem;

/// A run of items that belong to one canvas.
struct UiDrawBatch {
    const Canvas* canvas = nullptr;
    /// Drawn in the 3D world by the camera rather than over the screen.
    bool worldSpace = false;
    int sortOrder = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

class UiDrawList {
public:
    /// Replaces the contents with the current UI.
    void build(const EventSystem& events);
    void clear();

    const std::vector<UiDrawItem>& items() const { return drawItems; }
    const std::vector<UiDrawBatch>& batches() const { return canvasBatches; }
    /// The items one graphic produced, in order (tests, debugging).
    std::vector<const UiDrawItem*> itemsOf(const Graphic& graphic) const;

    /// For Graphic implementations: adds an item; fully transparent ones are dropped.
    void add(const UiDrawItem& item);

private:
    std::vector<UiDrawItem> drawItems;
    std::vector<UiDrawBatch> canvasBatches;
};

} // namespace platform
