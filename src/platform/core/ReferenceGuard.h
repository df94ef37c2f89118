#pragma once
// ReferenceGuard: clears watched component pointers when the component's object is destroyed.
//
// For references that can outlive their target by design, such as an effect re-parented under
// whatever it hit: when that object goes, the effect goes with it, and the field that pointed at
// the effect reads null from then on instead of dangling.
//
// Contract (main thread only): `watch(field)` keeps the address of `field`, so the guard must not
// outlive the fields it watches (make it a member next to them). A field may be reassigned at any
// time; whatever it points at when an object is destroyed is what is checked. T is a Component.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {

class ReferenceGuard : public SceneObserver {
public:
    ReferenceGuard() = default;
    ReferenceGuard(const ReferenceGuard&) = delete;
    ReferenceGuard& operator=(const ReferenceGuard&) = delete;
    ~ReferenceGuard() override {
        if (observed) observed->removeObserver(this);
    }

    /// Starts listening to `scene` (once; later calls with the same scene change nothing).
    void attach(Scene& scene) {
        if (observed == &scene) return;
        if (observed) observed->removeObserver(this);
        observed = &scene;
        scene.addObserver(this);
    }

    template <class T>
    void watch(T*& field) {
        clearers.push_back([&field](SceneObject& dying) {
            if (field && &static_cast<Component*>(field)->object() == &dying) field = nullptr;
        });
    }

    void onObjectDestroyed(SceneObject& object) override {
        for (auto& clear : clearers) clear(object);
    }

private:
    Scene* observed = nullptr;
    std::vector<std::function<void(SceneObject&)>> clearers;
};

} // namespace platform
