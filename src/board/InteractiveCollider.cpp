/*
 * Walks the loose parts by index, playing and detaching each one's particle effect, then making
 * its body dynamic and throwing it with random impulses. The effect list may be shorter than the
 * parts list; parts beyond its end are thrown without an effect. Hiding the optional child comes
 * last, once per call.
 */
#include "board/InteractiveCollider.h"

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void InteractiveCollider::doInteraction() {
    if (!shouldPhysicsIteract) return;
    for (std::size_t i = 0; i < objectsToInteract.size(); ++i) {
        if (isChildParticleSystem && i < interactPS.size() && interactPS[i]) {
            platform::ParticleSystem* effect = interactPS[i];
            effect->play();
            // Left under the part, the effect would fly off (or vanish) with it.
            if (!shouldNotDetatchChildPS) effect->transform().setParent(transform().parent(), true);
        }
        // The body is looked up only after the effect has been handled, so a part without a body
        // still plays its effect.
        platform::RigidBody* body =
            objectsToInteract[i] ? objectsToInteract[i]->getComponent<platform::RigidBody>() : nullptr;
        if (!body) continue;
        // This has to come before the impulses, because a kinematic body does not respond to
        // forces.
        body->isKinematic = false;
        body->useGravity = true;
        platform::Random& random = engine().random();
        // Drawn one by one, x then y then z: the order is part of a seeded run.
        const float fx = random.range(physicsForceMin, physicsForceMax);
        // The draws are separate statements because C++ does not fix the order in which function
        // arguments are evaluated; drawing inside the Vec3 call could swap the components between
        // compilers.
        const float fy = random.range(physicsForceMin, physicsForceMax);
        const float fz = random.range(physicsForceMin, physicsForceMax);
        body->addForce(platform::Vec3(fx, fy, fz), platform::ForceMode::Impulse);
        const float tx = random.range(torqueForceMin, torqueForceMax);
        const float ty = random.range(torqueForceMin, torqueForceMax);
        const float tz = random.range(torqueForceMin, torqueForceMax);
        body->addTorque(platform::Vec3(tx, ty, tz), platform::ForceMode::Impulse);
    }
    if (shouldDisableChild && childToDisable) childToDisable->setActive(false);
}

} // namespace game
