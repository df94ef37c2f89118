/*
 * Turns pointer input into motion of the iron in two passes: fixedUpdate sends a held pointer
 * through processInput to moveThePlayer, while update handles presses and leftover releases.
 * Lowering and lifting switch myhitBetween and colliderContainer together and tween the body
 * through moveBody, so painting and contact follow the iron's height. While pendingTransition is
 * set, dragging, dropping and lifting leave the iron alone, because the garment change is moving
 * it. NaN in lastTouchX and lastTouchY means that no drag is being tracked.
 */
#include "play/IronControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/SoundManager.h"
#include "board/PlayerCharacter.h"
#include "platform/engine/Engine.h"
#include "platform/paint/TexturePainter.h"
#include "platform/render/ParticleSystem.h"
#include "play/GameManager.h"
#include "play/PlayTuning.h"
#include "play/PointerListener.h"
#include "ui/UIManager.h"

namespace game {

using platform::Ease;
using platform::HapticKind;
using platform::Vec3;

void IronControl::update() {
    platform::Engine& eng = gm.engine();
    platform::Input& input = eng.input();
    const std::uint64_t frame = eng.time().frameCount();
    const bool pressed = PointerListener::_pressed(eng);

    // A release in a frame without a fixed step: processInput never saw it, and by now the
    // listener has cleared the flag. Lift here, so the iron never stays down painting.
    if (input.pointerWentUp() && !input.pointerHeld() && pressedLastFrame && lastReleaseFrame != frame &&
        !gm.isGameOver && !gm.isGameWon)
        releaseIron();
    // Stored after the release test, which needs the previous frame's value, and before the early
    // return, so frames without a press are recorded too.
    pressedLastFrame = pressed;

    if (!pressed) return;
    if (input.pointerWentDown() && !gm.isGameOver) {
        dropIron();
        if (gm.isClosetShown) gm.doShirtClickSequence();
    }
}

void IronControl::fixedUpdate() {
    // On a release the listener has not yet cleared its flag when the fixed steps run, which is
    // how processInput gets to its release branch.
    if (PointerListener::_pressed(gm.engine()) && !gm.isGameOver && !gm.isGameWon) processInput();
}

void IronControl::processInput() {
    platform::Input& input = gm.engine().input();
    const float dt = gm.engine().time().deltaTime();
    if (input.pointerHeld()) {
        const platform::Vec2 pixels = input.pointerPosition();
        // Both coordinates over the width: equal finger travel moves the iron equally on both axes.
        const float nx = pixels.x / gm.screenWidth;
        const float ny = pixels.y / gm.screenWidth;
        // The first step of a touch has no earlier point, so its delta is 0 and the iron does not
        // jump toward the finger. Later deltas are fractions of the screen width: on a 1000 pixel
        // wide screen, going from 400 to 410 gives 0.01.
        gm.deltaTouchX = std::isnan(gm.lastTouchX) ? 0.f : nx - gm.lastTouchX;
        gm.deltaTouchY = std::isnan(gm.lastTouchY) ? 0.f : ny - gm.lastTouchY;
        gm.lastTouchX = nx;
        gm.lastTouchY = ny;

        const float fx = tuning::facingGain * gm.deltaTouchX;
        const float fy = tuning::facingGain * gm.deltaTouchY;
        // A still finger gives no direction to look along, so the iron keeps its heading.
        if ((fx != 0.f || fy != 0.f) && !gm.pendingTransition) {
            platform::Transform& iron = gm.myChar->transform();
            // Forward is set a quarter turn away from the drag: the finger's travel maps to (fx,
            // 0, fy) and forward to (fy, 0, -fx). A drag toward +x thus points the iron's forward
            // along -z.
            const platform::Quat toward = platform::lookRotation(Vec3(fy, 0.f, -fx), Vec3(0.f, 1.f, 0.f));
            // The blend is capped at 1, so a long step ends on the target heading and does not
            // swing past it.
            iron.setRotation(platform::slerp(iron.rotation(), toward, std::min(tuning::turnRate * dt, 1.f)));
        }

        // The step that starts the game does not move the iron; dragging takes effect from the
        // following step.
        if (!gm.isGameStarted)
            gm.startTheGame();
        else if (!gm.pendingTransition)
            gm.moveThePlayer(gm.deltaTouchX * gm.easeValue * dt, gm.deltaTouchY * gm.easeValue * dt);
    } else if (input.pointerWentUp()) {
        releaseIron();
    }
}

void IronControl::releaseIron() {
    // Several fixed steps of one frame all see the same release; it lifts the iron once.
    const std::uint64_t frame = gm.engine().time().frameCount();
    if (lastReleaseFrame == frame) return;
    lastReleaseFrame = frame;
    gm.lastTouchX = std::numeric_limits<float>::quiet_NaN();
    gm.lastTouchY = std::numeric_limits<float>::quiet_NaN();
    gm.deltaTouchX = 0.f;
    gm.deltaTouchY = 0.f;
    gm.liftIron();
}

void IronControl::moveThePlayer(float valueX, float valueY) {
    // Upper bound first, then lower: with crossed bounds the lower one wins.
    const float cx = std::max(std::min(valueX, gm.maxValue), gm.minValue);
    const float cy = std::max(std::min(valueY, gm.maxValue), gm.minValue);
    platform::Transform& iron = gm.myChar->transform();
    iron.translate(Vec3(cx, 0.f, cy));

    // The tests use the limit itself, but a correction lands `inset` inside it. With a maximum of
    // 5 and an inset of 0.1, 5.2 becomes 4.9, while 4.95 is left as it is.
    constexpr float inset = tuning::boardEdgeInset;
    Vec3 p = iron.position();
    if (p.x < gm.minPosition->position().x) p.x = gm.minPosition->position().x + inset;
    if (p.x > gm.maxPosition->position().x) p.x = gm.maxPosition->position().x - inset;
    if (p.z < gm.minYPosition->position().z) p.z = gm.minYPosition->position().z + inset;
    if (p.z > gm.maxYPosition->position().z) p.z = gm.maxYPosition->position().z - inset;
    if (p != iron.position()) iron.setPosition(p);
}

void IronControl::dropIron() {
    // A press during a garment change must not switch painting on or pull the body away from its
    // settling tween; completedReturnState switches the iron on when the change ends.
    if (gm.pendingTransition) return;
    gm.myhitBetween->setEnabled(true);
    gm.colliderContainer->setActive(true);
    moveBody(gm.ironBodyinitialLocalPoistion, gm.ironBodyinitialLocalRotation, tuning::ironBodyMoveSeconds,
             Ease::Linear);
    if (SoundManager* sound = SoundManager::instance(gm.engine())) sound->playIronDropSound();
    gm.steamDropFX->play();
    gm.engine().services().haptics().request(HapticKind::MediumImpact);
}

void IronControl::moveBody(Vec3 localPosition, Vec3 localEuler, float seconds, Ease rotationEase) {
    auto& tweens = gm.engine().tweens();
    platform::Transform& body = *gm.ironBody;
    // Whatever the body was doing (a lift, a drop, a settle) stops where it is and turns around.
    tweens.killById(&body);
    // Both tweens carry the body's address as their id, which is how the next killById finds them.
    // A body tween started elsewhere without this id would keep running against them.
    tweens.moveLocal(body, localPosition, seconds).setEase(Ease::Linear).setId(&body);
    tweens.rotateLocal(body, localEuler, seconds).setEase(rotationEase).setId(&body);
}

void IronControl::liftIron() {
    if (gm.pendingTransition) return;
    gm.myhitBetween->setEnabled(false);
    gm.colliderContainer->setActive(false);
    const platform::Transform& lifted = *gm.targetIronBodyLiftLocalPosition;
    moveBody(lifted.localPosition(), lifted.localEulerAngles(), tuning::ironBodyMoveSeconds, Ease::Linear);
    if (SoundManager* sound = SoundManager::instance(gm.engine())) sound->playIronPickupSound();
    gm.engine().services().haptics().request(HapticKind::LightImpact);
}

// Setting isGameStarted is what stops processInput from coming here again; without it, each
// further held step would start another set of routines.
void IronControl::startTheGame() {
    gm.myUI->TitleScreenFade();
    gm.isGameStarted = true;
    gm.myChar->startTheGame();
    gm.startRoutine(gm.scoreAdder());
    gm.prepareShirtGame();
    gm.startRoutine(gm.updateCurrentProgressBar());
    gm.startRoutine(gm.updateThePercentageColorValue());
}

} // namespace game
