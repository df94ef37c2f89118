/*
 * Hands out and takes back prefab copies kept as children of the pool's object, switching them on
 * and off instead of building new ones. Items are filled when the pool wakes or at the first
 * spawn, whichever comes first. A running spawn counter stamped on each instance decides which one
 * goes out next. The pool observes the scene, so entries of destroyed objects leave its lists.
 */
#include "platform/render/ObjectPool.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace platform {

ObjectPool::~ObjectPool() {
    // Registration waits for the first instance, so a pool that never made one has nothing to
    // undo.
    if (observed) observed->removeObserver(this);
}

const ObjectPool::Item* ObjectPool::findItem(std::string_view name) const {
    for (const Item& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// The pointer leads into the items vector, so a later addItem may leave it dangling.
ObjectPool::Item* ObjectPool::findItem(std::string_view name) {
    for (Item& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

bool ObjectPool::addItem(std::string name, Prefab prefab, int initialCount) {
    const std::string where = "ObjectPool on '" + object().name() + "': ";
    if (name.empty() || !prefab.valid()) {
        engine().log().error(where + "item '" + name + "' needs a name and a prefab");
        return false;
    }
    if (findItem(name)) {
        engine().log().error(where + "item '" + name + "' is already in the pool");
        return false;
    }
    items.push_back({std::move(name), std::move(prefab), std::max(initialCount, 0), {}});
    // Before warming, the count is only recorded; filling here as well would give an item of 3 six
    // instances once prewarm ran.
    if (warmed) fill(items.back(), items.back().initialCount);
    return true;
}

void ObjectPool::awake() { prewarm(); }

void ObjectPool::prewarm() {
    if (warmed) return;
    warmed = true;
    for (Item& item : items) fill(item, item.initialCount);
}

void ObjectPool::fill(Item& item, int count) {
    // One build for the batch: the instances are switched off before it ends, so none of
    // them wakes until it is first handed out.
    Scene::Build build(object().scene());
    for (int i = 0; i < count; ++i) makeInstance(item);
}

SceneObject& ObjectPool::makeInstance(Item& item) {
    Scene& scene = object().scene();
    if (!observed) {
        observed = &scene;
        observed->addObserver(this);
    }
    // spawn also comes here directly, outside fill's build, and the new instance must be switched
    // off before it can wake.
    Scene::Build build(scene);
    SceneObject& instance = scene.instantiate(item.prefab, &transform());
    instance.setActive(false);
    item.instances.push_back({&instance, 0});
    return instance;
}

SceneObject* ObjectPool::spawn(std::string_view name, const Vec3& position, const Quat& rotation) {
    Item* item = findItem(name);
    if (!item) {
        engine().log().error("ObjectPool on '" + object().name() + "': no item named '" + std::string(name) + "'");
        return nullptr;
    }
    prewarm(); // a pool asked before it woke still hands out its own instances

    // Instances destroyed earlier this frame are still listed until the frame ends; skip them.
    Instance* pick = nullptr;
    std::size_t usable = 0;
    for (Instance& inst : item->instances) {
        if (inst.object->isDestroying()) continue;
        ++usable;
        // Stamps of 4, 0 and 7 among idle instances pick the 0, one never used yet; ties keep the
        // earliest in the list.
        if (!inst.object->activeSelf() && (!pick || inst.lastSpawn < pick->lastSpawn)) pick = &inst;
    }
    // With an initial count of 3 and one instance being destroyed, two busy ones leave usable at
    // 2, so a replacement is made; at 3 the oldest is recycled instead.
    if (!pick && usable < static_cast<std::size_t>(std::max(item->initialCount, 1))) {
        makeInstance(*item);
        // Looked up after the push_back, which may have moved the entries.
        pick = &item->instances.back();
    }
    if (!pick) {
        // At least one instance is usable here, or the branch above would have made one, so pick
        // cannot stay null.
        for (Instance& inst : item->instances)
            if (!inst.object->isDestroying() && (!pick || inst.lastSpawn < pick->lastSpawn)) pick = &inst;
        pick->object->setActive(false); // recycled: its components hear onDisable, then onEnable
    }

    SceneObject& chosen = *pick->object;
    pick->lastSpawn = ++spawnCounter;
    chosen.transform().setPosition(position);
    chosen.transform().setRotation(rotation);
    chosen.setActive(true);
    return &chosen;
}

// The spawn stamp is kept, so reuse follows the order of spawning, not of return.
bool ObjectPool::despawn(SceneObject& target) {
    for (Item& item : items) {
        for (Instance& inst : item.instances) {
            if (inst.object != &target) continue;
            target.setActive(false);
            return true;
        }
    }
    engine().log().error("ObjectPool on '" + object().name() + "': '" + target.name() + "' is not one of its objects");
    return false;
}

// Instances marked for destruction still count here until the scene reports them gone; activeCount
// leaves them out.
int ObjectPool::instanceCount(std::string_view name) const {
    const Item* item = findItem(name);
    return item ? static_cast<int>(item->instances.size()) : 0;
}

int ObjectPool::activeCount(std::string_view name) const {
    const Item* item = findItem(name);
    if (!item) return 0;
    return static_cast<int>(std::count_if(item->instances.begin(), item->instances.end(), [](const Instance& inst) {
        return inst.object->activeSelf() && !inst.object->isDestroying();
    }));
}

void ObjectPool::onObjectDestroyed(SceneObject& dead) {
    for (Item& item : items)
        std::erase_if(item.instances, [&dead](const Instance& inst) { return inst.object == &dead; });
}

} // namespace platform
