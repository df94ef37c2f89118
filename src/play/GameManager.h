#pragma once
// GameManager: the central component of the game scene. One instance owns the play of one level,
// from scene start until the scene is loaded again.
//
// It is a coordinator: its public fields are what the scene builder fills and the other components
// read, its operations are the names they call, and each behaviour lives in a unit of its own that
// works on these fields: LevelSetup (the level from its number: LevelPlan), IronControl,
// IroningProgress, ScoreRewards and LevelCompletion. The numbers they play by are in PlayTuning.h.
//
// Contract:
// - Fields are public and filled by the scene builder before the build ends; fields the code sets
//   itself carry their creation values here. References are non-owning and valid for the scene;
//   the ones play cannot do without are asserted at start (the content checks name them too).
// - `instance(engine)` finds this component from its start until it is destroyed.
// - Everything runs on the main thread: hooks, timed routines, delayed calls, tween callbacks.
//   A tween callback that calls back into the GameManager from another object's tween is dropped
//   if the GameManager goes first.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "play/GameOverSequence.h"
#include "play/IronControl.h"
#include "play/IroningProgress.h"
#include "play/LevelCompletion.h"
#include "play/LevelSetup.h"
#include "play/ScoreRewards.h"

namespace platform {
class Camera;
class Engine;
class ColorCounter;
class Material;
class MeshExploder;
class MeshRenderer;
class ObjectPool;
class ParticleSystem;
class SceneObject;
class SquashStretch;
class Text;
class Texture;
class TexturePainter;
class Transform;
} // namespace platform

namespace game {

class Clothes;
class ClothesAnimationContainer;
class ClothesController;
class GemSpawnerContainer;
class LevelContainer;
class ObstacleManager;
class PlayerCharacter;
class SmoothingSweep;
class ProgressGroupManager;
class UIManager;

class GameManager : public platform::Component {
public:
    // ---- Level and garments -----------------------------------------------------------------
    /// The stored level number, read at start (1 or more).
    std::int32_t CurrentLevel = 1;
    /// The level groups; entry (CurrentLevel - 1) mod length is used.
    std::vector<LevelContainer*> levelContainers;
    /// The group in use (set at start).
    LevelContainer* currentLevelContainer = nullptr;
    /// The garment catalogue.
    ClothesController* myClothesController = nullptr;
    /// This level's garments in ironing order; one-garment levels fill slot 0 only.
    std::vector<Clothes*> currentLevelClothes = std::vector<Clothes*>(3, nullptr);
    bool isOneShirtMode = false;
    /// The garment being ironed (0, 1, 2).
    std::int32_t currentClothingIndex = 0;
    /// The garment being folded.
    std::int32_t currentClothingClickIndex = 0;
    std::vector<platform::Color> clothesColor;
    std::vector<platform::Color> ironColors;
    std::vector<platform::Color> ironBoardColors;
    std::vector<std::shared_ptr<platform::Material>> BGMatls;
    /// Board textures for levels divisible by 4.
    std::vector<std::shared_ptr<platform::Texture>> IroningBoardSpecialTextures;
    platform::MeshRenderer* myBGMeshCamera = nullptr;
    platform::MeshRenderer* myIronBoard = nullptr;
    /// Material of the garment shown in the closet.
    std::shared_ptr<platform::Material> shirtClosetColor;
    /// The iron's squash spring; its maximum is set at level setup and after each garment.
    platform::SquashStretch* IronSquash = nullptr;
    ObstacleManager* myObstacleManager = nullptr;
    GemSpawnerContainer* mySpawnerContainer = nullptr;
    ProgressGroupManager* myProgressGroup = nullptr;
    UIManager* myUI = nullptr;

