#pragma once
// ColorCounter: how much of one garment has been ironed, for progress bars and level goals.
//
// Contract:
// - Watches one PaintableTexture (settable at any time, nullptr for none) and reads its
//   running count: coveredRatio() is O(1), never a rescan.
// - If the watched garment is destroyed the counter watches nothing and reports 0.
// - Main thread only.

#include "platform/core/Component.h"

namespace platform {

class PaintableTexture;

class ColorCounter : public Component {
public:
    ColorCounter() = default;
    ~ColorCounter() override;

    void setTarget(PaintableTexture* paintable);
    PaintableTexture* target() const { return watched; }

    /// Painted cloth texels / cloth texels of the target, 0..1; 0 with no target.
    float coveredRatio() const;

private:
    friend class PaintableTexture;
    void targetGone() { watched = nullptr; }

    PaintableTexture* watched = nullptr;
};

} // namespace platform
