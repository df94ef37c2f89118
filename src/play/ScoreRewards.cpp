/*
 * Applies score and coin gains to a GameManager's fields and to the engine's store, then shows
 * them as label text, floating tweened texts and particle bursts. Two totals are kept apart: coins
 * live in the store, the run score in gm.score. The run score reaches its label through
 * gm.accumulatorScore, which scoreAdder() walks up to gm.score one point at a time, while
 * forceUpdateScoreUI() makes the two equal at once. start() has to run before the first hit
 * re-parents the effect, so that the guard is already watching it.
 */
#include "play/ScoreRewards.h"

#include <string>

#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenFades.h"
#include "platform/ui/Text.h"
#include "play/GameManager.h"
#include "play/PlayTuning.h"
#include "ui/UIManager.h"

namespace game {

using platform::Color;
using platform::Vec3;

void ScoreRewards::start() {
    guard.attach(gm.object().scene());
    guard.watch(gm.myHitPS);
}

void ScoreRewards::addPointsToScore(std::int32_t amount) {
    platform::Store& store = gm.engine().store();
    store.setInt(keys::coins, stored::saturatingAdd(store.getInt(keys::coins, keys::coinsAbsent), amount));
    updateScoreUI();
}

void ScoreRewards::updateScoreUI() {
    // The boot scene's reward may arrive for a GameManager whose scene holds no HUD yet.
    if (gm.myUI && gm.myUI->scoreText)
        gm.myUI->scoreText->string = std::to_string(gm.engine().store().getInt(keys::coins, keys::coinsAbsent));
}

void ScoreRewards::scoredAPoint(std::int32_t value, Vec3 spawnLocation, Color hitColor) {
    if (gm.isGameOver) return;
    // Only the target moves here; the run score label catches up later through scoreAdder().
    gm.score = stored::saturatingAdd(gm.score, value);
    // Scaling the current value does not build up on a reused text, because doPlusOneMove() sets
    // initialTextScale on each spawn.
    if (platform::SceneObject* text = doPlusOneMove(value, spawnLocation, hitColor))
        text->transform().setLocalScale(text->transform().localScale() * tuning::scoredTextScale);
}

void ScoreRewards::forceUpdateScoreUI() {
    // With both totals equal, scoreAdder() has nothing left to count for these points.
    gm.accumulatorScore = gm.score;
    gm.myUI->myScoreText->string = std::to_string(gm.score);
}

platform::SceneObject* ScoreRewards::doPlusOneMove(std::int32_t value, Vec3 spawnLocation, Color hitColor) {
    platform::SceneObject* shown = gm.objectPool->spawn(GameManager::plusOneItem, spawnLocation);
    if (!shown) return nullptr;
    platform::Transform& tf = shown->transform();
    tf.setLocalScale(gm.initialTextScale);

    auto& tweens = gm.engine().tweens();
    platform::Text* label = shown->getComponentInChildren<platform::Text>(true);
    // A reused text drops its earlier rise and fade, back at their start state.
    if (label) {
        tweens.restart(label);
        tweens.rewind(label);
    }
    tweens.restart(&tf);
    tweens.rewind(&tf);

    // Placed after the rewind, since rewinding an old rise can put the text back where that rise
    // began; the colour follows for the same reason.
    tf.setPosition(spawnLocation);
    if (label) {
        label->color = hitColor;
        label->string = "+" + std::to_string(value);
    }
    tweens.moveY(tf, tf.position().y + tuning::floatingTextRise, tuning::floatingTextRiseSeconds);
    if (label)
        platform::fadeAlpha(tweens, *label, 0.f, tuning::floatingTextFadeSeconds)
            .setDelay(tuning::floatingTextFadeDelay);
    return shown;
}

// Runs until its owner stops it. A gap of 3 points takes three passes, waiting P/s, P/s² and P/s³
// for a start pause P and divisor s; the next pass finds the totals equal and restores P.
platform::Routine ScoreRewards::scoreAdder() {
    float pause = tuning::scoreCountPause;
    for (;;) {
        if (gm.accumulatorScore < gm.score) {
            ++gm.accumulatorScore;
            gm.myUI->myScoreText->string = std::to_string(gm.accumulatorScore);
            pause /= tuning::scoreCountSpeedUp;
            co_await platform::wait(pause);
        } else {
            pause = tuning::scoreCountPause;
            co_await platform::wait(tuning::scoreCountPause);
        }
    }
}

// Unlike scoredAPoint(), this has no game-over test and shows the new total immediately. The
// floating text goes to z = -1 whatever the depth of the hit.
void ScoreRewards::scoredHitPoints(std::int32_t value, Vec3 spawnLocation, Color hitColor) {
    gm.score = stored::saturatingAdd(gm.score, value);
    forceUpdateScoreUI();
    doPlusOneMove(value, Vec3(spawnLocation.x, spawnLocation.y, -1.f), hitColor);
}

void ScoreRewards::doBonusTopEffect(Color bonusColor) {
    UIManager& ui = *gm.myUI;
    ui.doWallHitFlash();
    ui.doTopWallHitFlash();
    ui.doPositiveMessagePopUp();
    scoredAPoint(tuning::bonusPoints, gm.spawnBonusPointPosition->position(), bonusColor);
    gm.myCelebratePS->play();
    // The completion step puts the camera back at its stored start position, so an offset left by
    // one shake is not carried into the next.
    gm.engine()
        .tweens()
        .shakePosition(gm.myCam->transform(), tuning::shakeSeconds, tuning::shakeStrength, tuning::shakeVibrato,
                       tuning::shakeRandomness, false, true)
        .onComplete(gm, [this] { gm.myCam->transform().setPosition(gm.camInitialPosition); });
    ui.doSpecialCelebration();
}

void ScoreRewards::moveAndPlayHitPS(Vec3 position, Color color, platform::Transform* other, float magnitudeVelocity) {
    // The effect stays under what it hit: when that object is destroyed the effect goes with it
    // and the guard clears myHitPS, so a later hit simply has no effect to play.
    if (gm.myHitPS) {
        gm.myHitPS->transform().setPosition(position);
        gm.myHitPS->play();
        gm.myHitPS->transform().setParent(other, true);
    }
    // The comparison is strict: a hit at exactly hitFastSpeed still gets the slow rate.
    gm.myHitPS2->settings().emissionRate =
        magnitudeVelocity > tuning::hitFastSpeed ? tuning::hitFastRate : tuning::hitSlowRate;
    gm.myHitPS2->transform().setPosition(position);
    gm.myHitPS2->play();
    gm.hitPSMatl->setColor(color);
}

} // namespace game