    // ---- Colour theme (index = stored "bgColors") -------------------------------------------
    std::vector<platform::Color> myBGColors;
    /// Its length is the number of themes.
    std::vector<platform::Color> goodBallColors;
    std::vector<platform::Color> badBallColors;
    std::vector<platform::Color> myBadHitColors;
    std::shared_ptr<platform::Material> goodBallBase;
    std::shared_ptr<platform::Material> goodBallShatter;
    std::shared_ptr<platform::Material> badBallBase;
    std::shared_ptr<platform::Material> badBallShatter;
    std::shared_ptr<platform::Material> badHitMatl;
    platform::MeshRenderer* myBGMesh = nullptr;
    platform::Camera* myCam = nullptr;
    /// The camera's world position at start.
    platform::Vec3 camInitialPosition{0.f};

    // ---- The iron ---------------------------------------------------------------------------
    /// The iron's root: moved and turned over the board.
    PlayerCharacter* myChar = nullptr;
    /// The iron's body, lowered onto and lifted off the cloth.
    platform::Transform* ironBody = nullptr;
    /// Marker whose local pose is the body's lifted pose.
    platform::Transform* targetIronBodyLiftLocalPosition = nullptr;
    /// The iron root's world pose at start (Euler degrees for the rotation).
    platform::Vec3 initialIronPoint{0.f};
    platform::Vec3 initialIronRotation{0.f};
    /// The body's local pose at start: the lowered pose (Euler degrees for the rotation).
    platform::Vec3 ironBodyinitialLocalPoistion{0.f};
    platform::Vec3 ironBodyinitialLocalRotation{0.f};
    platform::MeshRenderer* myIronMeshRend = nullptr;
    std::shared_ptr<platform::Material> ironMatl1;
    std::shared_ptr<platform::Material> ironMatl2;
    /// The iron models, one per item of store tab 0.
    std::vector<platform::SceneObject*> customizationContainer;
    platform::Color currentIronColor = platform::Color::white();
    /// Paints along the iron's path while enabled.
    platform::TexturePainter* myhitBetween = nullptr;
    /// Reports the painted share of the garment being ironed.
    platform::ColorCounter* myColor = nullptr;
    /// The iron's contact colliders, active only while the iron is down.
    platform::SceneObject* colliderContainer = nullptr;
    platform::ParticleSystem* steamDropFX = nullptr;
    /// Smooths a finished garment's last creases (optional: without it they stay).
    SmoothingSweep* doneSweep = nullptr;
    /// Where the iron waits while the next garment slides in.
    platform::Transform* ironPoint = nullptr;
    platform::MeshRenderer* ironMesh = nullptr;

    // ---- Input ------------------------------------------------------------------------------
    float screenWidth = 0.f;
    float screenHeight = 0.f;
    /// The last normalised pointer position; NaN while no drag is tracked.
    float lastTouchX = std::numeric_limits<float>::quiet_NaN();
    float lastTouchY = std::numeric_limits<float>::quiet_NaN();
    float deltaTouchX = 0.f;
    float deltaTouchY = 0.f;
    /// World motion of a step = normalised motion x easeValue x step length. The defaults of the
    /// three suit a board about ten units across; the scene sets its own.
    float easeValue = 400.f;
    /// Bounds of one step's world motion on each axis.
    float maxValue = 0.5f;
    float minValue = -0.5f;
    /// The board's limits: world x (minPosition, maxPosition) and world z (minYPosition, maxYPosition).
    platform::Transform* minPosition = nullptr;
    platform::Transform* maxPosition = nullptr;
    platform::Transform* minYPosition = nullptr;
    platform::Transform* maxYPosition = nullptr;

    // ---- Progress ---------------------------------------------------------------------------
    /// Covered share of the current garment in percent, as last polled.
    float percentageColorValue = 0.f;
    float currentBarProgress = 0.f;
    float deltaProgessBar = 0.f;
    float deltaHapticBar = 0.f;
    float deltaGemBar = 0.f;
    platform::Color plusOneColor = platform::Color::white();
    platform::Text* testTextPercentage = nullptr;
    platform::ParticleSystem* myPoofPS = nullptr;

