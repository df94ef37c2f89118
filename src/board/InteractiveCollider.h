#pragma once
// InteractiveCollider: a deadly object with loose parts that the iron knocks free.
//
// Contract: `doInteraction` does nothing unless `shouldPhysicsIteract` is set; it may run
// any number of times, and throws the parts again each time. Each part's rigid body becomes
// dynamic with gravity and takes a random impulse and angular impulse in world axes (drawn
// x, y, z from the engine's generator). A particle effect missing from `interactPS`, or a
// part without a rigid body, is skipped (the content checks report such parts). Main
// thread only.

#include <vector>

#include "platform/core/Component.h"

namespace platform {
class ParticleSystem;
class SceneObject;
} // namespace platform

namespace game {

class InteractiveCollider : public platform::Component {
public:
    /// The loose parts, each with a rigid body (kinematic until thrown).
    std::vector<platform::SceneObject*> objectsToInteract;
    /// Parallel to `objectsToInteract`: entry i belongs to part i.
    std::vector<platform::ParticleSystem*> interactPS;
    platform::SceneObject* childToDisable = nullptr;
    bool shouldPhysicsIteract = false;
    bool isChildParticleSystem = false;
    bool shouldNotDetatchChildPS = false;
    bool shouldDisableChild = false;
    /// Bounds of each impulse component.
    float physicsForceMin = 50.f;
    float physicsForceMax = 50.f;
    /// Bounds of each angular impulse component.
    float torqueForceMin = 0.f;
    float torqueForceMax = 0.f;

    /// Frees and throws the parts: their effects play and `childToDisable` hides. Main thread.
    void doInteraction();
};

} // namespace game
