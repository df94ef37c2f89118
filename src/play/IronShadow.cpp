#include "play/IronShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void IronShadow::update() {
    if (!iron || !body || !blob) return;
    const platform::Vec3 at = iron->position();
    // How far inside the board the iron is, at its nearest edge (negative: off it).
    const float inside = std::min({at.x - boardMin.x, boardMax.x - at.x, at.z - boardMin.y, boardMax.y - at.z});
    const float onBoard = edgeFade > 0.f ? std::clamp(inside / edgeFade, 0.f, 1.f) : (inside >= 0.f ? 1.f : 0.f);
    const bool visible = iron->object().activeInHierarchy() && body->object().activeInHierarchy();
    const float lift = std::max(body->position().y - at.y, 0.f);
    const float t = std::clamp(lift / std::max(liftHeight, 1e-3f), 0.f, 1.f);
    shown = visible ? (opacity + (liftedOpacity - opacity) * t) * onBoard : 0.f;
    blob->setEnabled(shown > 0.f);
    if (shown <= 0.f) return;

    // Cast along the light: the shadow falls a little off the sole, further as the iron rises.
    platform::Vec2 slip{0.f};
    if (lightDirection.y < -1e-3f)
        slip = platform::Vec2(lightDirection.x, lightDirection.z) *
               ((castHeight + std::min(lift, liftHeight)) / -lightDirection.y);
    platform::Transform& tf = blob->transform();
    tf.setPosition({at.x + slip.x, surfaceY, at.z + slip.y});
    // Turned with the iron about the vertical only, so it always lies flat.
    const platform::Vec3 forward = iron->forward();
    if (std::abs(forward.x) + std::abs(forward.z) > 1e-4f)
        tf.setRotation(
            platform::lookRotation(platform::Vec3(forward.x, 0.f, forward.z), platform::Vec3(0.f, 1.f, 0.f)));
    const float grow = 1.f + liftedGrowth * t;
    tf.setLocalScale(platform::Vec3(size.x * grow, 1.f, size.y * grow));
    platform::Material& look = blob->material();
    if (look.color().a != shown) look.setColor(look.color().withAlpha(shown));
}

} // namespace game
