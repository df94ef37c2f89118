/*
 * Turns painted coverage into progress for one garment at a time and carries play on to the next
 * garment or the level's end. pollCoverage writes percentageColorValue; step reads it, hands out
 * rewards and moves the bar, and past garmentDoneBar calls finishGarment. A garment change then
 * runs on tween callbacks: the slide's end leads to setLastInactive, which sends the iron back,
 * and completedReturnState returns control to the player. The polling and stepping loops do not
 * pause during a change, so percentageColorValue is cleared at both ends of it.
 */
#include "play/IroningProgress.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "audio/SoundManager.h"
#include "board/GemSpawnerContainer.h"
#include "board/PlayerCharacter.h"
#include "platform/engine/Engine.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SquashStretch.h"
#include "platform/ui/Text.h"
#include "play/Clothes.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "play/LevelPlan.h"
#include "play/PlayTuning.h"
#include "play/SmoothingSweep.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::Ease;
using platform::HapticKind;
using platform::Vec3;

namespace {

/// The shortest decimal text that reads back as the same float ("32.5", "63.05", "0").
std::string shortestDecimal(float value) {
    std::array<char, 32> text{};
    // to_chars writes no terminator, so the string is cut at the returned end; 32 characters are
    // enough for the shortest form of any float.
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return "0";
    return std::string(text.data(), end);
}

} // namespace

platform::Routine IroningProgress::pollCoverage() {
    for (;;) {
        // Scaled to percent, the unit in which step compares it with currentBarProgress and
        // divides it by percentageForCompletion.
        gm.percentageColorValue = gm.myColor->coveredRatio() * 100.f;
        co_await platform::wait(tuning::coveragePollSeconds);
    }
}

platform::Routine IroningProgress::stepProgress() {
    for (;;) {
        step();
        co_await platform::wait(tuning::progressStepSeconds);
    }
}

void IroningProgress::tickWhileIroning() {
    if (!gm.isGameStarted || gm.levelIsComplete || gm.isDoingPreLevelComplete || gm.pendingTransition) return;
    const float bar = gm.myProgressGroup->getProgressBarValue(gm.currentClothingIndex);
    // deltaHapticBar holds the bar value at the last tick, not a difference, so a tick comes once
    // the bar has risen more than hapticTickBar above that mark.
    if (bar - gm.deltaHapticBar > tuning::hapticTickBar) {
        gm.deltaHapticBar = bar;
        gm.engine().services().haptics().request(HapticKind::LightImpact);
    }
}

void IroningProgress::step() {
    const float v = gm.percentageColorValue;
    gm.testTextPercentage->string = shortestDecimal(v) + "%";
    // Equal or lower coverage stops here, so a smaller reading cannot pull the bar back, and
    // rewards are considered only when coverage grows.
    if (!gm.isGameStarted || gm.levelIsComplete || gm.isDoingPreLevelComplete || v <= gm.currentBarProgress) return;

    ProgressGroupManager& row = *gm.myProgressGroup;
    // The rewards read the bar before this step moves it: they answer the previous rise.
    const float bar = row.getProgressBarValue(gm.currentClothingIndex);
    if (isGemLevel(gm.CurrentLevel) && bar - gm.deltaGemBar > tuning::gemStepBar) {
        // The mark moves even when the bar is too far along to reveal a gem.
        gm.deltaGemBar = bar;
        if (bar < tuning::gemRevealBelowBar) {
            gm.mySpawnerContainer->revealRandomGemObject(drawGemCount(gm.CurrentLevel, gm.engine().random()));
            if (SoundManager* sound = SoundManager::instance(gm.engine())) sound->gemCounter = tuning::gemPitchStart;
        }
    }
    if (bar - gm.deltaProgessBar > tuning::pointStepBar) {
        gm.deltaProgessBar = bar;
        // Near completion the point is left out, but the haptic below still fires.
        if (bar < tuning::garmentDoneBar)
            gm.scoredAPoint(gm.CurrentLevel, gm.myChar->transform().position() + Vec3(0.f, 2.f, 0.f), gm.plusOneColor);
        gm.engine().services().haptics().request(HapticKind::MediumImpact);
    }

    gm.currentBarProgress = v;
    // An index outside the slots gives null, and the default completion percentage is used then.
    const Clothes* ironing = gm.currentClothingIndex >= 0 && gm.currentClothingIndex < tuning::garmentSlots
                                 ? gm.currentLevelClothes[static_cast<std::size_t>(gm.currentClothingIndex)]
                                 : nullptr;
    const float full = ironing ? ironing->percentageForCompletion : tuning::defaultPercentageForCompletion;
    // percentageForCompletion is the coverage that counts as a full bar: at 65, a coverage of 32.5
    // sets the bar to 0.5, and 65 or more sets it to 1.
    row.setProgressBarValue(gm.currentClothingIndex, std::clamp(v / full, 0.f, 1.f));
    if (row.getProgressBarValue(gm.currentClothingIndex) > tuning::garmentDoneBar) finishGarment();
}

