#pragma once
// Engine: one running game. Owns the scene and every engine system, and runs the frame.
//
// Contract: there is no global engine; a process (or a test) makes as many as it likes and
// components reach theirs through `Component::engine()`. `frame(dt)` runs one frame in
// this order:
//   1. input is latched for the frame
//   2. components enabled since the last frame get `start`
//   3. the due fixed steps: `fixedUpdate` (then physics and contact callbacks)
//   4. pointer presses and releases are delivered to UI elements
//   5. `update`
//   6. timed routines and delayed calls that are due
//   7. tweens
//   8. deferred destruction, then a pending scene load
// Drawing happens after `frame` returns, in the backend. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h" // render module

namespace platform {

struct EngineSettings {
    /// Seed of the engine's random generator.
    std::uint32_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
    /// Where the save store keeps its file.
    std::filesystem::path dataFolder;
    /// Echo log lines to stderr.
    bool echoLog = true;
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
    Input& input() { return inputState; }
    Scheduler& scheduler() { return sched; }
    Scene& scene() { return *world; }
    SceneManager& scenes() { return *sceneManager; }
    RenderSettings& renderSettings() { return renderSet; } // render module: fog and ambient
    const EngineSettings& settings() const { return config; }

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
    Input inputState;
    Scheduler sched;
    RenderSettings renderSet; // render module
    std::unique_ptr<Scene> world;
    std::unique_ptr<SceneManager> sceneManager;
};

} // namespace platform
