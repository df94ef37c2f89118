/*
 * Stacks clones end to end in start(), then scroll() moves their shared parent and re-stacks the
 * front clone once it drops below the limit. Both ask nextPlace() for the position, so `lastItem`
 * has to name the current end of the column before each call. `objs` stays in placing order, which
 * is why scroll() tests its front alone.
 */
#include "scenery/ObjectParalax.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "scenery/ParalaxObject.h"

namespace game {

platform::Vec3 ObjectParalax::nextPlace() const {
    if (!lastItem) return startPoint ? startPoint->position() : platform::Vec3(0.f);
    const ParalaxObject* piece = lastItem->getComponent<ParalaxObject>();
    return piece && piece->top ? piece->top->position() : lastItem->transform().position();
}

void ObjectParalax::start() {
    objs.clear();
    lastItem = nullptr;
    if (template_.valid()) {
        platform::Scene& scene = engine().scene();
        for (std::int32_t i = 0; i < numberOfItems; ++i) {
            platform::SceneObject& clone = scene.instantiate(template_, parentMover);
            objs.push_back(&clone);
            clone.transform().setPosition(i == 0 && startPoint ? startPoint->position() : nextPlace());
            lastItem = &clone;
        }
    }
    startRoutine(scroll());
}

platform::Routine ObjectParalax::scroll() {
    for (;;) {
        if (parentMover) {
            platform::Vec3 at = parentMover->position();
            at.y += moveSpeed * engine().time().frameDeltaTime();
            parentMover->setPosition(at);
        }
        if (!objs.empty() && minHeight) {
            platform::SceneObject* front = objs.front();
            if (front->transform().position().y < minHeight->position().y) {
                objs.pop_front();
                // `lastItem` must still be the old end here; updating it first would place the
                // piece at its own marker.
                front->transform().setPosition(nextPlace());
                lastItem = front;
                objs.push_back(front);
            }
        }
        co_await platform::wait(0.02f);
    }
}

} // namespace game
