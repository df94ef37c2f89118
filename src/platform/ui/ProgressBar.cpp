/*
 * Keeps two numbers, the value that was set and the one on display. Setting moves the first, the
 * per-frame update eases the second toward it, and drawing reads only the second.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

void ProgressBar::setValue(float v) {
    // NaN is tested first because clamp would let it through, and a NaN target would then never
    // equal the display.
    target = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
    if (forceUpdate || !(easeRate > 0.f)) shown = target;
}

void ProgressBar::update() {
    if (shown == target) return;
    if (forceUpdate || !(easeRate > 0.f)) {
        shown = target;
        return;
    }
    const float dt = engine().time().deltaTime();
    // With easeRate 5 and a 0.1 s frame this closes 1 - e^-0.5, about 39% of the gap. Two 0.05 s
    // frames close the same share, so the pace does not depend on frame rate.
    shown += (target - shown) * (1.f - std::exp(-easeRate * dt));
    // The exponential never arrives on its own; the last thousandth is invisible anyway.
    if (std::abs(target - shown) < 1e-3f) shown = target;
}

void ProgressBar::appendDrawItems(UiDrawList& list, const Canvas& canvas) const {
    const Vec2 lo = localMin();
    const Vec2 hi = localMax();
    if (style == Style::Horizontal) {
        list.add(makeItem(UiDrawKind::Quad, canvas, lo, hi, backgroundColor));
        if (shown > 0.f)
            list.add(makeItem(UiDrawKind::Quad, canvas, lo, {lo.x + (hi.x - lo.x) * shown, hi.y}, barColor));
        return;
    }
    auto ring = [&](const Color& base, float fill) {
        UiDrawItem item = makeItem(UiDrawKind::Ring, canvas, lo, hi, base);
        item.fill = fill;
        item.startAngle = startAngle;
        item.clockwise = clockwise;
        item.innerRadius = std::clamp(innerRadius, 0.f, 1.f);
        list.add(item);
    };
    // The full-turn background is added first so that the bar part draws over it.
    ring(backgroundColor, 1.f);
    if (shown > 0.f) ring(barColor, shown);
}

} // namespace platform
