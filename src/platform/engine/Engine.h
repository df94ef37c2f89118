#pragma once
// Engine: one running game. Owns the scene and every engine system, and runs the frame.
//
// Contract: there is no global engine; a process (or a test) makes as many as it likes and
// components reach theirs through `Component::engine()`. `frame(dt)` runs one frame in
// this order:
//   1. input is latched for the frame
//   2. components enabled since the last frame get `start`
//   3. the due fixed steps: `fixedUpdate`, then one physics step and its contact callbacks
//   4. pointer presses and releases are delivered to UI elements
//   5. `update`
//   6. timed routines and delayed calls that are due, then services (callbacks, advert events)
//   7. tweens
//   8. deferred destruction, then a pending scene load
//   9. audio: playback clocks advance by the frame, the sound device gets its update
// Drawing happens after `frame` returns, in the backend. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Instances.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenManager.h"

namespace platform {

class EventSystem;  // platform/ui/EventSystem.h
class PhysicsWorld; // platform/physics/PhysicsWorld.h

struct EngineSettings {
    /// Seed of the engine's random generator.
    std::uint32_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
    /// Where the save store and the analytics log live. Empty: a private folder under the
    /// system temp directory (tests and tools that must not touch a player's save).
    std::filesystem::path dataFolder;
    /// Echo log lines to stderr.
    bool echoLog = true;
    /// Sinks that get every line from the first one on (not owned; they must outlive the engine).
    std::vector<LogSink*> logSinks;
};

class Engine {
public:
    explicit Engine(const EngineSettings& settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return logger; }
    Time& time() { return clock; }
    Screen& screen() { return display; }
    Random& random() { return rng; }
    /// Draws for looks only (particles): seeded from the same seed, but apart from `random()`, so
    /// an effect added, or a window's frame rate changing how many particles a burst emits,
    /// never changes what the game draws next.
    Random& effectsRandom() { return effectsRng; }
    Input& input() { return inputState; }
    Scheduler& scheduler() { return sched; }
    Scene& scene() { return *world; }
    SceneManager& scenes() { return *sceneManager; }
    /// The persistent key-value store, opened on first use in `dataFolder()`.
    Store& store();
    const std::filesystem::path& dataFolder() const { return dataDir; }
    TweenManager& tweens() { return tweenSystem; }
    AudioSystem& audio() { return sound; }
    Services& services() { return platformServices; }
    /// UI layout and pointer delivery to UI elements (include platform/ui/EventSystem.h).
    EventSystem& events() { return *eventSystem; }
    /// The rigid-body world, stepped after fixedUpdate in each fixed step.
    PhysicsWorld& physics() { return *physicsWorld; }
    /// Fog and ambient light of the loaded scene; content sets them, backends read them.
    RenderSettings& renderSettings() { return renderSet; }
    const EngineSettings& settings() const { return config; }
    /// Engine-scoped lookups in place of statics (a game's `instance`, a program-wide flag).
    Instances& instances() { return lookups; }

    /// Runs one frame of `dt` seconds (see the order above).
    void frame(float dt);
    /// The application was paused (focus lost, minimised, closing) or resumed.
    void applicationPause(bool paused);

private:
    EngineSettings config;
    Log logger;
    Time clock;
    Screen display;
    Random rng;
    Random effectsRng;
    Input inputState;
    Scheduler sched;
    RenderSettings renderSet;
    Instances lookups;
    // Before the scene: colliders and bodies let go of it as the scene's objects are freed.
    std::unique_ptr<PhysicsWorld> physicsWorld;
    std::unique_ptr<Scene> world;
    std::unique_ptr<SceneManager> sceneManager;
    std::filesystem::path dataDir;
    std::unique_ptr<Store> saveStore;
    // Everything below refers to the scene, so it is made after it.
    AudioSystem sound;
    Services platformServices;
    std::unique_ptr<EventSystem> eventSystem;
    TweenManager tweenSystem;
};

} // namespace platform