    // ---- Score ------------------------------------------------------------------------------
    std::int32_t score = 0;
    std::int32_t accumulatorScore = 0;
    /// Local scale given to each floating text before use.
    platform::Vec3 initialTextScale{1.f};
    platform::ParticleSystem* myCelebratePS = nullptr;
    platform::ParticleSystem* myHitPS = nullptr;
    platform::ParticleSystem* myHitPS2 = nullptr;
    std::shared_ptr<platform::Material> hitPSMatl;
    platform::Transform* spawnBonusPointPosition = nullptr;
    /// The object pool holding the floating texts (item "PlusOneOBJ").
    platform::ObjectPool* objectPool = nullptr;

    // ---- Completion -------------------------------------------------------------------------
    platform::ParticleSystem* firstConfetti = nullptr;
    platform::ParticleSystem* sparklesPS = nullptr;
    platform::SceneObject* closetOBJ = nullptr;
    platform::SceneObject* pointLightFold = nullptr;
    platform::SceneObject* taptapUI = nullptr;
    /// Under `taptapUI`: shown instead of its "TAP TO FOLD!" while the next tap puts the garment
    /// away, its arrow (`throwCueArrow`, drawn pointing up) turned toward the garment's shelf.
    platform::SceneObject* throwCueUI = nullptr;
    platform::Transform* throwCueArrow = nullptr;
    ClothesAnimationContainer* clothesAnimationContainer = nullptr;
    platform::Transform* ControlPoint = nullptr;

    // ---- Game over ----------------------------------------------------------------------------
    std::shared_ptr<platform::Material> deadMatl;
    std::shared_ptr<platform::Material> deadMatlFloor;
    std::vector<platform::MeshExploder*> groundMeshExploders;
    std::int32_t GameOverAdCounter = 2;

    // ---- Run state --------------------------------------------------------------------------
    bool isGameStarted = false;
    bool isGameOver = false;
    bool isGameWon = false;
    bool levelIsComplete = false;
    bool pendingTransition = false;
    bool isDoingPreLevelComplete = false;
    bool isClosetShown = false;
    bool finishedShirtSequence = false;
    bool alreadyPlayingSparkles = false;

    /// Name of the floating-text pool item.
    static constexpr const char* plusOneItem = "PlusOneOBJ";

    // ---- Engine hooks -----------------------------------------------------------------------
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;
    /// An engine torn down runs no hooks, so the destructor withdraws from the lookup too.
    ~GameManager() override;

    /// The GameManager of `engine`'s loaded game scene, from its start until it is destroyed (null
    /// otherwise). Scoped to the engine: two engines in one process never see each other's.
    static GameManager* instance(platform::Engine& engine);

    // Each group below is one behaviour, kept in its own unit (see the members at the end); the
    // operations here are the names the scene, the buttons and the other components call.

    // ---- Level setup (LevelSetup) -----------------------------------------------------------
    /// Picks this level's garments, colours and obstacle from the level table, then builds it.
    void setupClothesController();
    /// Builds the level: garments (catalogue positions, ironing order), colours, board look, gems.
    /// With `isOneShirt` only `shirt1` is used.
    void setupLevel(int shirt1, int shirt2, int shirt3, platform::Color clothingColor, platform::Color ironColor,
                    bool isOneShirt);
    /// Shows the iron model chosen in store tab 0 and tints the iron. Also called by the store.
    void updateSelectedObject();
    /// Shows the current garment, scaling it in.
    void prepareShirtGame();
    /// Switches the closet's fold light off (run once, 0.1 s after start).
    void disableOptimizationOBJS();

    // ---- Iron control (IronControl) ---------------------------------------------------------
    /// Reads the pointer and moves, turns or lifts the iron, or starts play (fixed steps).
    void processInput();
    /// Moves the iron root by a world offset on x and z, each clamped per step and to the board.
    void moveThePlayer(float valueX, float valueY);
    /// Lowers the iron body and starts painting (not during a transition).
    void dropIron();
    /// Lifts the iron body and stops painting (not during a transition).
    void liftIron();
    /// Begins play: called once, on the first fixed step with the finger down.
    void startTheGame();

