/*
 * Registers the counter with at most one texture at a time and reads coverage from its mask on
 * demand.
 */
#include "platform/paint/ColorCounter.h"

#include "platform/paint/PaintableTexture.h"

namespace platform {

ColorCounter::~ColorCounter() {
    if (watched) watched->unwatch(*this);
}

void ColorCounter::setTarget(PaintableTexture* paintable) {
    if (paintable == watched) return;
    // Must precede the assignment, which overwrites the only pointer to the old target.
    if (watched) watched->unwatch(*this);
    watched = paintable;
    if (watched) watched->watch(*this);
}

float ColorCounter::coveredRatio() const { return watched ? watched->mask().coverage() : 0.0f; }

} // namespace platform
