/*
 * Turns a local rectangle into the world-space draw item that the graphics then complete with
 * their own sprite, text or ring fields.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Transform.h"

namespace platform {

Color multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

UiDrawItem Graphic::makeItem(UiDrawKind kind, const Canvas& canvas, Vec2 lo, Vec2 hi, const Color& base) const {
    const Mat4& m = transform().localToWorld();
    auto at = [&m](float x, float y) { return Vec3(m * Vec4(x, y, 0.f, 1.f)); };
    UiDrawItem item;
    item.kind = kind;
    item.source = this;
    item.canvas = &canvas;
    item.corners = {at(lo.x, lo.y), at(hi.x, lo.y), at(hi.x, hi.y), at(lo.x, hi.y)};
    // Starting from a real corner, not from zero, keeps the origin out of the box; a turned
    // rectangle gets the upright box around all four corners.
    item.bounds = {Vec2(item.corners[0]), Vec2(item.corners[0])};
    for (const Vec3& c : item.corners) {
        item.bounds.min = glm::min(item.bounds.min, Vec2(c));
        item.bounds.max = glm::max(item.bounds.max, Vec2(c));
    }
    item.color = drawColor(base);
    return item;
}

} // namespace platform
