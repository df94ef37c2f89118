#pragma once
// PlayerCharacter: the component on the iron's root object that notes whether play is under
// way. Its contact rules (deadly objects, gem pickups) arrive with physics.
//
// Contract: `startTheGame` sets `isStarted`, `stopAllAnimations` clears it; nothing else
// changes. Main thread only.

#include "platform/core/Component.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class PlayerCharacter : public platform::Component {
public:
    /// Played once for every gem collected.
    platform::ParticleSystem* collectPS = nullptr;
    bool isStarted = false;

    /// Play began (GameManager, the first fixed step with the finger down). Main thread.
    void startTheGame();
    /// Play stopped (level complete, game over). Main thread.
    void stopAllAnimations();
};

} // namespace game
