/*
 * Drives the game scene's interface as short tween sequences around looks captured at set-up.
 * setupUIManager has to run before the score, flash and message effects, because they restore the
 * colours, scales and positions it records; awake and start record the store panel's position and
 * the star's scale in the same way. Longer sequences are chained through completion callbacks: the
 * title fade brings in the heads-up display, and the star pop leads to its shrink and then to its
 * hiding. Reloads run on a timer of their own, with the cloth wipe timed to cover the screen
 * before them.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "audio/SoundManager.h"
#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenFades.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "play/PointerListener.h"
#include "ui/ScreenWipe.h"

namespace game {

using platform::Color;
using platform::Ease;
using platform::Vec3;

namespace {

void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void setShown(platform::Component* component, bool shown) {
    if (component) component->object().setActive(shown);
}

/// The theme's entry of a per-theme list. A stored index beyond the list (a save from a build
/// with more themes, or a damaged value) wraps round instead of reading past the end.
const Color* themeEntry(const std::vector<Color>& list, int index) {
    // Null tells the caller to leave the editor's colours as they are.
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    // The second modulo handles negative indices, whose remainder is negative in C++. With 5
    // entries, -1 gives -1, then 4, then 4; 7 gives 2, then 7, then 2.
    return &list[static_cast<std::size_t>(((index % count) + count) % count)];
}

/// The stored share with one decimal place, as the percentage line shows it. Halves round away
/// from zero (98.25 shows as 98.3), as players read it, not to even as printf would.
std::string oneDecimal(float value) {
    char buffer[32];
    // For 98.25 the product is 982.5, which rounds to 983 and prints as 98.3. A value too long for
    // the buffer is cut short by snprintf, not written past its end.
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(static_cast<double>(value) * 10.0) / 10.0);
    return buffer;
}

} // namespace

UIManager::UIManager()
    : possibleCongratsMessages{"Awesome!", "Great!",   "Amazing!", "Excellent!", "Spicy",     "Groovy",
                               "Fancy",    "Fabulous", "Nice",     "Brilliant",  "Dope",      "Boom",
                               "Perfect",  "Glorious", "Unreal",   "Flying",     "Legendary", "Fire",
                               "Amazing",  "Lit",      "Super",    "Extra"} {}

void UIManager::awake() {
    // Taken before pressedStoreBTN can move the panel, which it slides in from below on each
    // opening.
    if (customizationContainer) initialCustomizationPanelPosition = customizationContainer->transform().position();
    // The flag outlives scene loads; a release lost with the old scene must not leave the new
    // one believing the finger is down.
    PointerListener::_pressed(engine()) = false;
}

void UIManager::start() {
    // The pop scales this image from 0 and later back to 0, so the resting scale has to be read
    // before the first pop.
    if (starGagueImage) initialStarScale = starGagueImage->transform().localScale();
    setShown(myStarCircularGague, false);
    setShown(settingsBTN, true);
}

// ---- HUD and screens ------------------------------------------------------------------------

void UIManager::setupUIManager(int indexOfColor) {
    // May be null when the theme list is empty, so each use below checks it.
    const Color* uiColor = themeEntry(UIColors, indexOfColor);

    setShown(progressGroup, false);
    if (myScoreText) {
        // Read while the label still has its editor look; disableTitleScreenImages later sets its
        // alpha to 0 and the celebration punches its scale.
        initialTextColor = myScoreText->color;
        initialTextScale = myScoreText->transform().localScale();
    }
    if (flashIMG) initialFlashColor = flashIMG->color;
    // The theme gives the red, green and blue and the editor gives the alpha, which is where the
    // flash's fade ends. The image itself takes this colour at its first flash.
    if (topFlashIMG) initialTopFlashColor = uiColor ? uiColor->withAlpha(topFlashIMG->color.a) : topFlashIMG->color;
    if (onlyXAmountOfPlayers) {
        const float shown = engine().store().getFloat(keys::percentage, keys::percentageAbsent);
        onlyXAmountOfPlayers->string = oneDecimal(shown) + "% Of Players Completed This Level";
    }
    if (positiveMessageText) {
        if (uiColor) positiveMessageText->color = *uiColor;
        platform::Transform& message = positiveMessageText->transform();
        // The pose every pop-up starts from. A capture taken during a pop-up would record a
        // tilted, lowered or shrunken message as its resting state.
        initialPositiveMessagePosition = message.position();
        initialPositiveMessageRotation = message.rotation();
        initialLocalScalePossitiveMessage = message.localScale();
    }
    if (const Color* fingerColor = themeEntry(dragFingerColors, indexOfColor))
        for (platform::Image* image : forceToPlayerColorUI)
            if (image) image->color = *fingerColor;
    startInitializeUI();
}

void UIManager::startInitializeUI() {
    const platform::Store& store = engine().store();
    const int level = stored::playableLevel(store);
    const int best = store.getInt(keys::highScore, keys::highScoreAbsent);
    if (titleText.size() > 0 && titleText[0]) titleText[0]->string = "Level " + std::to_string(level);
    if (titleText.size() > 1 && titleText[1]) titleText[1]->string = "Best: " + std::to_string(best);
    if (currentLevel) currentLevel->string = std::to_string(level);
    // The saturating add keeps the label from overflowing when the stored level is the largest
    // integer.
    if (nextLevel) nextLevel->string = std::to_string(stored::saturatingAdd(level, 1));
}

void UIManager::TitleScreenFade() {
    platform::TweenManager& tweens = engine().tweens();
    for (std::size_t i = 0; i < titleScreenImages.size(); ++i) {
        if (!titleScreenImages[i]) continue;
        platform::Tween& fade = platform::fadeAlpha(tweens, *titleScreenImages[i], 0.f, 1.f);
        // One fade carries the callback, so the heads-up display comes in once, not once per
        // image. Entry 0 therefore has to be filled: without it the score label and progress row
        // are not brought in.
        if (i == 0) fade.onComplete(*this, [this] { disableTitleScreenImages(); });
    }
    for (platform::Text* label : titleText)
        if (label) platform::fadeAlpha(tweens, *label, 0.f, 1.f);
    if (logoFade3D) {
        platform::fadeAlpha(tweens, *logoFade3D, 0.f, 1.f);
        platform::Random& random = engine().random();
        // If the upper bound is left out, as the choice of a praise word below relies on, the
        // draws run from 0 to 9 and six of the ten values satisfy each test. The first draw picks
        // the direction of the half turn, the second its axis, x or y.
        const int a = random.range(0, 10);
        const int b = random.range(0, 10);
        const float angle = a <= 5 ? -180.f : 180.f;
        const Vec3 spin = b <= 5 ? Vec3(angle, 0.f, 0.f) : Vec3(0.f, angle, 0.f);
        // The spin lasts 1 to 2 s while the fade takes 1 s, so its end cannot be used to time the
        // hiding of the logo.
        tweens.rotateBy(logoFade3D->transform(), spin, random.range(1.f, 2.f));
    }
}

// Runs when the first title image has faded. The title objects are switched off as well as
// transparent, so they no longer take part in the interface.
void UIManager::disableTitleScreenImages() {
    for (platform::Image* image : titleScreenImages) setShown(image, false);
    for (platform::Text* label : titleText) setShown(label, false);
    setShown(progressGroup, true);
    setShown(myScoreText, true);
    platform::TweenManager& tweens = engine().tweens();
    if (myScoreText) {
        // Keeps the captured colour but starts it transparent; the fade then goes to full alpha
        // whatever alpha was captured.
        myScoreText->color = initialTextColor.withAlpha(0.f);
        platform::fadeAlpha(tweens, *myScoreText, 1.f, 1.f);
    }
    if (progressGroup) {
        platform::Transform& holder = progressGroup->transform();
        // The row's current position is taken as home, then the row is lifted by 50 and drops back
        // in 0.5 s. This must not run again during that drop, or the lifted position would become
        // the new home.
        const Vec3 home = holder.position();
        holder.setPosition(home + Vec3(0.f, 50.f, 0.f));
        tweens.move(holder, home, 0.5f);
    }
    // The spin may still be running (it lasts up to 2 s); the logo goes now regardless.
    setShown(logoFade3D, false);
}

void UIManager::doSpecialCelebration() {
    if (!myScoreText) return;
    // The punch works on the live scale, so its completion puts the captured scale back and no
    // leftover stretch builds up over repeated celebrations.
    engine()
        .tweens()
        .punchScale(myScoreText->transform(), initialTextScale * 1.1f, 1.f, 2.f, 0.5f)
        .onComplete(*this, [this] { resetScoreTextScale(); });
}

void UIManager::resetScoreTextScale() {
    if (myScoreText) myScoreText->transform().setLocalScale(initialTextScale);
}

namespace {

/// Both wall-hit flashes: a new flash cuts the running one short and starts from 0.15 again.
void flash(platform::TweenManager& tweens, platform::Image* image, const Color& captured) {
    // The fade is tagged with the image itself as its id, so the next flash can find and stop it.
    // Without that, two fades would write the same alpha. With a captured alpha of 0.4 the image
    // jumps to 0.15 and climbs to 0.4 over 0.7 s, where it stays.
    if (!image) return;
    tweens.kill(image);
    tweens.killById(image);
    image->color = captured;
    platform::fadeAlpha(tweens, *image, captured.a, 0.7f).from(0.15f).setId(image);
}

} // namespace

void UIManager::doWallHitFlash() { flash(engine().tweens(), flashIMG, initialFlashColor); }

void UIManager::doTopWallHitFlash() { flash(engine().tweens(), topFlashIMG, initialTopFlashColor); }

void UIManager::doPositiveMessagePopUp() {
    if (positiveMessageText) {
        platform::Text& message = *positiveMessageText;
        setShown(&message, true);
        if (!possibleCongratsMessages.empty()) {
            // The count is used as the upper bound of the draw and the result as an index, so the
            // draw has to stay below it; the list is checked for emptiness first.
            const int count = static_cast<int>(possibleCongratsMessages.size());
            message.string = possibleCongratsMessages[static_cast<std::size_t>(engine().random().range(0, count))];
        }
        // Setting the whole colour also brings back the alpha, which the previous pop-up's fade
        // took to 0.
        message.color = Color::white();
        platform::Transform& tf = message.transform();
        tf.setPosition(initialPositiveMessagePosition);
        // The rotation has to be restored before the tilt tween below, which reads the current
        // local rotation as its target; otherwise a pop-up interrupted in mid-tilt would settle
        // crooked.
        tf.setRotation(initialPositiveMessageRotation);
        tf.setLocalScale(initialLocalScalePossitiveMessage);

        // Earlier pop-ups keep their tweens: their delayed fade and shrink still land on time.
        platform::TweenManager& tweens = engine().tweens();
        // The message grows over the first 0.5 s and holds; at 2 s the fade and the shrink start
        // together, the fade ending at 2.3 s and the shrink at 2.5 s.
        platform::fadeAlpha(tweens, message, 0.f, 0.3f).setDelay(2.f);
        tweens.scale(tf, initialLocalScalePossitiveMessage, 0.5f).from(0.f);
        tweens.scale(tf, 0.f, 0.5f).setDelay(2.f);
        tweens.rotateLocal(tf, tf.localRotation(), 0.8f).from(Vec3(0.f, 0.f, 7.57f)).setEase(Ease::InOutExpo);
        // Rises one unit into its captured height while it grows, as the 7.57 degree tilt
        // straightens over 0.8 s.
        tweens.moveY(tf, initialPositiveMessagePosition.y, 0.5f).from(initialPositiveMessagePosition.y - 1.f);
    }
    // Outside the label check, so the haptic comes even when the scene has no message text.
    engine().services().haptics().request(platform::HapticKind::Success);
}

void UIManager::doHideCircularGague() { setShown(myStarCircularGague, false); }

void UIManager::showBestScore() {
    if (titleText.size() < 2 || !titleText[1]) return;
    // The title fade left this label transparent and disableTitleScreenImages switched its object
    // off, so both the active state and the colour have to be restored.
    setShown(titleText[1], true);
    titleText[1]->color = Color::white();
}

void UIManager::enableProgressBar() { canUseProgressbar = true; }

void UIManager::updateStarsContainer(int indexOfStar, float progressStar, bool wasJustProgressed, bool lostStar) {
    if (!canUseProgressbar) return;
    // The gauge takes a fraction: 50 percent becomes 0.5. It follows each accepted call, while the
    // star holders and the pop below wait for a change in the star count.
    if (myStarCircularGague) myStarCircularGague->setValue(progressStar / 100.f);
    if (!wasJustProgressed) return;
    // With indexOfStar at 2, holders 0 and 1 show and holder 2 hides; 0 or a negative number hides
    // the three of them. A shorter list is used as far as it goes.
    for (std::size_t i = 0; i < starsContainer.size() && i < 3; ++i)
        setShown(starsContainer[i], indexOfStar > 0 && static_cast<int>(i) < indexOfStar);
    if (indexOfStar <= 0) return;

    if (starGagueImage) {
        platform::Image& star = *starGagueImage;
        platform::TweenManager& tweens = engine().tweens();
        // A pop that follows within a second of the last would otherwise be shrunk and hidden
        // by the last one's pending shrink.
        tweens.kill(&star.object());
        setShown(&star, true);
        // Set before the fade below, which reads the star's alpha as its target, so the chosen
        // tint's own alpha is what the star fades in to.
        star.color = lostStar ? lostStarColor : starColor;
        star.transform().setLocalScale(initialStarScale);
        // Starts a chain of 1.5 s: 0.5 s of growth, then disableStarGagueImage waits 0.5 s and
        // shrinks the star for 0.5 s, and finalDisableStarGagueImage hides it.
        tweens.scale(star.transform(), initialStarScale, 0.5f).from(0.f).onComplete(*this, [this] {
            disableStarGagueImage();
        });
        platform::fadeAlpha(tweens, star, star.alpha(), 0.5f).from(0.f);
    }
    // The percentage makes room for the star and returns in finalDisableStarGagueImage.
    setShown(percentageText, false);
}

void UIManager::disableStarGagueImage() {
    if (!starGagueImage) return;
    platform::TweenManager& tweens = engine().tweens();
    // The shrink and the fade share the same delay and length, so the star is both tiny and
    // transparent when the callback switches it off.
    tweens.scale(starGagueImage->transform(), 0.f, 0.5f).setDelay(0.5f).onComplete(*this, [this] {
        finalDisableStarGagueImage();
    });
    platform::fadeAlpha(tweens, *starGagueImage, 0.f, 0.5f).setDelay(0.5f);
}

void UIManager::finalDisableStarGagueImage() {
    // The order of the chain matters here: the percentage returns only once the star is gone, so
    // the two do not overlap.
    setShown(starGagueImage, false);
    setShown(percentageText, true);
}

// ---- Level-complete screen and menu buttons -------------------------------------------------

namespace {

void playClick(platform::Engine& engine) {
    if (SoundManager* sound = SoundManager::instance(engine)) sound->playClickPlaySound();
}

} // namespace

void UIManager::showLevelCompleteSequence() {
    setShown(levelCompleteUI, true);
    setShown(myScoreText, false);
    setShown(progressGroup, false);
    if (levelcompletePS2) levelcompletePS2->play();
    if (celebratePS) celebratePS->play();
    if (bgLevelComplete) bgLevelComplete->setAlpha(0.5f);
    if (levelCompleteText) {
        // Read before GameManager raises the stored level: the heading names the level just played.
        const int level = stored::playableLevel(engine().store());
        levelCompleteText->string = "LEVEL " + std::to_string(level);
    }
    // Both the rig and its target pose are needed; with either missing the camera stays put and
    // the rest of the screen still opens.
    if (cameraOBJ && cameraTargetEndLevel) {
        platform::TweenManager& tweens = engine().tweens();
        tweens.move(*cameraOBJ, cameraTargetEndLevel->position(), 2.5f);
        tweens.rotate(*cameraOBJ, cameraTargetEndLevel->eulerAngles(), 2.5f);
    }
}

void UIManager::pressedPlayBTN() {
    setShown(fadeOBJ, true);
    // With the default closeSeconds of 0.45 the cover is complete about 0.25 s before the reload
    // at 0.7 s. A wipe set to take longer than 0.7 s would still be moving when the scene changes.
    if (screenWipe) screenWipe->close();
    invoke(&UIManager::loadSameLevel, 0.7f);
    playClick(engine());
    engine().services().haptics().request(platform::HapticKind::Success);
}

void UIManager::loadSameLevel() {
    platform::SceneManager& scenes = engine().scenes();
    // Kept in a local string, so the name passed to load does not depend on the scene manager's
    // own record of the scene it is replacing.
    const std::string name = scenes.loadedSceneName();
    scenes.load(name);
}

void UIManager::coverScreenBy(float seconds) {
    // A little early, so the last frame before the load already shows the whole cover.
    if (screenWipe) screenWipe->close(std::max(0.f, seconds - screenWipe->closeSeconds - 0.1f));
}

void UIManager::pressedSettingsBTN() {
    engine().services().haptics().request(platform::HapticKind::Success);
    setShown(dragToMoveOBJ, false);
}

void UIManager::pressedStoreBTN() {
    platform::TweenManager& tweens = engine().tweens();
    if (cameraOBJ && targetStorePosition) {
        // Move and rotation share length and easing, so the camera arrives and stops turning
        // together.
        tweens.move(*cameraOBJ, targetStorePosition->position(), 1.f).setEase(Ease::OutQuad);
        tweens.rotate(*cameraOBJ, targetStorePosition->eulerAngles(), 1.f).setEase(Ease::OutQuad);
    }
    setShown(customizationContainer, true);
    for (platform::SceneObject* item : customizationItemsToEnableDisable) setShown(item, false);
    if (customizationContainer) {
        platform::Transform& panel = customizationContainer->transform();
        // The slide changes the height alone, so the full recorded position goes back first to fix
        // the other two axes. The panel then rises from -700 to its recorded height.
        panel.setPosition(initialCustomizationPanelPosition);
        tweens.moveY(panel, initialCustomizationPanelPosition.y, 1.f).from(-700.f).setEase(Ease::OutQuad);
    }
    playClick(engine());
    engine().services().haptics().request(platform::HapticKind::Success);
    if (myComingSoonText) {
        myComingSoonText->color = Color::white();
        platform::fadeAlpha(tweens, *myComingSoonText, 1.f, 1.f).from(0.f).setEase(Ease::OutQuad);
    }
}

void UIManager::pressedHideStoreBTN() {
    if (cameraOBJ) {
        platform::TweenManager& tweens = engine().tweens();
        // Heads for the fixed home pose, not for wherever the camera was when the store opened, so
        // closing the store during the opening move still leads home.
        tweens.move(*cameraOBJ, camInitialPosition, 1.f).setEase(Ease::InOutExpo);
        tweens.rotate(*cameraOBJ, camInitialRotation, 1.f).setEase(Ease::InOutExpo);
    }
    // The panel goes and the board objects return at once, while the camera still has a second to
    // travel, so they are in view as it comes back.
    setShown(customizationContainer, false);
    for (platform::SceneObject* item : customizationItemsToEnableDisable) setShown(item, true);
    playClick(engine());
    engine().services().haptics().request(platform::HapticKind::Success);
}

} // namespace game
