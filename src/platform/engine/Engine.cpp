#include "platform/engine/Engine.h"

#include <unistd.h>

namespace platform {

Engine::Engine(const EngineSettings& settings)
    : config(settings), logger(settings.echoLog), rng(settings.seed), world(std::make_unique<Scene>(*this)),
      sceneManager(std::make_unique<SceneManager>(*world, logger)) {
    display.setSize(settings.screenWidth, settings.screenHeight);
    dataDir = settings.dataFolder;
    if (dataDir.empty()) {
        std::error_code ec;
        dataDir = std::filesystem::temp_directory_path(ec) / ("engine-data-" + std::to_string(::getpid()));
    }
}

Store& Engine::store() {
    if (!saveStore) saveStore = std::make_unique<Store>(dataDir, logger);
    return *saveStore;
}

Engine::~Engine() {
    // The scene goes first: its components may still talk to the other systems as they die.
    sceneManager.reset();
    world.reset();
}

void Engine::frame(float dt) {
    clock.beginFrame(dt);
    inputState.beginFrame();
    world->runPendingStarts();

    while (clock.beginFixedStep()) {
        world->runFixedUpdate();
        clock.endFixedStep();
    }

    world->runUpdate();
    sched.run(clock.timeAsDouble(), clock.frameCount());

    world->flushDestroyed();
    sceneManager->processPendingLoad();
}

void Engine::applicationPause(bool paused) { world->applicationPause(paused); }

} // namespace platform
