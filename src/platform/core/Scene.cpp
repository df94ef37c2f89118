#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

Scene::Scene(Engine& engine) : owner(engine) {}

Scene::~Scene() {
    // Tear down without hooks: the engine is going away, nothing may run any more.
    for (Component* c : components) engine().scheduler().cancel(c);
    for (auto& object : objects) object->transform().detachFromParent();
    objects.clear();
}

SceneObject& Scene::createObject(std::string name, Transform* parent) {
    objects.push_back(std::make_unique<SceneObject>(*this, std::move(name), nextId++));
    SceneObject& object = *objects.back();
    if (parent) object.transform().setParent(parent, false);
    return object;
}

SceneObject& Scene::instantiate(const Prefab& prefab, Transform* parent) {
    Build build(*this);
    SceneObject& root = prefab.make(*this);
    if (parent) root.transform().setParent(parent, false);
    return root;
}

SceneObject& Scene::instantiate(const Prefab& prefab, Transform* parent, const Vec3& position, const Quat& rotation) {
    Build build(*this);
    SceneObject& root = prefab.make(*this);
    if (parent) root.transform().setParent(parent, false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    return root;
}

Scene::Build::~Build() {
    if (--scene->buildDepth > 0) return;
    // Components built in this build see their fields filled before their first hook.
    std::vector<Component*> built;
    built.swap(scene->builtComponents);
    for (Component* c : built) {
        if (c->destroyed) continue;
        c->awaitingBuild = false;
        if (c->owner->activeInHierarchy()) scene->activate(*c);
    }
}

void Scene::componentAttached(Component& component) {
    components.push_back(&component);
    if (buildDepth > 0) {
        component.awaitingBuild = true;
        builtComponents.push_back(&component);
        return;
    }
    if (component.owner->activeInHierarchy()) activate(component);
}

void Scene::activate(Component& c) {
    if (c.destroyed || c.owner->destroying) return;
    if (c.awaitingBuild) return; // its hooks wait for the build to end
    if (!c.owner->activeInHierarchy()) return;
    if (!c.awoken) {
        c.awoken = true;
        c.awake();
    }
    if (c.isEnabled && c.owner->activeInHierarchy() && !c.enableDelivered && !c.destroyed) {
        c.enableDelivered = true;
        c.onEnable();
        if (!c.started) pendingStarts.push_back(&c);
    }
}

void Scene::deactivate(Component& c) {
    if (!c.enableDelivered) return;
    c.enableDelivered = false;
    c.onDisable();
}

void Scene::runPendingStarts() {
    std::vector<Component*> due;
    due.swap(pendingStarts);
    for (Component* c : due) {
        if (c->started || c->destroyed || !c->isActiveAndEnabled()) continue;
        c->started = true;
        c->start();
    }
}

void Scene::runFixedUpdate() {
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->started && c->enableDelivered) c->fixedUpdate();
    }
}

void Scene::runUpdate() {
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->started && c->enableDelivered) c->update();
    }
}

void Scene::applicationPause(bool paused) {
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->awoken && !c->destroyed) c->onApplicationPause(paused);
    }
}

void Scene::destroy(SceneObject& object) {
    if (object.destroying) return;
    markDestroying(object);
    destroyQueue.push_back(&object);
}

void Scene::markDestroying(SceneObject& object) {
    // The whole subtree now, so nothing below it is destroyed twice or re-activated. A marked
    // object goes at the end of the frame even if it leaves the tree before then.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying = true;
        for (Transform* kid : o->transform().children()) stack.push_back(&kid->object());
    }
}

void Scene::destroyNow(SceneObject& root) {
    if (root.reaped) return; // went with an ancestor queued before it
    std::vector<SceneObject*> subtree{&root};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->destroying = true;
        for (Transform* kid : subtree[i]->transform().children()) subtree.push_back(&kid->object());
    }
    // Index loops: the hooks may add components (they never wake on a dying object) or make
    // children (marked on arrival; the flush sweeps them up).
    for (SceneObject* o : subtree)
        for (std::size_t i = 0; i < o->comps.size(); ++i) deactivate(*o->comps[i]);
    for (SceneObject* o : subtree) {
        for (std::size_t i = 0; i < o->comps.size(); ++i) {
            Component* c = o->comps[i].get();
            c->destroyed = true;
            engine().scheduler().cancel(c);
            if (c->awoken) c->onDestroy();
            engine().scheduler().cancel(c); // onDestroy may have scheduled more
        }
    }
    root.transform().detachFromParent();
    for (SceneObject* o : subtree) o->reaped = true;
    reapedObjects.insert(reapedObjects.end(), subtree.begin(), subtree.end());
}

void Scene::flushDestroyed() {
    if (flushing || destroyQueue.empty()) return;
    flushing = true;
    // onDestroy may destroy more; those join the queue and go in this same flush.
    for (;;) {
        for (std::size_t i = 0; i < destroyQueue.size(); ++i) destroyNow(*destroyQueue[i]);
        destroyQueue.clear();
        // Marked trees the walks did not reach: moved out of a dying parent after the destroy,
        // or made under a dying object by its own hooks.
        auto pending = [](const SceneObject* o) { return o && o->destroying && !o->reaped; };
        for (const auto& o : objects)
            if (pending(o.get()) && !pending(o->parent())) destroyQueue.push_back(o.get());
        if (destroyQueue.empty()) break;
    }
    // Observers hear only now, when no hook of this flush is left to run: a late hook may
    // still have tweened or registered an object whose own turn came earlier.
    for (SceneObject* o : reapedObjects)
        for (SceneObserver* observer : std::vector<SceneObserver*>(observers)) observer->onObjectDestroyed(*o);
    reapedObjects.clear();
    auto dead = [](const Component* c) { return c->destroyed; };
    std::erase_if(components, dead);
    std::erase_if(pendingStarts, dead);
    std::erase_if(builtComponents, dead);
    std::erase_if(objects, [](const std::unique_ptr<SceneObject>& o) { return o->reaped; });
    flushing = false;
}

void Scene::clearForLoad() {
    // What the old scene spawns as it dies (debris from an onDestroy) belongs to it too, so
    // clear again until nothing is left; a few passes, lest an endless respawn hang the load.
    constexpr int maxPasses = 8;
    auto leftOver = [this] {
        for (SceneObject* root : rootObjects())
            if (!root->survivesSceneLoads()) return true;
        return false;
    };
    for (int pass = 0; pass < maxPasses && leftOver(); ++pass) {
        for (SceneObject* root : rootObjects())
            if (!root->survivesSceneLoads()) destroy(*root);
        flushDestroyed();
    }
    if (leftOver()) engine().log().warning("Scene: objects made while the scene was cleared keep being remade");
    for (SceneObserver* observer : std::vector<SceneObserver*>(observers)) observer->onSceneCleared();
}

SceneObject* Scene::find(std::string_view name) const {
    for (const auto& o : objects)
        if (!o->destroying && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::findIncludingInactive(std::string_view name) const {
    for (const auto& o : objects)
        if (!o->destroying && o->name() == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (!o->destroying && o->activeInHierarchy() && o->compareTag(tag)) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

std::size_t Scene::objectCount() const { return objects.size(); }

void Scene::addObserver(SceneObserver* observer) {
    if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
}

void Scene::removeObserver(SceneObserver* observer) { std::erase(observers, observer); }

} // namespace platform
