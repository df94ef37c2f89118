/*
 * Dresses the scene for the stored theme and the current level. A LevelPlan is worked out first
 * from the level number and the list sizes, and build then applies it to the garments, iron,
 * board, background and interface. build also fills the garment slots that prepareShirtGame and
 * watchCurrentGarment read, so it has to run before them. updateSelectedObject picks the visible
 * iron model and reads the iron colour from the GameManager, where build leaves it.
 */
#include "play/LevelSetup.h"

#include <cassert>

#include "board/GemSpawnerContainer.h"
#include "board/ObstacleManager.h"
#include "boot/StoredKeys.h"
#include "platform/engine/Engine.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SquashStretch.h"
#include "platform/ui/Image.h"
#include "play/Clothes.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "play/LevelPlan.h"
#include "play/PlayTuning.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::Color;

namespace {

/// The entry (value mod length) of a list, or nullptr for an empty list.
template <class T>
const T* wrapped(const std::vector<T>& list, std::int64_t value) {
    if (list.empty()) return nullptr;
    const auto n = static_cast<std::int64_t>(list.size());
    return &list[static_cast<std::size_t>(((value % n) + n) % n)];
}

// Gives the entry the plan chose, or nullptr when the plan has none or the index is past the end,
// so callers can keep the present look. The pointer refers into the list and must not outlive a
// change to it.
template <class T>
const T* entry(const std::vector<T>& list, const std::optional<std::size_t>& index) {
    return index && *index < list.size() ? &list[*index] : nullptr;
}

} // namespace

void LevelSetup::applyTheme(std::int32_t theme) {
    platform::Engine& eng = gm.engine();
    // Each list wraps by its own length: theme 5 over four colours takes entry 1, over five
    // colours entry 0. An empty list leaves the present colour in place.
    if (const Color* bg = wrapped(gm.myBGColors, theme)) gm.myBGMesh->material().setColor(*bg);
    if (const Color* good = wrapped(gm.goodBallColors, theme)) {
        gm.goodBallBase->setColor(*good);
        gm.goodBallShatter->setColor(*good);
    }
    if (const Color* bad = wrapped(gm.badBallColors, theme)) {
        gm.badBallBase->setColor(*bad);
        gm.badBallShatter->setColor(*bad);
    }
    gm.myUI->setupUIManager(theme);
    if (const Color* bg = wrapped(gm.myBGColors, theme)) {
        // Fog and the camera's clear colour take the same entry as the background mesh, so the
        // three match.
        eng.renderSettings().fogColor = *bg;
        gm.myCam->setClearColor(*bg);
    }
    if (const Color* hit = wrapped(gm.myBadHitColors, theme)) gm.badHitMatl->setColor(*hit);
}

LevelContentSizes LevelSetup::contentSizes() const {
    LevelContentSizes sizes;
    sizes.garments = gm.myClothesController->allClothes.size();
    sizes.garmentColours = gm.clothesColor.size();
    sizes.ironColours = gm.ironColors.size();
    sizes.boardColours = gm.ironBoardColors.size();
    sizes.backgrounds = gm.BGMatls.size();
    sizes.boardTextures = gm.IroningBoardSpecialTextures.size();
    // The argument true asks for the general list, the same list enableObstacle is told to use
    // when the plan says General. Its length bounds the obstacle index the plan may draw.
    sizes.generalObstacles = gm.myObstacleManager->GetObstacleObjects(true).size();
    return sizes;
}

void LevelSetup::setupClothesController() {
    const LevelPlan plan = planLevel(gm.CurrentLevel, contentSizes(), gm.engine().random());
    const Color* garmentColor = entry(gm.clothesColor, plan.garmentColour);
    const Color* ironColor = entry(gm.ironColors, plan.ironColour);
    // An empty colour list falls back to white here, whereas an empty background or board list
    // leaves the scene as it is.
    build(plan, garmentColor ? *garmentColor : Color::white(), ironColor ? *ironColor : Color::white());
    if (plan.obstacleList != ObstacleList::None)
        gm.myObstacleManager->enableObstacle(plan.obstacleIndex, plan.obstacleList == ObstacleList::General);
}

