#pragma once
// Prefab: a template for objects, written as a builder that makes the object tree with its
// components and the references between them, and returns the root.
//
// Cloning (`Scene::instantiate`) runs the builder inside a build, puts the root under the
// given parent at the given world pose, and only then runs awake/onEnable for the new tree,
// so components see their fields filled. A clone is a fresh build, not a copy of the state
// some earlier clone reached. Main thread only.

#include <functional>
#include <string>

namespace platform {

class Scene;
class SceneObject;

class Prefab {
public:
    using Builder = std::function<SceneObject&(Scene&)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder) : prefabName(std::move(name)), build(std::move(builder)) {}

    const std::string& name() const { return prefabName; }
    bool valid() const { return static_cast<bool>(build); }
    SceneObject& make(Scene& scene) const { return build(scene); }

private:
    std::string prefabName;
    Builder build;
};

} // namespace platform
