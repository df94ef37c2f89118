#pragma once
// SteamTrail: steam puffs along the iron's path. While the iron is down on the cloth and
// moving, a puff leaves the sole every `spacing` world units it travels, at the point of the
// path it has reached, so a quick stroke leaves a line of puffs behind it; a still iron, a
// lifted one, or one crawling slower than `stillSpeed`, puffs nothing (as the hiss falls to
// a simmer).
//
// Contract: `iron`, `down` and `steam` are filled by the scene's builder; any missing does
// nothing. `down` is an object active exactly while the iron is down (its contact colliders).
// Puffs are emitted through `steam`'s own transform, placed at the path point at
// `heightAboveIron` over the iron's root; simulate it in world space so they stay where they
// rose. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class SteamTrail : public platform::Component {
public:
    platform::Transform* iron = nullptr;
    const platform::SceneObject* down = nullptr;
    platform::ParticleSystem* steam = nullptr;

    /// World units of travel between puffs.
    float spacing = 0.6f;
    /// World units a second below which the iron counts as standing still.
    float stillSpeed = 0.5f;
    int puffParticles = 1;
    float heightAboveIron = 0.05f;

    void update() override;

    /// Puffs emitted so far.
    int puffs() const { return emitted; }

private:
    bool seen = false;
    platform::Vec3 last{0.f};
    float travelled = 0.f;
    int emitted = 0;
};

} // namespace game
