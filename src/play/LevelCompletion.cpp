/*
 * Runs the end of a level as a chain: confetti and a camera move, the closet growing in, then taps
 * that fold and throw garments until the level is won. The camera and closet tweens each start the
 * next stage from their completion callback, by way of the GameManager. After that
 * doShirtClickSequence handles one tap at a time, with currentClothingClickIndex naming the slot
 * whose garment is in the closet. The throw that ends the sequence leads to levelComplete, which
 * stores the new progress. What has to last between calls is kept in the GameManager's fields.
 */
#include "play/LevelCompletion.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/GameManager.h"
#include "play/PlayTuning.h"
#include "ui/UIManager.h"

namespace game {

using platform::Ease;
using platform::HapticKind;

namespace {
/// How far (canvas units) the throw's arrow stands beside the garment, towards its shelf.
constexpr float kThrowCueAside = 190.f;
} // namespace

void LevelCompletion::preLevelComplete() {
    gm.firstConfetti->play();
    // The camera waits 2.5 seconds and travels for 1, so the closet opens about 3.5 seconds after
    // this call; the gauge is told to hide without waiting for it.
    gm.engine()
        .tweens()
        .moveX(gm.myCam->transform(), tuning::closetCameraX, tuning::closetMoveSeconds)
        .setEase(Ease::InOutExpo)
        .setDelay(tuning::closetCameraDelay)
        .onComplete(gm, [this] { gm.doShowCloset(); });
    gm.myUI->doHideCircularGague();
}

void LevelCompletion::doShowCloset() {
    auto& tweens = gm.engine().tweens();
    gm.closetOBJ->setActive(true);
    platform::Transform& closet = gm.closetOBJ->transform();
    // The closet's present scale is read as the end value before the tween starts it from 0, so it
    // must stand at its full size when this runs.
    tweens.scale(closet, closet.localScale(), tuning::closetScaleInSeconds)
        .from(0.f)
        .setEase(Ease::InOutExpo)
        .onComplete(gm, [this] { gm.letPlayerFoldClothes(); });

    const int first = gm.currentClothingClickIndex;
    const Clothes* folding =
        first >= 0 && first < tuning::garmentSlots ? gm.currentLevelClothes[static_cast<std::size_t>(first)] : nullptr;
    const auto& copies = gm.clothesAnimationContainer->animatableClothing;
    // The folding copy is looked up by the garment's own index, not by its slot. An empty slot, an
    // index outside the list or a null copy leaves the closet without a copy but still lets the
    // sequence go on.
    if (folding && folding->index >= 0 && folding->index < static_cast<int>(copies.size()) &&
        copies[static_cast<std::size_t>(folding->index)]) {
        platform::Animation& copy = *copies[static_cast<std::size_t>(folding->index)];
        copy.object().setActive(true);
        platform::Transform& tf = copy.object().transform();
        tweens.scale(tf, tf.localScale(), tuning::foldingCopyScaleInSeconds).from(0.f).setEase(Ease::InOutExpo);
        ClothesAnimationContainer::dressFoldingCopy(copy, folding);
    }
    gm.pointLightFold->setActive(true);
}

void LevelCompletion::letPlayerFoldClothes() {
    gm.isClosetShown = true;
    gm.sparklesPS->play();
    gm.taptapUI->setActive(true);
}

void LevelCompletion::doShirtClickSequence() {
    const int folding = gm.currentClothingClickIndex;
    // In one-garment mode the index only reaches 1 after the throw, which is still a valid slot,
    // so finishedShirtSequence is what makes further taps do nothing.
    if (folding >= tuning::garmentSlots || folding < 0 || gm.finishedShirtSequence) return;
    const Clothes* garment = gm.currentLevelClothes[static_cast<std::size_t>(folding)];
    // A garment slot left empty by a broken catalogue folds as if already thrown.
    const bool thrown = !garment || gm.clothesAnimationContainer->playAnimationForClothing(garment->index);
    auto& haptics = gm.engine().services().haptics();
    SoundManager* sound = SoundManager::instance(gm.engine());
    if (!thrown) {
        haptics.request(HapticKind::MediumImpact);
        // The flag holds the sparkles to one start per garment while it is being folded; the throw
        // clears it for the next one.
        if (!gm.alreadyPlayingSparkles) gm.sparklesPS->play();
        gm.alreadyPlayingSparkles = true;
        gm.addPointsToScore(tuning::coinsPerFold);
        showFoldLabelIfFoldsLeft();
        return;
    }
    gm.sparklesPS->stop();
    // Advanced before the test and before the cue is refreshed, so both see the next garment. With
    // three garments the last throw takes the index from 2 to 3 and completes the level; in
    // one-garment mode the first throw completes it at 1.
    ++gm.currentClothingClickIndex;
    if (gm.currentClothingClickIndex >= tuning::garmentSlots || gm.isOneShirtMode) {
        gm.levelComplete();
        if (sound) sound->playLevelComplete();
        gm.taptapUI->setActive(false);
        gm.finishedShirtSequence = true;
    } else {
        if (sound) sound->playCompleteClothing();
        showFoldLabelIfFoldsLeft();
    }
    haptics.request(HapticKind::Success);
    gm.alreadyPlayingSparkles = false;
}

void LevelCompletion::showFoldLabelIfFoldsLeft() {
    // The cue stays; its "TAP TO FOLD!" goes once the next tap throws instead of folding, and
    // the throw's own cue shows in its place, pointing at where the garment will land.
    auto* label = gm.taptapUI ? gm.taptapUI->getComponentInChildren<platform::Text>(true) : nullptr;
    const int slot = gm.currentClothingClickIndex;
    const Clothes* garment =
        slot >= 0 && slot < tuning::garmentSlots ? gm.currentLevelClothes[static_cast<std::size_t>(slot)] : nullptr;
    // With no garment in the slot this is false, and the throw cue below is hidden as well.
    const bool folds = garment && gm.clothesAnimationContainer->hasFoldsLeft(garment->index);
    // The search for a label can also find the text inside the throw cue. That one is left alone,
    // since switching it off when the folds run out would blank the cue just as it is needed.
    if (label && (!gm.throwCueUI || !label->transform().isChildOf(gm.throwCueUI->transform())))
        label->object().setActive(folds);
    if (!gm.throwCueUI) return;
    gm.throwCueUI->setActive(garment && !folds);
    if (garment && !folds) pointThrowCue();
}

void LevelCompletion::pointThrowCue() {
    const ClothesAnimationContainer& container = *gm.clothesAnimationContainer;
    const int k = container.myAnimCounter;
    // Without a usable target the arrow keeps the position and angle it had.
    if (!gm.throwCueArrow || !gm.myCam || k < 0 || k >= static_cast<int>(container.shootClothesTargets.size()) ||
        !container.shootClothesTargets[static_cast<std::size_t>(k)])
        return;
    const platform::Vec3 target =
        gm.myCam->worldToScreenPoint(container.shootClothesTargets[static_cast<std::size_t>(k)]->position());
    auto* arrow = gm.throwCueArrow->object().getComponent<platform::Graphic>();
    // A depth of zero or less means the target is not in front of the camera, so its screen
    // position gives no usable direction.
    if (!arrow || target.z <= 0.f) return;
    const platform::Vec2 to{target.x, target.y};
    // Beside the garment, on its shelf's side, so the arrow never hides the folded cloth.
    platform::Vec3 at = gm.throwCueArrow->localPosition();
    // The arrow is centred first so that the side is chosen from the middle, not from where the
    // last garment left it.
    at.x = 0.f;
    gm.throwCueArrow->setLocalPosition(at);
    // If the centred arrow is at screen x 400 and the target at 100, the arrow goes to local x
    // -190. Its centre is then measured again, because the shift changes the angle to the target.
    at.x = to.x < arrow->screenRect().center().x ? -kThrowCueAside : kThrowCueAside;
    gm.throwCueArrow->setLocalPosition(at);
    const platform::Vec2 from = arrow->screenRect().center();
    if (glm::length(to - from) < 1.f) return;
    // The arrow is drawn pointing up; turned about the view axis, positive angles counter-clockwise.
    const float degrees = glm::degrees(std::atan2(to.y - from.y, to.x - from.x)) - 90.f;
    // A target straight above gives 90 - 90 = 0 and leaves the arrow upright; one directly to the
    // right gives 0 - 90 = -90, a quarter turn clockwise.
    gm.throwCueArrow->setLocalEulerAngles(platform::Vec3(0.f, 0.f, degrees));
}

void LevelCompletion::levelComplete() {
    // A second call must not get past here, or it would move the stored theme and share on again
    // and request another advert.
    if (gm.levelIsComplete) return;
    gm.levelIsComplete = true;
    gm.myUI->showLevelCompleteSequence();

    platform::Engine& eng = gm.engine();
    platform::Store& store = eng.store();
    // The level this scene plays, read once at start; a stored value near the integer limit stays
    // there instead of wrapping negative.
    const std::int32_t nextLevel = stored::saturatingAdd(gm.CurrentLevel, 1);
    store.setInt(keys::currentLevel, nextLevel);
    // The length of goodBallColors serves as the number of themes; applyTheme wraps the theme over
    // its other colour lists.
    store.setInt(keys::bgColors,
                 stored::nextTheme(store.getInt(keys::bgColors, keys::bgColorsAbsent), gm.goodBallColors.size()));
    // The best run score so far, shown on the title as "Best: N" (durable at the next save point).
    if (gm.score > store.getInt(keys::highScore, keys::highScoreAbsent)) store.setInt(keys::highScore, gm.score);
    gm.isGameWon = true;
    gm.ControlPoint->setRotation(platform::Quat(1.f, 0.f, 0.f, 0.f));

    store.setFloat(keys::percentage,
                   stored::nextShare(store.getFloat(keys::percentage, keys::percentageAbsent), eng.random()));

    gm.myCelebratePS->play();
    gm.myChar->stopAllAnimations();
    eng.services().adverts().showInterstitial();
    eng.services().haptics().request(HapticKind::Success);
    // The event carries the level now unlocked, not the one just played: finishing level 7 reports
    // 8.
    eng.services().social().logEvent("fb_mobile_level_achieved", static_cast<float>(nextLevel),
                                     {{"CurrentLevel", platform::AnalyticsValue(nextLevel)}});
}

} // namespace game
