#pragma once
// Light: a directional light (shines along its object's +z, from infinitely far) or a point
// light (from its object's position, fading to nothing at `range`). The backend sums the
// active, enabled lights with the scene's ambient colour for lit materials. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    LightType type() const { return kind; }
    void setType(LightType type) { kind = type; }
    const Color& color() const { return tint; }
    void setColor(const Color& color) { tint = color; }
    float intensity() const { return strength; }
    /// Negative intensities are kept at 0.
    void setIntensity(float intensity) { strength = intensity > 0.f ? intensity : 0.f; }
    float range() const { return reach; }
    /// Point lights only; negative ranges are kept at 0.
    void setRange(float range) { reach = range > 0.f ? range : 0.f; }

    /// The way the light travels, in world space (directional lights).
    Vec3 direction() const;

private:
    LightType kind = LightType::Directional;
    Color tint = Color::white();
    float strength = 1.f;
    float reach = 10.f;
};

} // namespace platform
