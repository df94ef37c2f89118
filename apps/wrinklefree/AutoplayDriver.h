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
//
// It plays carefully: it watches the deadly obstacles (their pose over the last frame gives
// where they will be a moment later), steers the iron around them and lifts the finger (the
// iron's contacts are live only while it is down) to let one pass, pressing again only where
// nothing is coming. It visits the gems showing within the board's limits. A game over is
// reported once (`onGameOver`) and the reloaded level is played again from its start; a level
// counts only when it completes. `Settings::reckless` drives the iron into the obstacle on
// the first attempt at every level that has one, to run the game-over path on purpose.
// With `shop` it also spends coins, the way a player would at a level's title: whenever the
// balance covers the price of the tab whose turn it is (tabs take turns, sold-out ones drop
// out), it presses the store button, switches to that tab, presses its buy button, taps the
// item it bought, and closes the store, all by pressing what is on screen. With `visitSettings`
// it opens the settings pop-up at the first title and closes it again, switching nothing.
// Frame length and backend are the caller's: a headless run or a windowed front end both
// work, since the pointer goes through `AutoplayPointer`. Main thread only.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace platform {
class Engine;
class Graphic;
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
        /// The first attempt at a level with an obstacle runs into it.
        bool reckless = false;
        /// Spend coins in the store at a level's title whenever they cover a price.
        bool shop = false;
        /// Open and close the settings pop-up once, at the first title.
        bool visitSettings = false;
        /// Completed levels kept for completedLevels(): a run of hours keeps the newest ones only.
        std::size_t keptLevels = 1000;
    };

    /// What the shopping has done so far, in coins.
    struct StoreAccount {
        int startBalance = 0; ///< the balance when the driver began
        int earned = 0;       ///< every rise of the balance seen
        int spent = 0;        ///< every fall of the balance seen (purchases)
        int purchases[3] = {0, 0, 0};
    };

    /// `levels`: how many levels to complete (1 or more).
    AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels);
    AutoplayDriver(platform::Engine& engine, AutoplayPointer pointer, int levels, Settings settings);

    /// Looks at the scene and gives the pointer this frame's command.
    void beforeFrame();

    bool finished() const { return done || !failureText.empty(); }
    const Settings& settings() const { return config; }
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
    /// Called once per game over, with the level it happened on.
    std::function<void(int level)> onGameOver;
    /// The level of every game over so far, in order.
    const std::vector<int>& gameOvers() const { return gameOverLevels; }
    /// Called after each purchase: the tab, the item bought and the balance left.
    std::function<void(int tab, int item, int balance)> onPurchase;
    const StoreAccount& account() const { return ledger; }

    /// What the driver is doing now, for failure lines and tests.
    std::string stage() const;

    /// The GameManager of this engine's loaded game scene once it has started, else null.
    /// Found in the scene rather than taken from the static `instance` alone: an engine
    /// torn down earlier in the process (tests, benchmarks) leaves that static pointing at
    /// its freed component until the new scene starts.
    game::GameManager* gameManager();

private:
    enum class Stage { WaitForLevel, Ironing, Folding, LevelComplete, WaitForReload, GameOver, Shopping, Settings };

    /// A deadly part as seen this frame and the frame before.
    struct Hazard {
        const platform::SceneObject* object = nullptr;
        platform::Vec3 position{0.f};
        platform::Quat rotation{1.f, 0.f, 0.f, 0.f};
        platform::Vec3 scale{1.f};
        platform::Vec3 velocity{0.f};
        /// Turn per second: axis times radians.
        platform::Vec3 spin{0.f};
        platform::Bounds local{};
        /// An obstacle that never moves once placed.
        bool still = false;
        /// Its outline on the board now and every look-ahead step after (one for a still one).
        std::vector<std::array<platform::Vec2, 4>> ahead;
    };

    double now() const;
    void startLevel(game::GameManager& gm);
    void iron(game::GameManager& gm);
    void fold(game::GameManager& gm);
    void pressPlay(game::GameManager& gm);
    void completeLevel(game::GameManager& gm);
    /// At a level's title: the tab to buy in now, if the balance covers its price.
    std::optional<int> tabToBuy() const;
    void shop(game::GameManager& gm);
    void visitSettingsPanel(game::GameManager& gm);
    /// Tracks the coin balance: rises are earnings, falls are spending.
    void watchCoins();
    /// Taps the graphic where it is on screen when it is what a press there would reach; false
    /// while it is not (hidden, covered, or still sliding in).
    bool tapOn(const platform::Graphic* face);
    void beginStep(int step);
    void fail(const std::string& why);

    // Watching the obstacles.
    void watchHazards(game::GameManager& gm);
    /// Whether a deadly part comes within the iron's reach of `at` (board plane) at any time
    /// from now up to `horizon` seconds ahead.
    bool danger(platform::Vec3 at, float horizon, float room, bool withStill = true) const;
    bool danger(platform::Vec3 at, float horizon) const { return danger(at, horizon, safety()); }
    /// The same for what moves only: lifting lets a moving part pass, never a still one.
    bool threat(platform::Vec3 at, float horizon, float room) const { return danger(at, horizon, room, false); }
    static float safety();
    /// The sole's reach about the iron's origin.
    void measureIron(game::GameManager& gm);
    /// How far the sole at `at` stands from the nearest deadly part now (negative: inside it).
    float clearance(platform::Vec3 at) const;
    /// The visible gem to pick up next, if any.
    std::optional<platform::Vec3> gemTarget(game::GameManager& gm, platform::Vec3 brush);
    /// The obstacle part to run into (reckless first attempts), if the level has one.
    std::optional<platform::Vec3> obstacleTarget(game::GameManager& gm) const;
    /// Lifts a lowered iron that something is coming at (before strokes are planned).
    void guardIron(game::GameManager& gm);
    /// A nearby place out of the way of what is coming, if there is one.
    std::optional<platform::Vec3> escape(platform::Vec3 brush) const;
    /// Steers the held finger so the iron heads for `target`; with `careful`, around danger.
    void steer(game::GameManager& gm, platform::Vec3 brush, platform::Vec3 target, bool careful);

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
    double waypointBegun = 0.0;
    float bestDistance = 1e30f;

    // Folding and the play button.
    int tapPhase = 0;
    double nextTapAt = 0.0;

    // Obstacles, gems and game overs.
    std::vector<Hazard> hazards;
    double hazardsSeenAt = -1.0;
    double liftedAt = 0.0;
    platform::Vec3 soleCentre{0.f}; // the sole's middle from the iron's origin (board plane)
    float soleRadius = 0.9f;        // and the circle it sweeps as the iron turns
    std::vector<int> gameOverLevels;
    std::vector<int> attempted; // levels started at least once
    bool recklessAttempt = false;
    const platform::SceneObject* gemChased = nullptr;
    double gemChasedSince = 0.0;
    std::vector<const platform::SceneObject*> gemsGivenUp;
    // Shopping and the settings visit.
    StoreAccount ledger;
    int lastCoins = 0;
    bool coinsSeen = false;
    int shopTurn = 0;
    int shopTab = -1;
    int shopStep = 0;
    double stepStart = 0.0;
    int coinsBeforeBuy = 0;
    bool settingsVisited = false;
};

} // namespace launcher