    // ---- Ironing progress (IroningProgress) -------------------------------------------------
    /// Timed routine: polls the painted coverage every 1.5 s.
    platform::Routine updateThePercentageColorValue();
    /// Timed routine: turns coverage into bar, rewards and garment changes every 0.1 s.
    platform::Routine updateCurrentProgressBar();
    /// Sends the iron back to its start pose at the end of a garment change.
    void setLastInactive();
    /// Ends a garment change: the iron is down and painting again.
    void completedReturnState();

    // ---- Score and rewards (ScoreRewards) ---------------------------------------------------
    /// Adds `amount` to the stored coins (not saved) and refreshes the coin label.
    void addPointsToScore(std::int32_t amount);
    /// The coin label shows the stored coins.
    void updateScoreUI();
    /// Adds to the run score and shows an enlarged floating text; ignored after game over.
    void scoredAPoint(std::int32_t value, platform::Vec3 spawnLocation, platform::Color _hitColor);
    /// The score label jumps to the run score.
    void forceUpdateScoreUI();
    /// Shows a floating "+value" text at `spawnLocation` and returns its object (null without a pool).
    platform::SceneObject* doPlusOneMove(std::int32_t value, platform::Vec3 spawnLocation, platform::Color _hitColor);
    /// Timed routine: counts the score label up to the run score, one point at a time.
    platform::Routine scoreAdder();
    /// Extra effect: points with an immediate label update and a plain floating text.
    void scoredHitPoints(std::int32_t value, platform::Vec3 spawnLocation, platform::Color _hitColor);
    /// Extra effect: flashes, praise, 20 points, celebration and a camera shake.
    void doBonusTopEffect(platform::Color bonusColor);
    /// Extra effect: the hit particles at `position`, parented to `other`. When `other` is
    /// destroyed the effect goes with it and `myHitPS` reads null from then on.
    void moveAndPlayHitPS(platform::Vec3 position, platform::Color color, platform::Transform* other,
                          float magnitudeVelocity);

    // ---- Completion and folding (LevelCompletion) -------------------------------------------
    /// Begins the completion sequence after the last garment is done.
    void preLevelComplete();
    /// Shows the closet and the first garment to fold (when the camera move ends).
    void doShowCloset();
    /// Opens the closet for folding taps (when the closet has scaled in).
    void letPlayerFoldClothes();
    /// One folding tap.
    void doShirtClickSequence();
    /// The level-complete bookkeeping; runs once.
    void levelComplete();

    // ---- Game over and retry (GameOverSequence) ---------------------------------------------
    /// Ends the run on a deadly contact; ignored once the run is over, the level complete or won.
    void GameOver();
    /// Shows the game-over screen (1.5 s after GameOver).
    void continueGameOverGUI();
    /// Loads the game scene again at the same level (2.5 s after the screen).
    void loadSameLevel();
    /// The free-coins button: shows a rewarded advert when one is ready, else asks for one.
    void pressedFreeCoinsBTN();
    /// Shakes the camera for a second, then puts it back at camInitialPosition.
    void justDoCameraShake();
    /// The camera back at camInitialPosition.
    void initialCamPosition();
    /// Breaks the ground meshes apart (not once the run is over or the level complete).
    void killGroundPlaneMesh();
    /// Hides the iron's visible mesh.
    void hideIronMesh();

private:
    friend class IroningProgress;

    /// Debug builds stop here when the scene lacks a reference play cannot do without (the
    /// content checks report the same ones, with a line each, where the scene is built).
    void assertRequiredReferences() const;

    LevelSetup levelSetup{*this};
    IronControl ironControl{*this};
    IroningProgress progress{*this};
    ScoreRewards scoring{*this};
    LevelCompletion completion{*this};
    GameOverSequence gameOver{*this};
};

} // namespace game
