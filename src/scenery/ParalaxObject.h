#pragma once
// ParalaxObject: the marker data of one scenery piece of an ObjectParalax column: where the
// next piece of the column attaches. No behaviour. Main thread only.

#include "platform/core/Component.h"

namespace platform {
class Transform;
}

namespace game {

class ParalaxObject : public platform::Component {
public:
    /// A marker on the piece; its world position is where the next piece is placed.
    platform::Transform* top = nullptr;
};

} // namespace game
