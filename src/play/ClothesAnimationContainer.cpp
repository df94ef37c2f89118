#include "play/ClothesAnimationContainer.h"

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationClip.h"
#include "play/Clothes.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"

namespace game {

namespace {

void playFoldSound(platform::Engine& engine) {
    if (SoundManager* sound = SoundManager::instance(engine)) sound->playFoldClothesSound();
}

/// A tap that comes while a fold is still turning lays that fold down first: started over a
/// half-turned panel, the next clip would leave it standing out of the garment for good.
void finishFold(platform::Animation& copy) {
    if (const platform::AnimationClip* clip = copy.playingClip()) {
        clip->apply(copy.transform(), clip->length());
        copy.stop();
    }
}

/// The middle of the folded cloth in the copy's own space, on its rest plane: where the
/// garment must land to lie squarely on its spot.
platform::Vec3 foldedMiddle(const platform::Animation& copy) {
    platform::Vec3 lo(0.f), hi(0.f);
    bool any = false;
    std::vector<platform::Vec3> positions, normals;
    const auto* cloth = copy.object().getComponentInChildren<platform::SkinnedMeshRenderer>(true);
    if (cloth && cloth->skin(positions, normals)) {
        const platform::Mat4 toLocal = copy.transform().worldToLocal();
        for (const platform::Vec3& p : positions) {
            const platform::Vec3 q(toLocal * platform::Vec4(p, 1.f));
            lo = any ? glm::min(lo, q) : q;
            hi = any ? glm::max(hi, q) : q;
            any = true;
        }
    }
    const platform::Vec3 middle = (lo + hi) * 0.5f;
    return {middle.x, 0.f, middle.z};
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
            finishFold(copy);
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
            finishFold(copy);
            copy.play(std::to_string(played + 1));
            ++played;
            playFoldSound(engine());
        } else {
            firstScaleSequence = true;
        }
        veryFirst = true;
        return false;
    }

    // Thrown fully folded, and aimed so that the folded cloth (not the copy's origin, which
    // stays where the flat garment's middle was) lands squarely on its spot.
    // A throw that comes while the garment is still scaling in finishes that first: the scale
    // it was heading for is a closet-local one, wrong once the garment has left the closet.
    tweens.kill(&tf, true);
    finishFold(copy);
    const platform::Vec3 middle = foldedMiddle(copy);
    tf.setParent(nullptr, true);
    if (k < static_cast<int>(shootClothesTargets.size()) && shootClothesTargets[static_cast<std::size_t>(k)]) {
        const platform::Vec3 landed = platform::eulerToQuat(rotationClothing) * (tf.localScale() * middle);
        tweens.jump(tf, shootClothesTargets[static_cast<std::size_t>(k)]->position() - landed, 5.f, 1, 1.f);
    }
    tweens.rotate(tf, rotationClothing, 0.5f);
    firstScaleSequence = false;
    myAnimCounter = k + 1;
    return true;
}

} // namespace game
