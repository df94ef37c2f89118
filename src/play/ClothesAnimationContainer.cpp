#include "play/ClothesAnimationContainer.h"

#include <string>

#include "audio/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Animation.h"
#include "play/Clothes.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"

namespace game {

namespace {

void playFoldSound(platform::Engine& engine) {
    if (SoundManager* sound = SoundManager::instance(engine)) sound->playFoldClothesSound();
}

} // namespace

void ClothesAnimationContainer::dressFoldingCopy(platform::Animation& copy, const Clothes* garment) {
    if (!garment) return;
    auto* look = garment->object().getComponentInChildren<platform::MeshRenderer>(true);
    if (!look || !look->drawnMaterial()) return;
    for (auto* skin : copy.object().getComponentsInChildren<platform::SkinnedMeshRenderer>(true))
        skin->setSharedMaterial(look->drawnMaterial());
}

bool ClothesAnimationContainer::hasFoldsLeft(int index) const {
    const int k = myAnimCounter;
    if (k < 0 || k >= static_cast<int>(animIndex.size())) return false;
    if (index < 0 || index >= static_cast<int>(animatableClothing.size())) return false;
    const platform::Animation* copy = animatableClothing[static_cast<std::size_t>(index)];
    return copy && animIndex[static_cast<std::size_t>(k)] < static_cast<int>(copy->clipCount());
}

bool ClothesAnimationContainer::playAnimationForClothing(int index) {
    const int k = myAnimCounter;
    const bool slotKnown = k >= 0 && k < static_cast<int>(animIndex.size());
    const bool copyKnown = index >= 0 && index < static_cast<int>(animatableClothing.size()) &&
                           animatableClothing[static_cast<std::size_t>(index)];
    // A garment without a folding copy (or a slot past the bookkeeping) counts as thrown at once:
    // a gap in the content must not leave the level waiting for taps that can never finish it.
    if (!slotKnown || !copyKnown) {
        firstScaleSequence = false;
        if (slotKnown) myAnimCounter = k + 1;
        return true;
    }
    platform::Animation& copy = *animatableClothing[static_cast<std::size_t>(index)];
    platform::Transform& tf = copy.object().transform();
    auto& tweens = engine().tweens();
    std::int32_t& played = animIndex[static_cast<std::size_t>(k)];
    const int clips = static_cast<int>(copy.clipCount());

    if (played < clips) {
        if (!copy.object().activeSelf()) copy.object().setActive(true);
        if (!veryFirst) {
            // The first tap of the level: doShowCloset has already shown this garment.
            copy.play(std::to_string(played + 1));
            ++played;
            firstScaleSequence = true;
            playFoldSound(engine());
        } else if (played == 0 && !firstScaleSequence) {
            // The first tap on a later garment only brings it in.
            tweens.scale(tf, tf.localScale(), 0.5f).from(0.f).setEase(platform::Ease::InOutExpo);
            const Clothes* garment = nullptr;
            const GameManager* gm = GameManager::instance(engine());
            if (gm && gm->myClothesController) {
                const auto& all = gm->myClothesController->allClothes;
                if (index < static_cast<int>(all.size())) garment = all[static_cast<std::size_t>(index)];
            }
            dressFoldingCopy(copy, garment);
            firstScaleSequence = true;
        } else if (firstScaleSequence) {
            copy.play(std::to_string(played + 1));
            ++played;
            playFoldSound(engine());
        } else {
            firstScaleSequence = true;
        }
        veryFirst = true;
        return false;
    }

    tf.setParent(nullptr, true);
    if (k < static_cast<int>(shootClothesTargets.size()) && shootClothesTargets[static_cast<std::size_t>(k)])
        tweens.jump(tf, shootClothesTargets[static_cast<std::size_t>(k)]->position(), 5.f, 1, 1.f);
    tweens.rotate(tf, rotationClothing, 0.5f);
    firstScaleSequence = false;
    myAnimCounter = k + 1;
    return true;
}

} // namespace game
