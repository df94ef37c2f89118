#pragma once
// ObjectParalax: an endless column of identical scenery pieces. It clones its template a
// fixed number of times under one mover, stacks the clones end to end (each at the `top`
// marker of the one before), then moves the mover along world y in small timed steps and
// moves the piece that has sunk below the limit height to the far end of the column.
//
// Contract: the template's root carries a ParalaxObject whose `top` is set. The column is
// built once, when the component starts, and the scroll routine runs for the life of the
// component: every 0.02 s (at the first frame after), the mover moves by moveSpeed times
// the last frame's length, and at most one piece is recycled. With a template that lacks its
// marker, pieces stack at the start point (no crash). Main thread only.

#include <cstdint>
#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

namespace game {

class ObjectParalax : public platform::Component {
public:
    /// The scenery piece to clone (its root carries a ParalaxObject).
    platform::Prefab template_;
    /// How many clones make up the column (1 or more).
    std::int32_t numberOfItems = 1;
    /// Parent of every clone; the scroll routine moves it.
    platform::Transform* parentMover = nullptr;
    /// World position of the first clone.
    platform::Transform* startPoint = nullptr;
    /// Only its world height counts: a clone below it is recycled.
    platform::Transform* minHeight = nullptr;
    /// Signed speed of the mover along world y (see the contract for its unit).
    float moveSpeed = 5.f;
    /// The clones in recycling order: the front is the piece placed longest ago.
    std::deque<platform::SceneObject*> objs;
    /// The clone placed last: the far end of the column.
    platform::SceneObject* lastItem = nullptr;

    void start() override;
    void setParalaxSpeed(float speed) { moveSpeed = speed; }

private:
    platform::Routine scroll();
    /// Where the next piece goes: the last piece's `top` marker (its own place without one).
    platform::Vec3 nextPlace() const;
};

} // namespace game
