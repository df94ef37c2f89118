#pragma once
// SceneObject: a named, tagged node of the scene with one Transform and a list of components.
//
// Contract: objects are created by a Scene (`Scene::createObject`, `Scene::instantiate`) and
// owned by it; components are owned by their object. Other references are plain pointers,
// valid until the object is destroyed at the end of the frame in which `Scene::destroy`
// was called (`isDestroying()` tells). Tags compare exactly, case-sensitively. The `id` is
// unique for the life of the process, so it can stand in for a pointer in long-lived maps.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name, std::uint64_t id);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return objectName; }
    void setName(std::string name) { objectName = std::move(name); }
    const std::string& tag() const { return objectTag; }
    void setTag(std::string tag) { objectTag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return objectTag == tag; }
    std::uint64_t id() const { return objectId; }

    /// The object's own flag.
    bool activeSelf() const { return selfActive; }
    /// Its own flag and every ancestor's.
    bool activeInHierarchy() const { return hierarchyActive; }
    /// Switches the object on or off; components below it get onEnable/onDisable (and awake
    /// on first activation) in parent-before-child, component order.
    void setActive(bool active);

    Transform& transform() { return tf; }
    const Transform& transform() const { return tf; }
    Scene& scene() const { return owningScene; }
    SceneObject* parent() const;

    /// Objects marked so are kept when a scene is loaded (only root objects can be kept).
    void setSurvivesSceneLoads(bool survive) { survives = survive; }
    bool survivesSceneLoads() const { return survives; }
    bool isDestroying() const { return destroying; }

    /// Adds a component; its awake/onEnable run now if the object is active and no build is
    /// in progress, otherwise when the build ends or the object first becomes active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : comps)
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : comps)
            if (auto* found = dynamic_cast<T*>(c.get())) out.push_back(found);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent())
            if (T* found = o->getComponent<T>()) return found;
        return nullptr;
    }
    /// This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !hierarchyActive) return nullptr;
        if (T* found = getComponent<T>()) return found;
        for (Transform* kid : tf.children())
            if (T* found = kid->object().getComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return comps; }

private:
    friend class Scene;
    friend class Transform;

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !hierarchyActive) return;
        for (const auto& c : comps)
            if (auto* found = dynamic_cast<T*>(c.get())) out.push_back(found);
        for (Transform* kid : tf.children()) kid->object().collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void refreshHierarchyActive(bool parentActive);

    Scene& owningScene;
    std::string objectName;
    std::string objectTag;
    std::uint64_t objectId;
    Transform tf;
    std::vector<std::unique_ptr<Component>> comps;
    bool selfActive = true;
    bool hierarchyActive = true;
    bool survives = false;
    bool destroying = false;
    bool reaped = false; // hooks done; freed when the flush ends
};

} // namespace platform
