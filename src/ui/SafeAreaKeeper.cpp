/*
 * Nudges a world-space rect back into the usable part of the screen. keep returns the target to
 * the position saved by awake, projects its four corners to pixels, and turns the shift their
 * bounding box needs into a world move at the centre's depth. Restarting from `home` keeps
 * corrections from piling up.
 */
#include "ui/SafeAreaKeeper.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace game {

namespace {

/// How far to move [low, high] so it lies inside [from, to]; centred when it cannot fit.
float shiftInto(float low, float high, float from, float to) {
    // Moving [-20, 80] into [10, 500] gives 30. The oversized [0, 600] gives (510 - 600) / 2 =
    // -45, which puts both centres at 255.
    if (high - low > to - from) return (from + to - low - high) * 0.5f;
    if (low < from) return from - low;
    if (high > to) return to - high;
    return 0.f;
}

} // namespace

void SafeAreaKeeper::awake() {
    if (target) home = target->localPosition();
}

void SafeAreaKeeper::keep() {
    if (!target) return;
    platform::Camera* camera = platform::Camera::main(engine().scene());
    if (!camera) return;
    target->setLocalPosition(home);
    const platform::Vec3 centre = camera->worldToScreenPoint(target->position());
    if (!(centre.z > camera->nearClip())) return;

    platform::Vec2 low{1e30f}, high{-1e30f};
    for (int i = 0; i < 4; ++i) {
        const platform::Vec3 corner(size.x * (i & 1 ? 0.5f : -0.5f), size.y * (i & 2 ? 0.5f : -0.5f), 0.f);
        const platform::Vec3 seen = camera->worldToScreenPoint(target->transformPoint(corner));
        // A corner not beyond the near plane has no usable projection, so the pass ends with the
        // target left at `home`.
        if (!(seen.z > camera->nearClip())) return;
        low = glm::min(low, platform::Vec2(seen));
        high = glm::max(high, platform::Vec2(seen));
    }
    const platform::Screen& screen = engine().screen();
    const platform::SafeInsets& in = screen.safeInsets();
    const float m = margin * static_cast<float>(screen.height());
    const platform::Vec2 shift{
        shiftInto(low.x, high.x, static_cast<float>(in.left) + m, static_cast<float>(screen.width() - in.right) - m),
        shiftInto(low.y, high.y, static_cast<float>(in.bottom) + m, static_cast<float>(screen.height() - in.top) - m)};
    if (shift == platform::Vec2(0.f)) return;
    target->setPosition(camera->screenToWorldPoint(platform::Vec3(platform::Vec2(centre) + shift, centre.z)));
}

} // namespace game
