#pragma once
// PlayerCharacter: the component on the iron's root object. The physics step reports every
// trigger and solid contact of the iron's colliders to it; it turns them into the two board events
// that matter: a "KillPlayer" object ends the run (and freezes or breaks the obstacle it belongs
// to), a "Gem" is collected for a coin.
//
// Contract: tags compare exactly. The deadly steps after the game over run even when the run has
// already ended or the level is complete (GameOver ignores those calls itself), so an obstacle
// touched then still freezes and still throws its parts. A missing ObstacleObject, animation or
// InteractiveCollider skips its step. `startTheGame` sets `isStarted`, `stopAllAnimations`
// clears it; nothing branches on it. Main thread only (physics callbacks arrive there).

#include "platform/core/Component.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class PlayerCharacter : public platform::Component {
public:
    /// The tag of deadly objects, and of collectable gems.
    static constexpr const char* killTag = "KillPlayer";
    static constexpr const char* gemTag = "Gem";

    /// Played once for every gem collected.
    platform::ParticleSystem* collectPS = nullptr;
    bool isStarted = false;

    /// Play began (GameManager, the first fixed step with the finger down). Main thread.
    void startTheGame();
    /// Play stopped (level complete, game over). Main thread.
    void stopAllAnimations();

    void onTriggerEnter(platform::Collider& other) override;
    void onCollisionEnter(const platform::Collision& collision) override;
};

} // namespace game
