#include "content/GameScenes.h"

#include <cassert>

#include "boot/loader.h"
#include "content/MainSceneBuilder.h"
#include "content/SceneKit.h"
#include "content/assets/AssetLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace content {

namespace {

void buildBootScene(platform::Scene& scene, const AssetLibrary& assets) {
    // The loader's object outlives the boot scene: it receives the advert events for the
    // whole process (the loader marks it itself).
    platform::SceneObject& boot = scene.createObject("Loader");
    boot.addComponent<game::loader>();
    // A camera for the tenth of a second before the game scene, in the first theme's colour.
    platform::SceneObject& camera = scene.createObject("BootCamera");
    camera.setTag("MainCamera");
    auto& cam = camera.addComponent<platform::Camera>();
    if (!assets.themes.empty()) cam.setClearColor(assets.themes[0].clear);
}

} // namespace

void registerGameScenes(platform::Engine& engine, std::shared_ptr<const AssetLibrary> assets) {
    assert(assets && "registerGameScenes needs the asset library");
    engine.scenes().registerScene(bootSceneName, [assets](platform::Scene& scene) { buildBootScene(scene, *assets); });
    engine.scenes().registerScene(mainSceneName,
                                  [assets](platform::Scene& scene) { MainSceneBuilder(scene, *assets).build(); });
    engine.scenes().load(bootSceneName);
}

} // namespace content
