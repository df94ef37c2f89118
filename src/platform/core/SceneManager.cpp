/*
 * Requests only record a name, the latest winning, until processPendingLoad replaces the scene's
 * contents.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

void SceneManager::registerScene(std::string name, Builder builder) { builders[std::move(name)] = std::move(builder); }

bool SceneManager::hasScene(std::string_view name) const { return builders.find(name) != builders.end(); }

void SceneManager::load(std::string_view name) {
    if (!hasScene(name)) {
        log.error("SceneManager: no scene named '" + std::string(name) + "' is registered");
        return;
    }
    pending = std::string(name);
}

void SceneManager::processPendingLoad() {
    if (pending.empty()) return;
    const std::string name = std::move(pending);
    // Emptied before the clearing, so a load requested by a dying object's hook stays pending.
    pending.clear();
    scene.clearForLoad();
    loaded = name;
    ++loadCount;
    // Awake hooks wait for this to leave scope, so they see the new name.
    Scene::Build build(scene);
    builders.find(name)->second(scene);
}

} // namespace platform
