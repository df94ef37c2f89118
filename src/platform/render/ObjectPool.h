#pragma once
// ObjectPool: ready-made copies of prefabs (floating texts, puffs) handed out and taken back
// instead of being created and destroyed during play.
//
// Contract: each item is a named Prefab with an initial count; its instances are made under
// the pool's object, inactive, when the pool wakes (items added later are made at once).
// `spawn` hands out an inactive instance, the one spawned longest ago first; when every
// instance is in use it takes back the one spawned longest ago and hands that out again
// (round-robin: callers that never despawn, like floating texts, simply recycle). The pool
// grows only to make up its initial count (at least one) when instances were destroyed
// elsewhere. A spawned instance stays under the pool, moves to the given world pose and
// is then switched on, so its components see the new pose in onEnable; a recycled one is
// switched off and on again. While the pool's own object is inactive its instances stay
// asleep too (they are its children). Unknown names give nullptr and one error line.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace platform {

class ObjectPool : public Component, public SceneObserver {
public:
    ObjectPool() = default;
    ~ObjectPool() override;

    /// False (with an error line) for an empty or taken name or a prefab with no builder.
    bool addItem(std::string name, Prefab prefab, int initialCount);
    bool hasItem(std::string_view name) const { return findItem(name) != nullptr; }

    /// An instance of the item, active at the pose; nullptr for an unknown name.
    SceneObject* spawn(std::string_view name, const Vec3& position, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f));
    /// Switches one of this pool's instances off; false (with an error line) for any other object.
    bool despawn(SceneObject& object);

    /// Instances of the item, and how many of them are active; 0 for unknown names.
    int instanceCount(std::string_view name) const;
    int activeCount(std::string_view name) const;

    void awake() override;
    void onObjectDestroyed(SceneObject& object) override;

private:
    struct Instance {
        SceneObject* object;
        std::uint64_t lastSpawn; // 0: never handed out
    };
    struct Item {
        std::string name;
        Prefab prefab;
        int initialCount;
        std::vector<Instance> instances;
    };

    const Item* findItem(std::string_view name) const;
    Item* findItem(std::string_view name);
    void prewarm();
    void fill(Item& item, int count);
    SceneObject& makeInstance(Item& item);

    std::vector<Item> items;
    Scene* observed = nullptr;
    std::uint64_t spawnCounter = 0;
    bool warmed = false;
};

} // namespace platform
