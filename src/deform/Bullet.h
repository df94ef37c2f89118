#pragma once
// Bullet: the demo shooter's projectile. `Shoot` launches it along its forward direction; it
// lives `killTime` seconds, whatever it hits, and then destroys its object. Hitting things is
// the physics' business: the struck object's own collision entry (a MeshDeformer's) dents it.
//
// Contract:
// - The projectile's object carries a RigidBody (and a collider). `Shoot` changes the body's
//   velocity by forward x 10 x `_force` at once, whatever its mass; with no body it logs one
//   line and the projectile stays where it is.
// - Per frame: `killTime` -= the frame's duration; at 0 or below the object is destroyed.
// Main thread only.

#include "platform/core/Component.h"

namespace game {

class Bullet : public platform::Component {
public:
    /// Remaining lifetime in seconds.
    float killTime = 3.f;

    void Shoot(int _force);
    void update() override;
};

} // namespace game