void LevelSetup::setupLevel(int shirt1, int shirt2, int shirt3, Color clothingColor, Color ironColor, bool isOneShirt) {
    // Called with its own garments and colours: the board and background still follow the number.
    LevelPlan plan = planLevelLooks(gm.CurrentLevel, contentSizes());
    // A plan made from the looks alone names no obstacle, and build does not enable any, so a
    // level set up this way gets none from here. The gem count is also missing from such a plan
    // and is drawn separately below.
    plan.shirts = {shirt1, shirt2, shirt3};
    plan.isOneShirt = isOneShirt;
    plan.gemsAtSetup = drawGemCount(gm.CurrentLevel, gm.engine().random());
    build(plan, clothingColor, ironColor);
}

void LevelSetup::build(const LevelPlan& plan, Color clothingColor, Color ironColor) {
    auto garment = [this](int number) -> Clothes* {
        const auto& all = gm.myClothesController->allClothes;
        // The table and the rule only name catalogue positions; the content checks make sure
        // the catalogue holds them all.
        assert(number >= 0 && number < static_cast<int>(all.size()));
        return all[static_cast<std::size_t>(number)];
    };
    LevelContainer& slots = *gm.myClothesController->myLevel;
    // place writes to these entries by slot number, so all three must exist beforehand.
    if (slots.myShirtTex.size() < 3) slots.myShirtTex.resize(3, nullptr);
    auto place = [&](std::size_t slot, int number) {
        Clothes* clothes = garment(number);
        slots.myShirtTex[slot] = clothes->object().getComponent<platform::PaintableTexture>();
        gm.currentLevelClothes[slot] = clothes;
        // The garment is given its catalogue position, not its slot: on level 2, slot 0 receives
        // 3.
        clothes->setIndex(number);
        clothes->object().getComponentInChildren<platform::MeshRenderer>(true)->material().setColor(clothingColor);
        return clothes;
    };

    // A one-garment plan still carries three numbers, but only shirts[0] is placed; slots 1 and 2
    // are not touched.
    const int garments = plan.isOneShirt ? 1 : 3;
    for (int slot = 0; slot < garments; ++slot)
        place(static_cast<std::size_t>(slot), plan.shirts[static_cast<std::size_t>(slot)]);
    if (plan.isOneShirt) {
        gm.myProgressGroup->setOneShirtMode(gm.currentLevelClothes[0]->topImage);
        gm.isOneShirtMode = true;
    } else {
        gm.myProgressGroup->setTShirtImages(gm.currentLevelClothes[0]->topImage, gm.currentLevelClothes[1]->topImage,
                                            gm.currentLevelClothes[2]->topImage);
    }

    // Must be set before updateSelectedObject, which tints the iron from this field.
    gm.currentIronColor = ironColor;
    updateSelectedObject();

    if (const auto* background = entry(gm.BGMatls, plan.background)) gm.myBGMeshCamera->setSharedMaterial(*background);
    if (const Color* board = entry(gm.ironBoardColors, plan.boardColour)) gm.myIronBoard->material().setColor(*board);
    gm.shirtClosetColor->setColor(clothingColor);
    for (platform::Image* image : gm.myUI->levelCompleteColorA)
        if (image) image->color = clothingColor;
    for (platform::Image* image : gm.myUI->levelCompleteColorB)
        if (image) image->color = ironColor;
    // The spring is given the stretch beyond rest length, not the whole factor: 2 times the length
    // means a maximum of 1.
    gm.IronSquash->setMaxStretch(tuning::ironStretchFactor - 1.f);
    // Only levels divisible by 4 have an entry here; on others the board keeps the texture it has.
    if (const auto* special = entry(gm.IroningBoardSpecialTextures, plan.boardTexture))
        gm.myIronBoard->material().setMainTexture(*special);
    if (plan.gemsAtSetup > 0) gm.mySpawnerContainer->revealRandomGemObject(plan.gemsAtSetup);
}

