#include "platform/engine/Engine.h"

namespace platform {

Engine::Engine(const EngineSettings& settings)
    : config(settings), logger(settings.echoLog), rng(settings.seed), world(std::make_unique<Scene>(*this)),
      sceneManager(std::make_unique<SceneManager>(*world, logger)), sound(clock),
      platformServices(logger, clock, *world, settings.dataFolder) {
    display.setSize(settings.screenWidth, settings.screenHeight);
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
    platformServices.update(); // services module: phase 6, after routines

    world->flushDestroyed();
    sceneManager->processPendingLoad();
    sound.update(clock.frameDeltaTime()); // audio module: last, so this frame's plays count from here
}

void Engine::applicationPause(bool paused) { world->applicationPause(paused); }

} // namespace platform
