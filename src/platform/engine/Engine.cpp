#include "platform/engine/Engine.h"

#include <unistd.h>

#include "platform/ui/EventSystem.h" // [ui]

namespace platform {

namespace {
std::filesystem::path resolveDataFolder(const std::filesystem::path& configured) {
    if (!configured.empty()) return configured;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / ("engine-data-" + std::to_string(::getpid()));
}
} // namespace

Engine::Engine(const EngineSettings& settings)
    : config(settings), logger(settings.echoLog), rng(settings.seed), world(std::make_unique<Scene>(*this)),
      sceneManager(std::make_unique<SceneManager>(*world, logger)), dataDir(resolveDataFolder(settings.dataFolder)),
      sound(clock), platformServices(logger, clock, *world, dataDir) {
    display.setSize(settings.screenWidth, settings.screenHeight);
    eventSystem = std::make_unique<EventSystem>(*this); // observes the scene, so after it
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
    platformServices.update(); // services module: phase 6, after routines

    world->flushDestroyed();
    sceneManager->processPendingLoad();
    sound.update(clock.frameDeltaTime()); // audio module: last, so this frame's plays count from here
}

void Engine::applicationPause(bool paused) { world->applicationPause(paused); }

} // namespace platform
