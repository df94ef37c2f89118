#include "platform/core/SceneObject.h"

#include "platform/core/Scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name, std::uint64_t id)
    : owningScene(scene), objectName(std::move(name)), objectId(id), tf(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::parent() const {
    Transform* p = tf.parent();
    return p ? &p->object() : nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component& ref = *component;
    comps.push_back(std::move(component));
    owningScene.componentAttached(ref);
}

void SceneObject::setActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    const SceneObject* p = parent();
    refreshHierarchyActive(p ? p->hierarchyActive : true);
}

void SceneObject::onParentChanged() {
    const SceneObject* p = parent();
    // Joining a tree that is being destroyed: it goes with that tree at the end of the frame.
    if (p && p->destroying && !destroying) owningScene.markDestroying(*this);
    refreshHierarchyActive(p ? p->hierarchyActive : true);
}

void SceneObject::refreshHierarchyActive(bool parentActive) {
    const bool now = parentActive && selfActive;
    if (now == hierarchyActive) return;
    hierarchyActive = now;
    // Index loops and a copy of the children: hooks may add components or reparent. A hook
    // that switched this object back has already brought the rest in line; stop here then.
    for (std::size_t i = 0; i < comps.size() && hierarchyActive == now; ++i) {
        if (now)
            owningScene.activate(*comps[i]);
        else
            owningScene.deactivate(*comps[i]);
    }
    const std::vector<Transform*> kids = tf.children();
    for (Transform* kid : kids)
        if (hierarchyActive == now && kid->parent() == &tf) kid->object().refreshHierarchyActive(now);
}

} // namespace platform
