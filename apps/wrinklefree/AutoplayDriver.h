#pragma once
// AutoplayDriver: plays the real game scenes the way a player would, through the pointer only.
//
// Contract: call `beforeFrame()` once before every engine frame; it looks at the scene (the
// current garment's world bounds and the iron, seen through the game camera; the closet; the
// level-complete screen's play button on screen) and issues at most one pointer command in
// screen pixels for that frame. It never calls a game operation and never writes game state:
// whatever happens, happens because of presses, drags and releases. It irons each garment in
// serpentine strokes until its bar fills (lifting and pressing again when the finger would
// leave the screen), taps through the folding, and presses the play button by its place on
// screen, until `levels` levels have completed or one of them overran its time limit. While
// an advert is on screen it lifts the finger and waits, since the advert takes every press.
// Frame length and backend are the caller's: a headless run or a windowed front end both
// work, since the pointer goes through `AutoplayPointer`. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace platform {
class Engine;
class HeadlessRuntime;
class SceneObject;
} // namespace platform

namespace game {
class GameManager;
}

namespace launcher {

/// Where the driver's pointer commands go (screen pixels, origin bottom-left).
struct AutoplayPointer {
    std::function<void(platform::Vec2)> press;
    std::function<void(platform::Vec2)> moveTo;
    std::function<void()> release;

    /// Commands for a HeadlessRuntime's scripted pointer.
    static AutoplayPointer headless(platform::HeadlessRuntime& runtime);
    /// Commands fed straight to an engine's input, for a front end with its own event loop
    /// (a window whose real pointer is not used meanwhile).
    static AutoplayPointer engineInput(platform::Engine& engine);
};

/// One completed level, as the driver saw it when the level-complete screen opened.
struct AutoplayLevel {
    int level = 0;
    int garments = 0;
    int coins = 0;             ///< the stored coin balance
    int runScore = 0;          ///< the run score of the level
    double seconds = 0.0;      ///< simulated seconds the level took, load to completion
    double totalSeconds = 0.0; ///< simulated seconds since the driver began
};

class AutoplayDriver {
public:
    struct Settings {
        /// Simulated seconds a level may take, from its scene load to its completion.
        double levelTimeLimit = 600.0;
        /// Longest finger move of one frame, in pixels.
        float maxFingerStep = 7.f;
        /// Completed levels kept for completedLevels(): a run of hours keeps the newest ones only.
        std::size_t keptLevels = 1000;
    };

    /// `levels`: how many levels to complete (1 or more).
    AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels);
    AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels, Settings settings);

    /// Looks at the scene and gives the pointer this frame's command.
    void beforeFrame();

    bool finished() const { return done || !failureText.empty(); }
    bool succeeded() const { return done && failureText.empty(); }
    /// Why the run stopped early ("" while it has not).
    const std::string& failure() const { return failureText; }
    /// The completed levels in order: every one of them, or in a run longer than
    /// `Settings::keptLevels` at least that many of the newest.
    const std::vector<AutoplayLevel>& completedLevels() const { return levels; }
    /// Levels completed in all.
    int completedCount() const { return completed; }
    /// Called once per completed level, as it completes.
    std::function<void(const AutoplayLevel&)> onLevelCompleted;

    /// What the driver is doing now, for failure lines and tests.
    std::string stage() const;

    /// The GameManager of this engine's loaded game scene once it has started, else null.
    /// Found in the scene rather than taken from the static `instance` alone: an engine
    /// torn down earlier in the process (tests, benchmarks) leaves that static pointing at
    /// its freed component until the new scene starts.
    game::GameManager* gameManager();

private:
    enum class Stage { WaitForLevel, Ironing, Folding, LevelComplete, WaitForReload };

    double now() const;
    void startLevel(game::GameManager& gm);
    void iron(game::GameManager& gm);
    void fold(game::GameManager& gm);
    void pressPlay(game::GameManager& gm);
    void completeLevel(game::GameManager& gm);
    void fail(const std::string& why);

    // Finger helpers: each issues at most one command per frame.
    void fingerDown(platform::Vec2 at);
    void fingerMove(platform::Vec2 to);
    void fingerUp();

    /// The world box of the garment now on the board, when its renderer can be found.
    std::optional<platform::Bounds> garmentBounds(game::GameManager& gm) const;
    void planStrokes(const platform::Bounds& box, float brushRadius);
    platform::Vec2 screenSize() const;
    /// A place to press that starts a stroke: the lower middle of the screen.
    platform::Vec2 anchorPoint() const;
    bool insideSafeArea(platform::Vec2 p) const;
    /// The play button of the level-complete screen, when it is on screen and topmost there.
    std::optional<platform::Vec2> playButtonPoint(game::GameManager& gm) const;

    platform::Engine& engine;
    AutoplayPointer pointer;
    Settings config;
    int levelsWanted;

    Stage current = Stage::WaitForLevel;
    std::vector<AutoplayLevel> levels;
    int completed = 0;
    std::string failureText;
    bool done = false;

    int loadsSeen = -1;   // scene loads counted when the level began
    int loadsLooked = -1; // scene loads counted when sceneManager was looked up
    game::GameManager* sceneManager = nullptr;
    double levelStart = 0.0;
    double stageStart = 0.0;
    double driverStart = -1.0;
    bool fingerHeld = false;
    platform::Vec2 finger{0.f};
    bool commandIssued = false; // this frame

    // Ironing.
    int garmentIndex = -1;
    std::vector<platform::Vec3> waypoints;
    std::size_t nextWaypoint = 0;
    platform::Bounds lastBox{};
    int stableFrames = 0;
    int passes = 0;
    int upFrames = 0;
    double waypointSince = 0.0;
    float bestDistance = 1e30f;

    // Folding and the play button.
    int tapPhase = 0;
    double nextTapAt = 0.0;
};

} // namespace launcher
