#include "platform/engine/Engine.h"

#include <unistd.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/EventSystem.h"

namespace platform {

namespace {
std::filesystem::path resolveDataFolder(const std::filesystem::path& configured) {
    if (!configured.empty()) return configured;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / ("engine-data-" + std::to_string(::getpid()));
}
} // namespace

Engine::Engine(const EngineSettings& settings)
    : config(settings), logger(settings.echoLog, settings.logSinks), rng(settings.seed),
      effectsRng(settings.seed ^ 0x9e3779b9u), physicsWorld(std::make_unique<PhysicsWorld>(logger)),
      world(std::make_unique<Scene>(*this)), sceneManager(std::make_unique<SceneManager>(*world, logger)),
      dataDir(resolveDataFolder(settings.dataFolder)), sound(clock), platformServices(logger, clock, *world, dataDir),
      eventSystem(std::make_unique<EventSystem>(*this)), tweenSystem(rng, world.get()) {
    display.setSize(settings.screenWidth, settings.screenHeight);
}

Store& Engine::store() {
    if (!saveStore) saveStore = std::make_unique<Store>(dataDir, logger);
    return *saveStore;
}

Engine::~Engine() {
    // The observers let go of the scene first; then the scene goes, before the systems its
    // components may still talk to as they are freed.
    tweenSystem.detachFromScene();
    eventSystem.reset();
    sceneManager.reset();
    world.reset();
}

void Engine::frame(float dt) {
    clock.beginFrame(dt);
    inputState.beginFrame();
    world->runPendingStarts();

    while (clock.beginFixedStep()) {
        world->runFixedUpdate();
        physicsWorld->step(clock.fixedDeltaTime());
        clock.endFixedStep();
    }

    eventSystem->frame(); // layout, then presses and releases to UI elements

    world->runUpdate();
    sched.run(clock.timeAsDouble(), clock.frameCount());
    platformServices.update();
    tweenSystem.update(clock.frameDeltaTime());

    world->flushDestroyed();
    sceneManager->processPendingLoad();
    sound.update(clock.frameDeltaTime()); // last, so this frame's plays count from here
}

void Engine::applicationPause(bool paused) { world->applicationPause(paused); }

} // namespace platform
