/*
 * Passes a component's requests on to the scene, engine and scheduler, all reached through its
 * owner object, which must be set first. Routines and delayed calls are registered under the
 * component's own pointer, the same key the cancel methods use.
 */
#include "platform/core/Component.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"

namespace platform {

Transform& Component::transform() const { return owner->transform(); }

Engine& Component::engine() const { return owner->scene().engine(); }

bool Component::isActiveAndEnabled() const { return isEnabled && !destroyed && owner->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (isEnabled == on) return;
    // The flag changes before the scene is told, so isActiveAndEnabled() already gives the new
    // answer during activation or deactivation.
    isEnabled = on;
    if (on)
        owner->scene().activate(*this);
    else
        owner->scene().deactivate(*this);
}

void Component::startRoutine(Routine routine) {
    if (destroyed) return; // a dying component starts nothing new
    Engine& e = engine();
    e.scheduler().start(this, std::move(routine), e.time().timeAsDouble(), e.time().frameCount());
}

void Component::stopAllRoutines() { engine().scheduler().cancelRoutines(this); }

void Component::cancelInvokes() { engine().scheduler().cancelCalls(this); }

void Component::scheduleCall(std::function<void()> call, float delay) {
    if (destroyed) return;
    Engine& e = engine();
    // The due time is absolute: a 0.5 s delay requested at 12 s is due at 12.5 s.
    e.scheduler().callLater(this, std::move(call), e.time().timeAsDouble() + static_cast<double>(delay),
                            e.time().frameCount());
}

} // namespace platform
