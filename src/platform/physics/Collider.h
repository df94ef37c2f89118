#pragma once
// Collider: the base of every collider shape: marks a component as taking part in contacts.
//
// Contract: shapes derive from it; the physics step reports contacts between enabled colliders
// of active objects. A trigger reports onTriggerEnter instead of a collision and pushes nothing.
// Plain data until the physics module fills it in; main thread only.

#include "platform/core/Component.h"

namespace platform {

class Collider : public Component {
public:
    /// Reports overlaps as triggers and takes no part in the collision response.
    bool isTrigger = false;
};

} // namespace platform
