/*
 * Coordinates the play of one level: it prepares the scene once at start, then passes frame hooks
 * and outside calls on to helper units that all work on its public fields. Start has a fixed
 * order: the engine lookup comes first, then the stored level and its group, the theme and
 * garments, and last the iron's resting pose and the stored switches. After that, each frame runs
 * iron control before progress, while fixed steps go to iron control alone. The remaining methods
 * are thin forwards, so callers need to know only this class and not which unit does the work.
 */
#include "play/GameManager.h"

#include <cassert>

#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "play/ClothesController.h"
#include "play/LevelContainer.h"
#include "play/PointerListener.h"
#include "ui/UIManager.h"

namespace game {

// ---- Engine hooks ---------------------------------------------------------------------------

void GameManager::start() {
    platform::Engine& eng = engine();
    screenWidth = static_cast<float>(eng.screen().width());
    screenHeight = static_cast<float>(eng.screen().height());
    eng.time().setTargetFrameRate(60);
    // From this line on instance() finds this component, so it comes before level setup and
    // everything else that may look it up.
    eng.instances().publish(*this);
    assertRequiredReferences();
    scoring.start();

    platform::Store& store = eng.store();
    CurrentLevel = stored::playableLevel(store);

    // Every group is switched off before one is switched on, so a group left active in the scene
    // cannot show beside the chosen one. Empty entries are skipped here, but the chosen entry must
    // be set.
    for (LevelContainer* group : levelContainers)
        if (group) group->object().setActive(false);
    // Groups repeat in turn: with three groups, level 5 gives (5 - 1) % 3 = 1, the second group,
    // and level 7 gives 0, the first again. The level must be at least 1, because the modulo is
    // done in unsigned arithmetic, and the list must not be empty.
    currentLevelContainer = levelContainers[static_cast<std::size_t>((CurrentLevel - 1) % levelContainers.size())];
    currentLevelContainer->object().setActive(true);

    levelSetup.applyTheme(store.getInt(keys::bgColors, keys::bgColorsAbsent));
    // Recorded before play can move the camera, since the shake returns to this position.
    camInitialPosition = myCam->transform().position();

    // Needs CurrentLevel, which selects the row of the level table.
    setupClothesController();

    // Taken after the level is built and before any input: the resting, lowered pose.
    initialIronPoint = myChar->transform().position();
    initialIronRotation = myChar->transform().eulerAngles();
    // The body's pose is kept in local space because the root travels over the board; a world pose
    // would be out of date after the first move.
    ironBodyinitialLocalPoistion = ironBody->localPosition();
    ironBodyinitialLocalRotation = ironBody->localEulerAngles();

    invoke(&GameManager::disableOptimizationOBJS, 0.1f);

    // The store holds "on" switches while the services take "disabled" and "paused", hence the
    // negation. A switch that was never stored reads as switchAbsent.
    eng.services().haptics().setDisabled(!keys::switchIsOn(store.getInt(keys::haptics, keys::switchAbsent)));
    eng.audio().setPaused(!keys::switchIsOn(store.getInt(keys::sound, keys::switchAbsent)));

    updateScoreUI();
}

void GameManager::update() {
    ironControl.update();
    if (PointerListener::_pressed(engine())) progress.tickWhileIroning();
}

void GameManager::fixedUpdate() { ironControl.fixedUpdate(); }

// Saves on resume as well as on pause, since the flag is ignored. Coins added by addPointsToScore
// are not saved there, so this is a point where they get written out.
void GameManager::onApplicationPause(bool /*paused*/) { engine().store().save(); }

void GameManager::onDestroy() { engine().instances().withdraw(*this); }

// After a normal destroy this is the second withdrawal, so withdraw must accept an object that is
// no longer published.
GameManager::~GameManager() { engine().instances().withdraw(*this); }

GameManager* GameManager::instance(platform::Engine& engine) { return engine.instances().find<GameManager>(); }

// The optional doneSweep, and also myHitPS, throwCueUI and throwCueArrow, are not checked here, so
// code using them must handle null.
void GameManager::assertRequiredReferences() const {
    // Each of these is also a content check with its own line; here they only guard the code.
    assert(!levelContainers.empty() && "GameManager.levelContainers is empty");
    // The order matters: myLevel is read only once the controller is known to be set.
    assert(myClothesController && myClothesController->myLevel && "GameManager.myClothesController");
    assert(myChar && ironBody && targetIronBodyLiftLocalPosition && "GameManager: the iron");
    assert(myhitBetween && myColor && colliderContainer && steamDropFX && ironPoint && IronSquash &&
           "GameManager: the iron's painter, counter, colliders, steam, parking point or spring");
    assert(minPosition && maxPosition && minYPosition && maxYPosition && "GameManager: the board's limits");
    assert(myProgressGroup && myUI && myCam && objectPool && "GameManager: the row, the HUD, the camera or the pool");
    assert(myObstacleManager && mySpawnerContainer && "GameManager: the obstacles or the gems");
    assert(myIronBoard && myBGMeshCamera && myBGMesh && shirtClosetColor && ironMatl1 && ironMatl2 &&
           "GameManager: the board, backgrounds or iron materials");
    assert(goodBallBase && goodBallShatter && badBallBase && badBallShatter && badHitMatl &&
           "GameManager: the theme materials");
    assert(testTextPercentage && myPoofPS && myCelebratePS && myHitPS2 && hitPSMatl && spawnBonusPointPosition &&
           "GameManager: the progress label or the score effects");
    assert(firstConfetti && sparklesPS && closetOBJ && pointLightFold && taptapUI && clothesAnimationContainer &&
           ControlPoint && "GameManager: the closet and its effects");
    assert(ironMesh && deadMatl && "GameManager: the iron's mesh or its dead look");
}

// ---- Level setup ----------------------------------------------------------------------------

void GameManager::setupClothesController() { levelSetup.setupClothesController(); }

void GameManager::setupLevel(int shirt1, int shirt2, int shirt3, platform::Color clothingColor,
                             platform::Color ironColor, bool isOneShirt) {
    levelSetup.setupLevel(shirt1, shirt2, shirt3, clothingColor, ironColor, isOneShirt);
}

void GameManager::updateSelectedObject() { levelSetup.updateSelectedObject(); }

void GameManager::prepareShirtGame() { levelSetup.prepareShirtGame(); }

void GameManager::disableOptimizationOBJS() { pointLightFold->setActive(false); }

// ---- Iron control ---------------------------------------------------------------------------

void GameManager::processInput() { ironControl.processInput(); }

// With the default tuning and a 0.02 s step, a normalised motion of 0.1 becomes 0.1 x 400 x 0.02 =
// 0.8 units, which is held to maxValue, 0.5.
void GameManager::moveThePlayer(float valueX, float valueY) { ironControl.moveThePlayer(valueX, valueY); }

void GameManager::dropIron() { ironControl.dropIron(); }

void GameManager::liftIron() { ironControl.liftIron(); }

void GameManager::startTheGame() { ironControl.startTheGame(); }

// ---- Ironing progress -----------------------------------------------------------------------

platform::Routine GameManager::updateThePercentageColorValue() { return progress.pollCoverage(); }

// Coverage is polled every 1.5 s but this routine steps every 0.1 s, so about fifteen steps in a
// row see the same percentageColorValue.
platform::Routine GameManager::updateCurrentProgressBar() { return progress.stepProgress(); }

void GameManager::setLastInactive() { progress.setLastInactive(); }

void GameManager::completedReturnState() { progress.completedReturnState(); }

// ---- Score and rewards ----------------------------------------------------------------------

void GameManager::addPointsToScore(std::int32_t amount) { scoring.addPointsToScore(amount); }

void GameManager::updateScoreUI() { scoring.updateScoreUI(); }

void GameManager::scoredAPoint(std::int32_t value, platform::Vec3 spawnLocation, platform::Color _hitColor) {
    scoring.scoredAPoint(value, spawnLocation, _hitColor);
}

void GameManager::forceUpdateScoreUI() { scoring.forceUpdateScoreUI(); }

platform::SceneObject* GameManager::doPlusOneMove(std::int32_t value, platform::Vec3 spawnLocation,
                                                  platform::Color _hitColor) {
    return scoring.doPlusOneMove(value, spawnLocation, _hitColor);
}

// With the label at 12 and the run score at 20, it takes eight counts to catch up;
// forceUpdateScoreUI closes the same gap at once.
platform::Routine GameManager::scoreAdder() { return scoring.scoreAdder(); }

void GameManager::scoredHitPoints(std::int32_t value, platform::Vec3 spawnLocation, platform::Color _hitColor) {
    scoring.scoredHitPoints(value, spawnLocation, _hitColor);
}

void GameManager::doBonusTopEffect(platform::Color bonusColor) { scoring.doBonusTopEffect(bonusColor); }

void GameManager::moveAndPlayHitPS(platform::Vec3 position, platform::Color color, platform::Transform* other,
                                   float magnitudeVelocity) {
    scoring.moveAndPlayHitPS(position, color, other, magnitudeVelocity);
}

// ---- Completion and folding -----------------------------------------------------------------

void GameManager::preLevelComplete() { completion.preLevelComplete(); }

// Must come before the first folding tap: playAnimationForClothing plays a fold on that tap
// without scaling the garment in or dressing it.
void GameManager::doShowCloset() { completion.doShowCloset(); }

void GameManager::letPlayerFoldClothes() { completion.letPlayerFoldClothes(); }

// In ClothesAnimationContainer a first garment with three clips takes four taps, three folds and
// the throw; a later one takes five, as its first tap only brings it in.
void GameManager::doShirtClickSequence() { completion.doShirtClickSequence(); }

void GameManager::levelComplete() { completion.levelComplete(); }

// ---- Game over and retry --------------------------------------------------------------------

void GameManager::GameOver() { gameOver.GameOver(); }

void GameManager::continueGameOverGUI() { gameOver.continueGameOverGUI(); }

// The reloaded scene runs start again, which reads the level from the store, so the level stays
// the same only while the stored number is unchanged.
void GameManager::loadSameLevel() { gameOver.loadSameLevel(); }

void GameManager::pressedFreeCoinsBTN() { gameOver.pressedFreeCoinsBTN(); }

void GameManager::justDoCameraShake() { gameOver.justDoCameraShake(); }

// Only a position was recorded at start, so this does not bring back a rotation, and it pulls the
// camera away from any other pose it has moved to.
void GameManager::initialCamPosition() { gameOver.initialCamPosition(); }

// Has to be called before isGameOver or levelIsComplete is set, or the ground stays whole.
void GameManager::killGroundPlaneMesh() { gameOver.killGroundPlaneMesh(); }

void GameManager::hideIronMesh() { gameOver.hideIronMesh(); }

} // namespace game
