#pragma once
// ProgressBar: a horizontal bar filling from the left, or a circular one filling round from
// `startAngle`, over a background. `value()` is exactly what was set (clamped to 0..1); what
// is drawn is `displayValue()`, which eases toward it at `easeRate`. The graphic `color`
// multiplies both parts, so fading its alpha fades the whole bar. Presses pass through
// unless `raycastTarget` is set. Main thread only.

#include "platform/ui/Graphic.h"

namespace platform {

class ProgressBar : public Graphic {
public:
    enum class Style { Horizontal, Circular };

    ProgressBar() { raycastTarget = false; }

    Style style = Style::Horizontal;
    Color barColor = Color::hex(0x4CD964);
    Color backgroundColor = Color::hex(0x000000, 0.35f);
    /// How fast the display closes the gap, per second (it covers 1 - e^(-rate*t) of it in
    /// t seconds); 0 shows each value at once.
    float easeRate = 0.f;
    /// Shows each new value at once, whatever `easeRate` says, while set.
    bool forceUpdate = false;

    // Circular style.
    /// Degrees counter-clockwise from +x where the fill begins (90: twelve o'clock).
    float startAngle = 90.f;
    bool clockwise = true;
    /// Inner radius over outer radius: 0 is a pie, 0.8 a thin ring.
    float innerRadius = 0.75f;

    /// Sets the progress, clamped to 0..1 (NaN counts as 0).
    void setValue(float v);
    float value() const { return target; }
    /// What the bar shows now.
    float displayValue() const { return shown; }
    /// Jumps the display to the value (a bar appearing should not sweep up from zero).
    void snapDisplay() { shown = target; }

    void update() override;
    void appendDrawItems(UiDrawList& list, const Canvas& canvas) const override;

private:
    float target = 0.f;
    float shown = 0.f;
};

} // namespace platform
