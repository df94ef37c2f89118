#pragma once
// TexturePainter: the iron's brush. While enabled it paints its path onto every garment it is over.
//
// Contract:
// - Once per update (frame) it paints the capsule of `brushRadius` (world units) from where it
//   was at the previous update to where it is now onto every paintable in its registry (those
//   are exactly the enabled, active-in-hierarchy ones). A garment it is not over clips the
//   stroke to nothing.
// - The first update after it is enabled paints a round dab where it is: lifting the iron
//   (disabling the painter) and putting it down elsewhere never paints a streak in between.
// - With no registry it paints nothing (reported once to the log when enabled).
// - Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PaintRegistry;

class TexturePainter : public Component {
public:
    /// Brush radius in world units; filled by content.
    float brushRadius = 0.1f;

    TexturePainter() = default;
    ~TexturePainter() override;

    void setRegistry(PaintRegistry* registry);
    PaintRegistry* registry() const { return reg; }

    /// Cloth texels newly painted by the last update, over all garments (for feedback).
    int lastPaintedTexels() const { return lastPainted; }

    void onEnable() override;
    void update() override;

private:
    friend class PaintRegistry;
    void registryGone() { reg = nullptr; }

    PaintRegistry* reg = nullptr;
    Vec3 lastPosition{0.0f};
    bool hasLastPosition = false;
    bool warnedNoRegistry = false;
    int lastPainted = 0;
};

} // namespace platform
