/*
 * Ends a failed run and restarts its level through a chain of delayed calls. GameOver latches
 * isGameOver and schedules continueGameOverGUI, which shows the screen and schedules
 * loadSameLevel. The delayed calls name GameManager methods, so the manager is the target of each
 * timer. The other methods are separate effects on the manager's camera, ground and iron, and the
 * ground effect depends on the same latch.
 */
#include "play/GameOverSequence.h"

#include "board/PlayerCharacter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ProgressBar.h"
#include "play/GameManager.h"
#include "play/PlayTuning.h"
#include "ui/UIManager.h"

namespace game {

using platform::HapticKind;

void GameOverSequence::GameOver() {
    // The flag is set right below, so a second deadly contact in the same run neither schedules
    // another reload nor counts again toward the advert.
    if (gm.isGameOver || gm.levelIsComplete || gm.isGameWon) return;
    gm.isGameOver = true;
    gm.myChar->stopAllAnimations();
    platform::Engine& eng = gm.engine();
    eng.services().haptics().request(HapticKind::Failure);
    gm.ironMesh->setSharedMaterial(gm.deadMatl);
    gm.invoke(&GameManager::continueGameOverGUI, tuning::gameOverScreenDelay);
    gm.myUI->myStarCircularGague->object().setActive(false);
    eng.store().save();
    ++gm.GameOverAdCounter;
    // The count is raised before this test: with a threshold of 3, the third game over shows the
    // advert and starts again from 0.
    if (gm.GameOverAdCounter >= tuning::gameOversPerAdvert) {
        gm.GameOverAdCounter = 0;
        eng.services().adverts().showInterstitial();
    }
}

void GameOverSequence::continueGameOverGUI() {
    gm.myUI->gameOverUI->setActive(true);
    // The reload and the screen cover take the same delay; change them together to keep them in
    // step.
    gm.invoke(&GameManager::loadSameLevel, tuning::gameOverReloadDelay);
    gm.myUI->coverScreenBy(tuning::gameOverReloadDelay);
}

void GameOverSequence::loadSameLevel() {
    platform::SceneManager& scenes = gm.engine().scenes();
    scenes.load(scenes.loadedSceneName());
}

void GameOverSequence::pressedFreeCoinsBTN() {
    platform::Adverts& adverts = gm.engine().services().adverts();
    // An advert that is not ready is only requested here, so it takes a later press to show it.
    if (adverts.isRewardedReady())
        adverts.showRewarded();
    else
        adverts.loadRewarded();
}

void GameOverSequence::justDoCameraShake() {
    gm.engine()
        .tweens()
        .shakePosition(gm.myCam->transform(), tuning::shakeSeconds, tuning::shakeStrength, tuning::shakeVibrato,
                       tuning::shakeRandomness, false, true)
        .onComplete(gm, [this] { gm.initialCamPosition(); });
}

// Sets the stored position instead of undoing an offset, so overlapping shakes cannot add up to a
// lasting drift.
void GameOverSequence::initialCamPosition() { gm.myCam->transform().setPosition(gm.camInitialPosition); }

void GameOverSequence::killGroundPlaneMesh() {
    // Once GameOver has run this does nothing, so ground that should break with the deadly contact
    // has to be exploded first.
    if (gm.isGameOver || gm.levelIsComplete) return;
    for (platform::MeshExploder* exploder : gm.groundMeshExploders) {
        if (!exploder) continue;
        if (platform::MeshRenderer* renderer = exploder->object().getComponent<platform::MeshRenderer>()) {
            renderer->setSharedMaterial(gm.deadMatlFloor);
            renderer->setEnabled(false);
        }
        // What broke holds nothing up any more: its pieces (and what lay on it) fall through.
        for (platform::Collider* c : exploder->object().getComponents<platform::Collider>()) c->setEnabled(false);
        exploder->explode();
    }
}

void GameOverSequence::hideIronMesh() { gm.ironMesh->object().setActive(false); }

} // namespace game