void IroningProgress::finishGarment() {
    ProgressGroupManager& row = *gm.myProgressGroup;
    // The garment is accepted a little short of full, so the bar is snapped to the end.
    row.setProgressBarValue(gm.currentClothingIndex, 1.f);
    row.hideShirtAndEnableCheck(gm.currentClothingIndex);
    gm.myUI->doPositiveMessagePopUp();
    // These marks are compared with the next garment's bar, which starts low; left near 1, they
    // would hold back its points and haptic ticks.
    gm.deltaProgessBar = 0.f;
    gm.deltaHapticBar = 0.f;

    // Indexes start at 0, so 2 is the third garment and ends the level; in one-shirt mode the
    // first finished garment does.
    const bool last = gm.currentClothingIndex > 1 || gm.isOneShirtMode;
    if (gm.doneSweep && gm.currentLevelContainer && gm.currentClothingIndex >= 0) {
        const auto i = static_cast<std::size_t>(gm.currentClothingIndex);
        const auto& garments = gm.currentLevelContainer->myShirtTex;
        // The last garment stays on the board while the camera waits; the others are put away
        // at once, so a stand-in shows their sweep.
        if (i < garments.size() && garments[i]) gm.doneSweep->sweep(*garments[i], !last);
    }
    if (last) {
        // Has to come before pendingTransition is raised, because liftIron returns at once when
        // that flag is set.
        gm.liftIron();
        gm.pendingTransition = true;
        gm.preLevelComplete();
        gm.isDoingPreLevelComplete = true;
        if (gm.myUI->positiveMessageText) gm.myUI->positiveMessageText->object().setActive(false);
        gm.engine().tweens().scale(row.transform(), 0.f, tuning::progressRowHideSeconds);
        gm.engine().services().haptics().request(HapticKind::Success);
    } else {
        beginGarmentChange();
    }
    // Passes on only the part above 1: a factor of 1.2 becomes 0.2.
    gm.IronSquash->setMaxStretch(tuning::ironStretchFactor - 1.f);
    // Clears the finished garment's coverage, so step does not credit it to the next one, whose
    // currentBarProgress restarts from 0.
    gm.percentageColorValue = 0.f;
    gm.colliderContainer->setActive(false);
}

void IroningProgress::beginGarmentChange() {
    auto& tweens = gm.engine().tweens();
    const auto i = static_cast<std::size_t>(gm.currentClothingIndex);
    gm.currentBarProgress = 0.f;

    LevelContainer& group = *gm.currentLevelContainer;
    if (i + 1 < group.myShirtTex.size()) {
        if (platform::PaintableTexture* done = group.myShirtTex[i]) done->object().setActive(false);
        if (platform::PaintableTexture* next = group.myShirtTex[i + 1]) {
            next->object().setActive(true);
            platform::Transform& tf = next->object().transform();
            // The target is the z where the garment already rests, and `from` makes it start at
            // garmentSlideFromZ. The end of this slide is what triggers the iron's return.
            tweens.moveLocalZ(tf, tf.localPosition().z, tuning::garmentSlideSeconds)
                .from(tuning::garmentSlideFromZ)
                .setEase(Ease::InOutCubic)
                .setDelay(tuning::garmentSlideDelay)
                .onComplete(gm, [this] { gm.setLastInactive(); });
        }
    }
    // Raised before watchCurrentGarment, so that call runs with the new garment's index in place.
    gm.currentClothingIndex = static_cast<std::int32_t>(i + 1);
    gm.levelSetup.watchCurrentGarment();
    gm.myPoofPS->play();

    platform::Transform& iron = gm.myChar->transform();
    tweens.move(iron, gm.ironPoint->position(), tuning::ironParkSeconds).setEase(Ease::InOutExpo);
    tweens.rotate(iron, gm.ironPoint->eulerAngles(), tuning::ironParkSeconds).setEase(Ease::InOutExpo);
    // finishGarment does not lift the iron on this path, so the body is brought to its lowered
    // pose here, ending whatever press or release tween was still running.
    gm.ironControl.moveBody(gm.ironBodyinitialLocalPoistion, gm.ironBodyinitialLocalRotation,
                            tuning::ironBodySettleSeconds, Ease::InOutExpo);
    // From here, presses, releases and drags no longer move the iron, leaving it to the park and
    // return tweens until completedReturnState.
    gm.pendingTransition = true;
    if (SoundManager* sound = SoundManager::instance(gm.engine())) sound->playIronCompletedSound();
}

// Runs when the next garment has slid in, and takes the iron from its parking point back to
// initialIronPoint and initialIronRotation.
void IroningProgress::setLastInactive() {
    auto& tweens = gm.engine().tweens();
    platform::Transform& iron = gm.myChar->transform();
    tweens.move(iron, gm.initialIronPoint, tuning::ironReturnSeconds).onComplete(gm, [this] {
        gm.completedReturnState();
    });
    tweens.rotate(iron, gm.initialIronRotation, tuning::ironReturnSeconds)
        .setEase(Ease::InOutExpo)
        .onComplete(gm, [this] { gm.completedReturnState(); });
    if (gm.isDoingPreLevelComplete) gm.myProgressGroup->object().setActive(false);
}

void IroningProgress::completedReturnState() {
    // The body was already lowered by beginGarmentChange, so only the switches that dropIron would
    // set are needed here.
    gm.pendingTransition = false;
    // The iron comes back lowered, painting and with its colliders on, finger down or not: it
    // stands on the cloth as a live iron (an obstacle touching it ends the run) until the next
    // release lifts it.
    gm.myhitBetween->setEnabled(true);
    gm.colliderContainer->setActive(true);
    if (SoundManager* sound = SoundManager::instance(gm.engine())) sound->playIronDropSound();
    // pollCoverage may have written a reading during the change, so it is dropped and progress
    // waits for the next poll.
    gm.percentageColorValue = 0.f;
}

} // namespace game
