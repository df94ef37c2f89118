#pragma once
// Scene: owns every SceneObject of the running game and drives the component hooks.
//
// Contract: `createObject`/`instantiate` make objects; `destroy` is deferred to the end of
// the frame (`flushDestroyed`), when onDisable/onDestroy run, observers hear of it (tweens,
// UI presses, pool instances and skinned bones let go of the object), routines and delayed
// calls are cancelled and the memory goes. Objects and components created inside a Build get
// awake/onEnable only when the outermost Build ends. The Engine calls the frame phases.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Engine;

/// Hears about objects going away, so systems that refer to them can let go.
class SceneObserver {
public:
    virtual ~SceneObserver() = default;
    /// Called once per destroyed object (children too), before it is freed, after every
    /// onDisable/onDestroy of that flush (so references the hooks made are dropped too).
    virtual void onObjectDestroyed(SceneObject& object) = 0;
    /// Called when a scene load has cleared the objects that do not survive loads.
    virtual void onSceneCleared() {}
};

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return owner; }

    /// A new active object with an identity local pose under `parent` (or at the root).
    SceneObject& createObject(std::string name, Transform* parent = nullptr);
    /// Clones a template under `parent` at a world pose.
    SceneObject& instantiate(const Prefab& prefab, Transform* parent, const Vec3& position, const Quat& rotation);
    /// Clones a template under `parent`, keeping the local pose its builder gave the root.
    SceneObject& instantiate(const Prefab& prefab, Transform* parent = nullptr);
    /// Marks the object and its children for destruction at the end of the frame. Objects
    /// made or reparented under a marked one are marked too; a marked object goes even if it
    /// is moved out of the tree before then.
    void destroy(SceneObject& object);

    /// The first active object with that name (creation order), or nullptr.
    SceneObject* find(std::string_view name) const;
    SceneObject* findIncludingInactive(std::string_view name) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> rootObjects() const;
    std::size_t objectCount() const;

    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components)
            if ((includeInactive || c->object().activeInHierarchy()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    /// While a Build lives, new components wait for awake/onEnable until it ends.
    class Build {
    public:
        explicit Build(Scene& scene) : scene(&scene) { ++scene.buildDepth; }
        ~Build();
        Build(const Build&) = delete;
        Build& operator=(const Build&) = delete;

    private:
        Scene* scene;
    };

    void addObserver(SceneObserver* observer);
    void removeObserver(SceneObserver* observer);

    // Frame phases, called by the Engine in this order.
    void runPendingStarts();
    void runFixedUpdate();
    void runUpdate();
    void flushDestroyed();
    void applicationPause(bool paused);
    /// Destroys every root that does not survive loads, at once (scene loads), and whatever
    /// their onDisable/onDestroy made.
    void clearForLoad();

private:
    friend class SceneObject;
    friend class Component;

    void componentAttached(Component& component);
    void activate(Component& component);
    void deactivate(Component& component);
    void destroyNow(SceneObject& root);
    void markDestroying(SceneObject& object);

    Engine& owner;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> components; // creation order
    std::vector<Component*> pendingStarts;
    std::vector<Component*> builtComponents;
    std::vector<SceneObject*> destroyQueue;
    std::vector<SceneObject*> reapedObjects; // this flush's, for the observers
    std::vector<SceneObserver*> observers;
    std::uint64_t nextId = 1;
    int buildDepth = 0;
    bool flushing = false;
};

} // namespace platform
