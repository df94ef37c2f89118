/*
 * Routes physics contacts by the tag of the object touched. A deadly trigger ends the run, then
 * stops the obstacle's motion and throws its loose parts; a gem trigger hides the gem and gives
 * the point, sound and haptic. A deadly solid contact only ends the run. The managers are looked
 * up on each contact, and a null one skips just its own step.
 */
#include "board/PlayerCharacter.h"

#include "audio/SoundManager.h"
#include "board/InteractiveCollider.h"
#include "board/ObstacleObject.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/TweenAnimation.h"
#include "play/GameManager.h"

namespace game {

void PlayerCharacter::startTheGame() { isStarted = true; }

void PlayerCharacter::stopAllAnimations() { isStarted = false; }

void PlayerCharacter::onTriggerEnter(platform::Collider& other) {
    platform::SceneObject& touched = other.object();
    platform::Engine& eng = engine();
    if (touched.tag() == killTag) {
        if (GameManager* gm = GameManager::instance(eng)) gm->GameOver();
        // The tagged collider may sit on the obstacle itself or on a direct child of it, so the
        // steps below try both the touched object and its parent. Ancestors further up are not
        // searched.
        platform::SceneObject* parent = touched.parent();
        if (auto* obstacle = touched.getComponent<ObstacleObject>()) obstacle->stopMyTween();
        if (parent)
            if (auto* obstacle = parent->getComponent<ObstacleObject>()) obstacle->stopMyTween();
        if (auto* animation = touched.getComponent<platform::TweenAnimation>()) animation->pause();
        if (parent)
            if (auto* animation = parent->getComponent<platform::TweenAnimation>()) animation->pause();
        // Unlike the two steps above, this one looks only at the touched object, so the
        // InteractiveCollider must be on the same object as the tag.
        if (auto* interactive = touched.getComponent<InteractiveCollider>()) interactive->doInteraction();
    }
    if (touched.tag() == gemTag) {
        if (collectPS) collectPS->play();
        touched.setActive(false);
        if (GameManager* gm = GameManager::instance(eng)) gm->addPointsToScore(1);
        if (SoundManager* sound = SoundManager::instance(eng)) sound->collectGemSound();
        eng.services().haptics().request(platform::HapticKind::Success);
    }
}

void PlayerCharacter::onCollisionEnter(const platform::Collision& collision) {
    if (collision.other && collision.other->tag() == killTag)
        if (GameManager* gm = GameManager::instance(engine())) gm->GameOver();
}

} // namespace game
