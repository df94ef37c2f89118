#include "play/SteamTrail.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void SteamTrail::update() {
    if (!iron || !down || !steam) return;
    const platform::Vec3 now = iron->position();
    const platform::Vec3 from = seen ? last : now;
    last = now;
    seen = true;
    const float dt = engine().time().deltaTime();
    const platform::Vec2 step{now.x - from.x, now.z - from.z};
    const float distance = glm::length(step);
    if (!down->activeInHierarchy() || dt <= 0.f || distance < stillSpeed * dt) {
        travelled = 0.f; // a fresh stroke starts its own line of puffs
        return;
    }
    // Puffs at every `spacing` along this frame's stretch of the path, however fast it was.
    const float gap = std::max(spacing, 0.05f);
    float along = gap - travelled;
    platform::Transform& emitter = steam->object().transform();
    for (; along <= distance; along += gap) {
        const float f = along / distance;
        emitter.setPosition({from.x + step.x * f, now.y + heightAboveIron, from.z + step.y * f});
        steam->emit(puffParticles);
        ++emitted;
    }
    travelled = distance - (along - gap);
}

} // namespace game
