#include "board/InteractiveCollider.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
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
        // Throwing the part (non-kinematic, gravity, random impulse and torque) needs its rigid
        // body, which arrives with physics.
    }
    if (shouldDisableChild && childToDisable) childToDisable->setActive(false);
}

} // namespace game
