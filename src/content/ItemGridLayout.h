#pragma once
// ItemGridLayout: lays the children of its object out in rows of `columns`, left to right and
// top to bottom, centred on the object, `spacing` reference units apart. The store's grids use
// it, so the item buttons the store clones under a tab's holder fall into place in item
// order. Re-applied every frame while active (a few children: trivial). Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace content {

class ItemGridLayout : public platform::Component {
public:
    int columns = 3;
    platform::Vec2 spacing{240.f, 240.f};

    void onEnable() override { apply(); }
    void update() override { apply(); }
    void apply();
};

} // namespace content
