#pragma once
// Component: one behaviour attached to a SceneObject. Hooks are called by the engine:
//
//   awake        once, when the object is first active in the hierarchy (after the whole
//                scene or template that created it has been built, so fields are filled)
//   onEnable     each time the component becomes enabled and its object active
//   start        once, at the beginning of the first frame in which it is enabled and active
//   fixedUpdate  every fixed step (Time::fixedDeltaTime), while enabled and active
//   update       every frame, while enabled and active
//   onTrigger/CollisionEnter  in the fixed step whose physics step found a new touch
//   onApplicationPause  when the application is paused or resumed
//   onDisable    when it stops being enabled-and-active (also before destruction)
//   onDestroy    once, when the object is destroyed at the end of a frame
//
// Timed routines (C++20 coroutines, `co_await wait(s)`) and delayed calls belong to the
// component and end when it is destroyed. Main thread only.

#include <functional>
#include <string_view>

#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class Engine;
class Collider;   // physics module
struct Collision; // physics module

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *owner; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return isEnabled; }
    void setEnabled(bool on);
    /// Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Begins a timed routine: it runs at once up to its first `co_await`, then resumes on
    /// the main thread after each wait. It ends when it returns or the component dies.
    void startRoutine(Routine routine);
    void stopAllRoutines();

    /// Calls `method` on this component once, `delay` seconds of game time from now.
    template <class T>
    void invoke(void (T::*method)(), float delay) {
        T* self = static_cast<T*>(this);
        scheduleCall([self, method] { (self->*method)(); }, delay);
    }
    void cancelInvokes();

    // Hooks. All optional; none need to call the base.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    void scheduleCall(std::function<void()> call, float delay);

    SceneObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableDelivered = false; // onEnable ran and onDisable has not
    bool awaitingBuild = false;   // made inside a Build that has not ended yet
    bool destroyed = false;
};

} // namespace platform
