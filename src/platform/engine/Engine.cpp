#include "platform/engine/Engine.h"

#include <unistd.h>

#include "platform/ui/EventSystem.h" // [ui]

namespace platform {

Engine::Engine(const EngineSettings& settings)
    : config(settings), logger(settings.echoLog), rng(settings.seed), world(std::make_unique<Scene>(*this)),
      sceneManager(std::make_unique<SceneManager>(*world, logger)) {
    display.setSize(settings.screenWidth, settings.screenHeight);
    eventSystem = std::make_unique<EventSystem>(*this); // [ui] observes the scene, so after it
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
    // [ui] Before the scene it observes; the scene tears down without hooks, so no canvas asks for it.
    eventSystem.reset();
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

    eventSystem->frame(); // [ui] phase 4: layout, then pointer presses and releases to UI elements

    world->runUpdate();
    sched.run(clock.timeAsDouble(), clock.frameCount());

    world->flushDestroyed();
    sceneManager->processPendingLoad();
}

void Engine::applicationPause(bool paused) { world->applicationPause(paused); }

} // namespace platform