void LevelSetup::updateSelectedObject() {
    if (gm.myIronMeshRend) gm.myIronMeshRend->material().setColor(gm.currentIronColor);
    gm.ironMatl1->setColor(gm.currentIronColor);
    gm.ironMatl2->setColor(gm.currentIronColor);

    // All models are switched off first, so that changing the choice does not leave the earlier
    // one showing beside the new one.
    for (platform::SceneObject* model : gm.customizationContainer)
        if (model) model->setActive(false);
    // The fallback to model 0 below needs at least one model in the list.
    if (gm.customizationContainer.empty()) return;
    int chosen = gm.engine().store().getInt(keys::currentUnlockItem(0), 0);
    // A stored choice outside the models (a hand-edited save) shows the first one.
    if (chosen < 0 || chosen >= static_cast<int>(gm.customizationContainer.size())) chosen = 0;
    platform::SceneObject* model = gm.customizationContainer[static_cast<std::size_t>(chosen)];
    if (!model) return;
    model->setActive(true);

    // A model with a renderer on its own object is a single piece, and that renderer becomes the
    // one later tinting goes to.
    if (auto* own = model->getComponent<platform::MeshRenderer>()) {
        gm.myIronMeshRend = own;
        return;
    }
    std::vector<platform::MeshRenderer*> shown;
    // For a model built from parts, only enabled renderers count, so a hidden part cannot become
    // the one whose material is shared.
    for (platform::MeshRenderer* renderer : model->getComponentsInChildren<platform::MeshRenderer>())
        if (renderer->enabled()) shown.push_back(renderer);
    if (shown.empty()) return;
    platform::MeshRenderer* firstShown = shown.front();
    gm.myIronMeshRend = firstShown;
    // The other parts take over the first one's material, so the whole model is drawn with one
    // material.
    for (platform::MeshRenderer* renderer : shown)
        if (renderer != firstShown) renderer->setSharedMaterial(firstShown->drawnMaterial());
}

void LevelSetup::prepareShirtGame() {
    // Done before the slot check and the scale-in, so the counter is already on the new garment
    // while that garment is still growing.
    watchCurrentGarment();
    const auto slot = static_cast<std::size_t>(gm.currentClothingIndex);
    // build fills the slots through myClothesController->myLevel, while this reads
    // currentLevelContainer; both must name the same group for the planned garment to appear.
    LevelContainer& group = *gm.currentLevelContainer;
    if (slot >= group.myShirtTex.size() || !group.myShirtTex[slot]) return;
    platform::PaintableTexture* paintable = group.myShirtTex[slot];
    platform::SceneObject& shown = paintable->object();
    shown.setActive(true);
    // While it grows from nothing the whole garment fits under the brush: a press during the
    // scale-in would iron it in one dab. It takes paint once it has its full size.
    paintable->setEnabled(false);
    // The garment's present scale is the size it grows to, so it must not be shrunk when this is
    // called.
    platform::Transform& tf = shown.transform();
    gm.engine()
        .tweens()
        .scale(tf, tf.localScale(), tuning::garmentScaleInSeconds)
        .from(0.f)
        .setEase(platform::Ease::InOutExpo)
        .onComplete([paintable] { paintable->setEnabled(true); });
}

void LevelSetup::watchCurrentGarment() {
    // The counter must follow the garment being ironed: left on the previous one, a new
    // garment would start with the old one's coverage and be done at once.
    const auto slot = static_cast<std::size_t>(gm.currentClothingIndex);
    const LevelContainer& group = *gm.currentLevelContainer;
    // A negative index becomes a very large slot number in the cast and fails this size check. For
    // an empty slot the counter keeps its earlier target.
    if (slot < group.myShirtTex.size() && group.myShirtTex[slot]) gm.myColor->setTarget(group.myShirtTex[slot]);
}

} // namespace game
