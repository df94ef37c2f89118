#include "play/GameManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "board/GemSpawnerContainer.h"
#include "board/ObstacleManager.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "platform/engine/Engine.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SquashStretch.h"
#include "platform/tween/TweenFades.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/ClothesController.h"
#include "play/LevelContainer.h"
#include "play/PointerListener.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace game {

using platform::Color;
using platform::Ease;
using platform::HapticKind;
using platform::Vec3;

GameManager* GameManager::instance = nullptr;

namespace {

/// (value mod length) in 0..length-1, also for values below zero; length must be positive.
std::size_t wrapIndex(long long value, std::size_t length) {
    const auto n = static_cast<long long>(length);
    return static_cast<std::size_t>(((value % n) + n) % n);
}

/// The entry (value mod length) of a list, or nullptr for an empty list.
template <class T>
const T* wrapped(const std::vector<T>& list, long long value) {
    if (list.empty()) return nullptr;
    return &list[wrapIndex(value, list.size())];
}

/// The shortest decimal text that reads back as the same float ("32.5", "63.05", "0").
std::string shortestDecimal(float value) {
    std::array<char, 32> text{};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return "0";
    return std::string(text.data(), end);
}

SoundManager* sound() { return SoundManager::instance; }

/// One row of the authored level table (levels 1 to 20).
struct LevelRow {
    int shirt1, shirt2, shirt3;
    bool threeGarments;
    int levelBasedObstacle; // -1: none
};

constexpr std::array<LevelRow, 20> levelTable{{
    {0, 1, 4, false, -1}, {3, 7, 5, false, 0},   {2, 10, 13, false, 1},  {5, 16, 9, true, 2},   {19, 0, 4, false, -1},
    {6, 14, 2, false, 3}, {15, 13, 7, false, 4}, {4, 9, 12, true, 2},    {23, 7, 3, false, -1}, {8, 14, 5, false, 5},
    {0, 1, 4, false, 6},  {13, 14, 5, true, 2},  {12, 14, 5, false, -1}, {7, 14, 5, false, 7},  {10, 14, 5, false, 8},
    {4, 9, 12, true, 2},  {0, 14, 5, false, -1}, {6, 14, 2, false, 3},   {9, 4, 2, false, 9},   {14, 4, 2, true, 2},
}};

constexpr float garmentSlideFromZ = -22.53f;
constexpr float closetCameraX = -39.15f;

} // namespace

// ---- Engine hooks ---------------------------------------------------------------------------

void GameManager::start() {
    platform::Engine& eng = engine();
    screenWidth = static_cast<float>(eng.screen().width());
    screenHeight = static_cast<float>(eng.screen().height());
    eng.time().setTargetFrameRate(60);
    instance = this;

    platform::Store& store = eng.store();
    // Levels count from 1; a damaged save below that plays the first level.
    CurrentLevel = std::max(1, store.getInt(keys::currentLevel, keys::currentLevelAbsent));

    for (LevelContainer* group : levelContainers)
        if (group) group->object().setActive(false);
    if (!levelContainers.empty()) {
        currentLevelContainer = levelContainers[wrapIndex(CurrentLevel - 1, levelContainers.size())];
        if (currentLevelContainer) currentLevelContainer->object().setActive(true);
    }

    // The colour theme. The stored index is kept in range by levelComplete; a list shorter than
    // the theme count wraps instead of reading past its end.
    const int theme = store.getInt(keys::bgColors, keys::bgColorsAbsent);
    if (const Color* bg = wrapped(myBGColors, theme)) {
        if (myBGMesh) myBGMesh->material().setColor(*bg);
    }
    if (const Color* good = wrapped(goodBallColors, theme)) {
        if (goodBallBase) goodBallBase->setColor(*good);
        if (goodBallShatter) goodBallShatter->setColor(*good);
    }
    if (const Color* bad = wrapped(badBallColors, theme)) {
        if (badBallBase) badBallBase->setColor(*bad);
        if (badBallShatter) badBallShatter->setColor(*bad);
    }
    if (myUI) myUI->setupUIManager(theme);
    if (const Color* bg = wrapped(myBGColors, theme)) {
        eng.renderSettings().fogColor = *bg;
        if (myCam) myCam->setClearColor(*bg);
    }
    if (const Color* hit = wrapped(myBadHitColors, theme))
        if (badHitMatl) badHitMatl->setColor(*hit);

    if (myCam) camInitialPosition = myCam->transform().position();

    setupClothesController();

    // Taken after the level is built and before any input: the resting, lowered pose.
    if (myChar) {
        initialIronPoint = myChar->transform().position();
        initialIronRotation = myChar->transform().eulerAngles();
    }
    if (ironBody) {
        ironBodyinitialLocalPoistion = ironBody->localPosition();
        ironBodyinitialLocalRotation = ironBody->localEulerAngles();
    }

    invoke(&GameManager::disableOptimizationOBJS, 0.1f);

    eng.services().haptics().setDisabled(!keys::switchIsOn(store.getInt(keys::haptics, keys::switchAbsent)));
    eng.audio().setPaused(!keys::switchIsOn(store.getInt(keys::sound, keys::switchAbsent)));

    updateScoreUI();
}

void GameManager::update() {
    platform::Input& input = engine().input();
    const std::uint64_t frame = engine().time().frameCount();

    // A release in a frame without a fixed step: processInput never saw it, and by now the
    // listener has cleared the flag. Lift here, so the iron never stays down painting.
    if (input.pointerWentUp() && !input.pointerHeld() && pressedLastFrame && lastReleaseFrame != frame && !isGameOver &&
        !isGameWon)
        releaseIron();
    pressedLastFrame = PointerListener::_pressed;

    if (!PointerListener::_pressed) return;
    if (input.pointerWentDown() && !isGameOver) {
        dropIron();
        if (isClosetShown) doShirtClickSequence();
    }
    if (!isGameStarted || levelIsComplete || isDoingPreLevelComplete || pendingTransition) return;

    if (!myProgressGroup) return;
    const float bar = myProgressGroup->getProgressBarValue(currentClothingIndex);
    if (bar - deltaHapticBar > 0.01f) {
        deltaHapticBar = bar;
        engine().services().haptics().request(HapticKind::LightImpact);
    }
}

void GameManager::fixedUpdate() {
    if (PointerListener::_pressed && !isGameOver && !isGameWon) processInput();
}

void GameManager::onApplicationPause(bool /*paused*/) { engine().store().save(); }

void GameManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

GameManager::~GameManager() {
    if (instance == this) instance = nullptr;
}

// ---- Level setup ----------------------------------------------------------------------------

void GameManager::setupClothesController() {
    const int level = CurrentLevel;
    const Color* garmentColor = wrapped(clothesColor, level - 1);
    const Color* ironColor = wrapped(ironColors, level - 1);
    const Color clothing = garmentColor ? *garmentColor : Color::white();
    const Color iron = ironColor ? *ironColor : Color::white();

    if (level <= static_cast<int>(levelTable.size())) {
        const LevelRow& row = levelTable[static_cast<std::size_t>(std::max(level, 1) - 1)];
        setupLevel(row.shirt1, row.shirt2, row.shirt3, clothing, iron, !row.threeGarments);
        if (row.levelBasedObstacle >= 0 && myObstacleManager)
            myObstacleManager->enableObstacle(row.levelBasedObstacle, false);
        return;
    }

    platform::Random& random = engine().random();
    const int catalogue = myClothesController ? static_cast<int>(myClothesController->allClothes.size()) : 0;
    const int shirt1 = random.range(0, 8);
    const int shirt2 = random.range(8, 16);
    const int shirt3 = random.range(16, catalogue);
    setupLevel(shirt1, shirt2, shirt3, clothing, iron, level % 4 != 0);
    if (level % 4 != 1 && myObstacleManager) {
        const int general = static_cast<int>(myObstacleManager->GetObstacleObjects(true).size());
        // Entries 0 and 1 of the general list are never chosen; with no entry beyond them there
        // is nothing to enable.
        if (general > 2) myObstacleManager->enableObstacle(random.range(2, general), true);
    }
}

void GameManager::setupLevel(int shirt1, int shirt2, int shirt3, Color clothingColor, Color ironColor,
                             bool isOneShirt) {
    auto garment = [this](int number) -> Clothes* {
        if (!myClothesController) return nullptr;
        const auto& all = myClothesController->allClothes;
        if (number < 0 || number >= static_cast<int>(all.size())) return nullptr;
        return all[static_cast<std::size_t>(number)];
    };
    LevelContainer* slots = myClothesController ? myClothesController->myLevel : nullptr;
    if (slots && slots->myShirtTex.size() < 3) slots->myShirtTex.resize(3, nullptr);
    auto fillSlot = [&](std::size_t slot, Clothes* clothes) {
        if (slots && clothes) slots->myShirtTex[slot] = clothes->object().getComponent<platform::PaintableTexture>();
    };
    auto dress = [&](Clothes* clothes, int number) {
        if (!clothes) return;
        clothes->setIndex(number);
        if (auto* look = clothes->object().getComponentInChildren<platform::MeshRenderer>(true))
            look->material().setColor(clothingColor);
    };

    Clothes* first = garment(shirt1);
    fillSlot(0, first);
    if (isOneShirt) {
        currentLevelClothes[0] = first;
        dress(first, shirt1);
        if (myProgressGroup) myProgressGroup->setOneShirtMode(first ? first->topImage : nullptr);
        isOneShirtMode = true;
    } else {
        Clothes* second = garment(shirt2);
        Clothes* third = garment(shirt3);
        fillSlot(1, second);
        fillSlot(2, third);
        currentLevelClothes[0] = first;
        currentLevelClothes[1] = second;
        currentLevelClothes[2] = third;
        dress(first, shirt1);
        dress(second, shirt2);
        dress(third, shirt3);
        if (myProgressGroup)
            myProgressGroup->setTShirtImages(first ? first->topImage : nullptr, second ? second->topImage : nullptr,
                                             third ? third->topImage : nullptr);
    }

    currentIronColor = ironColor;
    updateSelectedObject();

    if (const auto* background = wrapped(BGMatls, CurrentLevel - 1))
        if (myBGMeshCamera) myBGMeshCamera->setSharedMaterial(*background);
    if (const Color* board = wrapped(ironBoardColors, CurrentLevel - 1))
        if (myIronBoard) myIronBoard->material().setColor(*board);
    if (shirtClosetColor) shirtClosetColor->setColor(clothingColor);
    if (myUI) {
        for (platform::Image* image : myUI->levelCompleteColorA)
            if (image) image->color = clothingColor;
        for (platform::Image* image : myUI->levelCompleteColorB)
            if (image) image->color = ironColor;
    }
    if (IronSquash) IronSquash->setMaxStretch(ironStretchFactor - 1.f);
    if (CurrentLevel % 4 == 0 && myIronBoard)
        if (const auto* special = wrapped(IroningBoardSpecialTextures, CurrentLevel / 4))
            myIronBoard->material().setMainTexture(*special);
    if (CurrentLevel > 4 && CurrentLevel % 4 == 1 && mySpawnerContainer)
        mySpawnerContainer->revealRandomGemObject(engine().random().range(5, 10));
}

void GameManager::updateSelectedObject() {
    if (myIronMeshRend) myIronMeshRend->material().setColor(currentIronColor);
    if (ironMatl1) ironMatl1->setColor(currentIronColor);
    if (ironMatl2) ironMatl2->setColor(currentIronColor);

    for (platform::SceneObject* model : customizationContainer)
        if (model) model->setActive(false);
    const int chosen = engine().store().getInt(keys::currentUnlockItem(0), 0);
    if (chosen < 0 || chosen >= static_cast<int>(customizationContainer.size())) return;
    platform::SceneObject* model = customizationContainer[static_cast<std::size_t>(chosen)];
    if (!model) return;
    model->setActive(true);

    if (auto* own = model->getComponent<platform::MeshRenderer>()) {
        myIronMeshRend = own;
        return;
    }
    platform::MeshRenderer* firstShown = nullptr;
    std::vector<platform::MeshRenderer*> shown;
    for (platform::MeshRenderer* renderer : model->getComponentsInChildren<platform::MeshRenderer>())
        if (renderer->enabled()) shown.push_back(renderer);
    if (shown.empty()) return;
    firstShown = shown.front();
    myIronMeshRend = firstShown;
    for (platform::MeshRenderer* renderer : shown)
        if (renderer != firstShown) renderer->setSharedMaterial(firstShown->drawnMaterial());
}

void GameManager::prepareShirtGame() {
    watchCurrentGarment();
    if (!currentLevelContainer) return;
    const auto slot = static_cast<std::size_t>(currentClothingIndex);
    if (slot >= currentLevelContainer->myShirtTex.size() || !currentLevelContainer->myShirtTex[slot]) return;
    platform::PaintableTexture* paintable = currentLevelContainer->myShirtTex[slot];
    platform::SceneObject& shown = paintable->object();
    shown.setActive(true);
    // While it grows from nothing the whole garment fits under the brush: a press during the
    // scale-in would iron it in one dab. It takes paint once it has its full size.
    paintable->setEnabled(false);
    platform::Transform& tf = shown.transform();
    engine().tweens().scale(tf, tf.localScale(), 1.5f).from(0.f).setEase(Ease::InOutExpo).onComplete([paintable] {
        paintable->setEnabled(true);
    });
}

void GameManager::disableOptimizationOBJS() {
    if (pointLightFold) pointLightFold->setActive(false);
}

void GameManager::watchCurrentGarment() {
    // The counter must follow the garment being ironed: left on the previous one, a new
    // garment would start with the old one's coverage and be done at once.
    if (!myColor || !currentLevelContainer) return;
    const auto slot = static_cast<std::size_t>(currentClothingIndex);
    if (slot < currentLevelContainer->myShirtTex.size() && currentLevelContainer->myShirtTex[slot])
        myColor->setTarget(currentLevelContainer->myShirtTex[slot]);
}

// ---- Iron control ---------------------------------------------------------------------------

void GameManager::processInput() {
    platform::Input& input = engine().input();
    const float dt = engine().time().deltaTime();
    if (input.pointerHeld()) {
        const platform::Vec2 pixels = input.pointerPosition();
        // Both coordinates over the width: equal finger travel moves the iron equally on both axes.
        const float nx = pixels.x / screenWidth;
        const float ny = pixels.y / screenWidth;
        deltaTouchX = std::isnan(lastTouchX) ? 0.f : nx - lastTouchX;
        deltaTouchY = std::isnan(lastTouchY) ? 0.f : ny - lastTouchY;
        lastTouchX = nx;
        lastTouchY = ny;

        const Vec3 facing(20.f * deltaTouchY, 0.f, -20.f * deltaTouchX);
        if ((20.f * deltaTouchX != 0.f || 20.f * deltaTouchY != 0.f) && !pendingTransition && myChar) {
            platform::Transform& iron = myChar->transform();
            const platform::Quat toward = platform::lookRotation(facing, Vec3(0.f, 1.f, 0.f));
            iron.setRotation(platform::slerp(iron.rotation(), toward, std::min(7.f * dt, 1.f)));
        }

        if (!isGameStarted)
            startTheGame();
        else if (!pendingTransition)
            moveThePlayer(deltaTouchX * easeValue * dt, deltaTouchY * easeValue * dt);
    } else if (input.pointerWentUp()) {
        releaseIron();
    }
}

void GameManager::releaseIron() {
    // Several fixed steps of one frame all see the same release; it lifts the iron once.
    const std::uint64_t frame = engine().time().frameCount();
    if (lastReleaseFrame == frame) return;
    lastReleaseFrame = frame;
    lastTouchX = std::numeric_limits<float>::quiet_NaN();
    lastTouchY = std::numeric_limits<float>::quiet_NaN();
    deltaTouchX = 0.f;
    deltaTouchY = 0.f;
    liftIron();
}

void GameManager::moveThePlayer(float valueX, float valueY) {
    if (!myChar) return;
    // Upper bound first, then lower: with crossed bounds the lower one wins.
    const float cx = std::max(std::min(valueX, maxValue), minValue);
    const float cy = std::max(std::min(valueY, maxValue), minValue);
    platform::Transform& iron = myChar->transform();
    iron.translate(Vec3(cx, 0.f, cy));

    Vec3 p = iron.position();
    if (minPosition && p.x < minPosition->position().x) p.x = minPosition->position().x + 0.0001f;
    if (maxPosition && p.x > maxPosition->position().x) p.x = maxPosition->position().x - 0.0001f;
    if (minYPosition && p.z < minYPosition->position().z) p.z = minYPosition->position().z + 0.0001f;
    if (maxYPosition && p.z > maxYPosition->position().z) p.z = maxYPosition->position().z - 0.0001f;
    if (p != iron.position()) iron.setPosition(p);
}

void GameManager::dropIron() {
    if (pendingTransition) return;
    if (myhitBetween) myhitBetween->setEnabled(true);
    if (colliderContainer) colliderContainer->setActive(true);
    if (ironBody) {
        auto& tweens = engine().tweens();
        tweens.killById(ironBody);
        tweens.moveLocal(*ironBody, ironBodyinitialLocalPoistion, 0.25f).setEase(Ease::Linear).setId(ironBody);
        tweens.rotateLocal(*ironBody, ironBodyinitialLocalRotation, 0.25f).setEase(Ease::Linear).setId(ironBody);
    }
    if (sound()) sound()->playIronDropSound();
    if (steamDropFX) steamDropFX->play();
    engine().services().haptics().request(HapticKind::MediumImpact);
}

void GameManager::liftIron() {
    if (pendingTransition) return;
    if (myhitBetween) myhitBetween->setEnabled(false);
    if (colliderContainer) colliderContainer->setActive(false);
    if (ironBody && targetIronBodyLiftLocalPosition) {
        auto& tweens = engine().tweens();
        tweens.killById(ironBody);
        tweens.moveLocal(*ironBody, targetIronBodyLiftLocalPosition->localPosition(), 0.25f)
            .setEase(Ease::Linear)
            .setId(ironBody);
        tweens.rotateLocal(*ironBody, targetIronBodyLiftLocalPosition->localEulerAngles(), 0.25f)
            .setEase(Ease::Linear)
            .setId(ironBody);
    }
    if (sound()) sound()->playIronPickupSound();
    engine().services().haptics().request(HapticKind::LightImpact);
}

void GameManager::startTheGame() {
    if (myUI) myUI->TitleScreenFade();
    isGameStarted = true;
    if (myChar) myChar->startTheGame();
    startRoutine(scoreAdder());
    prepareShirtGame();
    startRoutine(updateCurrentProgressBar());
    startRoutine(updateThePercentageColorValue());
}

// ---- Ironing progress -----------------------------------------------------------------------

platform::Routine GameManager::updateThePercentageColorValue() {
    for (;;) {
        percentageColorValue = myColor ? myColor->coveredRatio() * 100.f : 0.f;
        co_await platform::wait(1.5f);
    }
}

platform::Routine GameManager::updateCurrentProgressBar() {
    for (;;) {
        const float v = percentageColorValue;
        if (testTextPercentage) testTextPercentage->string = shortestDecimal(v) + "%";

        if (isGameStarted && !levelIsComplete && !isDoingPreLevelComplete && v > currentBarProgress &&
            myProgressGroup) {
            // The rewards read the bar before this step moves it: they answer the previous rise.
            const float bar = myProgressGroup->getProgressBarValue(currentClothingIndex);
            if (CurrentLevel > 4 && CurrentLevel % 4 == 1 && bar - deltaGemBar > 0.2f) {
                deltaGemBar = bar;
                if (bar < 0.81f) {
                    if (mySpawnerContainer) mySpawnerContainer->revealRandomGemObject(engine().random().range(5, 10));
                    if (sound()) sound()->gemCounter = 0.95f;
                }
            }
            if (bar - deltaProgessBar > 0.1f) {
                deltaProgessBar = bar;
                if (bar < 0.97f) {
                    const Vec3 above = (myChar ? myChar->transform().position() : Vec3(0.f)) + Vec3(0.f, 2.f, 0.f);
                    scoredAPoint(CurrentLevel, above, plusOneColor);
                }
                engine().services().haptics().request(HapticKind::MediumImpact);
            }

            currentBarProgress = v;
            const Clothes* ironing = currentClothingIndex >= 0 && currentClothingIndex < 3
                                         ? currentLevelClothes[static_cast<std::size_t>(currentClothingIndex)]
                                         : nullptr;
            const float full = ironing ? ironing->percentageForCompletion : 65.f;
            myProgressGroup->setProgressBarValue(currentClothingIndex, std::clamp(v / full, 0.f, 1.f));

            if (myProgressGroup->getProgressBarValue(currentClothingIndex) > 0.97f) {
                myProgressGroup->setProgressBarValue(currentClothingIndex, 1.f);
                myProgressGroup->hideShirtAndEnableCheck(currentClothingIndex);
                if (myUI) myUI->doPositiveMessagePopUp();
                deltaProgessBar = 0.f;
                deltaHapticBar = 0.f;

                if (currentClothingIndex > 1 || isOneShirtMode) {
                    liftIron();
                    pendingTransition = true;
                    preLevelComplete();
                    isDoingPreLevelComplete = true;
                    if (myUI && myUI->positiveMessageText) myUI->positiveMessageText->object().setActive(false);
                    engine().tweens().scale(myProgressGroup->transform(), 0.f, 0.5f);
                    engine().services().haptics().request(HapticKind::Success);
                } else {
                    beginGarmentChange();
                }
                if (IronSquash) IronSquash->setMaxStretch(ironStretchFactor - 1.f);
                percentageColorValue = 0.f;
                if (colliderContainer) colliderContainer->setActive(false);
            }
        }
        co_await platform::wait(0.1f);
    }
}

void GameManager::beginGarmentChange() {
    auto& tweens = engine().tweens();
    const auto i = static_cast<std::size_t>(currentClothingIndex);
    currentBarProgress = 0.f;

    if (currentLevelContainer && i + 1 < currentLevelContainer->myShirtTex.size()) {
        if (platform::PaintableTexture* done = currentLevelContainer->myShirtTex[i]) done->object().setActive(false);
        if (platform::PaintableTexture* next = currentLevelContainer->myShirtTex[i + 1]) {
            next->object().setActive(true);
            platform::Transform& tf = next->object().transform();
            tweens.moveLocalZ(tf, tf.localPosition().z, 2.f)
                .from(garmentSlideFromZ)
                .setEase(Ease::InOutCubic)
                .setDelay(1.f)
                .onComplete([this] { setLastInactive(); });
        }
    }
    currentClothingIndex = static_cast<std::int32_t>(i + 1);
    watchCurrentGarment();
    if (myPoofPS) myPoofPS->play();

    if (myChar && ironPoint) {
        platform::Transform& iron = myChar->transform();
        tweens.move(iron, ironPoint->position(), 1.5f).setEase(Ease::InOutExpo);
        tweens.rotate(iron, ironPoint->eulerAngles(), 1.5f).setEase(Ease::InOutExpo);
    }
    if (ironBody) {
        tweens.killById(ironBody);
        tweens.moveLocal(*ironBody, ironBodyinitialLocalPoistion, 0.5f).setEase(Ease::Linear).setId(ironBody);
        tweens.rotateLocal(*ironBody, ironBodyinitialLocalRotation, 0.5f).setEase(Ease::InOutExpo).setId(ironBody);
    }
    pendingTransition = true;
    if (sound()) sound()->playIronCompletedSound();
}

void GameManager::setLastInactive() {
    if (myChar) {
        auto& tweens = engine().tweens();
        platform::Transform& iron = myChar->transform();
        tweens.move(iron, initialIronPoint, 1.f).onComplete([this] { completedReturnState(); });
        tweens.rotate(iron, initialIronRotation, 1.f).setEase(Ease::InOutExpo).onComplete([this] {
            completedReturnState();
        });
    } else {
        completedReturnState();
    }
    if (isDoingPreLevelComplete && myProgressGroup) myProgressGroup->object().setActive(false);
}

void GameManager::completedReturnState() {
    pendingTransition = false;
    // The iron comes back lowered; it paints and can be hit only while the finger is down, so a
    // finger lifted during the change leaves no iron painting on its own.
    const bool fingerDown = PointerListener::_pressed;
    if (myhitBetween) myhitBetween->setEnabled(fingerDown);
    if (colliderContainer) colliderContainer->setActive(fingerDown);
    if (sound()) sound()->playIronDropSound();
    percentageColorValue = 0.f;
}

// ---- Score and rewards ----------------------------------------------------------------------

void GameManager::addPointsToScore(std::int32_t amount) {
    platform::Store& store = engine().store();
    store.setInt(keys::coins, store.getInt(keys::coins, keys::coinsAbsent) + amount);
    updateScoreUI();
}

void GameManager::updateScoreUI() {
    if (myUI && myUI->scoreText)
        myUI->scoreText->string = std::to_string(engine().store().getInt(keys::coins, keys::coinsAbsent));
}

void GameManager::scoredAPoint(std::int32_t value, Vec3 spawnLocation, Color _hitColor) {
    if (isGameOver) return;
    score += value;
    if (platform::SceneObject* text = doPlusOneMove(value, spawnLocation, _hitColor))
        text->transform().setLocalScale(text->transform().localScale() * 1.5f);
}

void GameManager::forceUpdateScoreUI() {
    accumulatorScore = score;
    if (myUI && myUI->myScoreText) myUI->myScoreText->string = std::to_string(score);
}

platform::SceneObject* GameManager::doPlusOneMove(std::int32_t value, Vec3 spawnLocation, Color _hitColor) {
    if (!objectPool) return nullptr;
    platform::SceneObject* shown = objectPool->spawn(plusOneItem, spawnLocation);
    if (!shown) return nullptr;
    platform::Transform& tf = shown->transform();
    tf.setLocalScale(initialTextScale);

    auto& tweens = engine().tweens();
    platform::Text* label = shown->getComponentInChildren<platform::Text>(true);
    // A reused text drops its earlier rise and fade, back at their start state.
    if (label) {
        tweens.restart(label);
        tweens.rewind(label);
    }
    tweens.restart(&tf);
    tweens.rewind(&tf);

    tf.setPosition(spawnLocation);
    if (label) {
        label->color = _hitColor;
        label->string = "+" + std::to_string(value);
    }
    tweens.moveY(tf, tf.position().y + 3.f, 2.f);
    if (label) platform::fadeAlpha(tweens, *label, 0.f, 1.f).setDelay(1.2f);
    return shown;
}

platform::Routine GameManager::scoreAdder() {
    float pause = 0.02f;
    for (;;) {
        if (accumulatorScore < score) {
            ++accumulatorScore;
            if (myUI && myUI->myScoreText) myUI->myScoreText->string = std::to_string(accumulatorScore);
            pause /= 1.2f;
            co_await platform::wait(pause);
        } else {
            pause = 0.02f;
            co_await platform::wait(0.02f);
        }
    }
}

void GameManager::scoredHitPoints(std::int32_t value, Vec3 spawnLocation, Color _hitColor) {
    score += value;
    forceUpdateScoreUI();
    doPlusOneMove(value, Vec3(spawnLocation.x, spawnLocation.y, -1.f), _hitColor);
}

void GameManager::doBonusTopEffect(Color bonusColor) {
    if (myUI) {
        myUI->doWallHitFlash();
        myUI->doTopWallHitFlash();
        myUI->doPositiveMessagePopUp();
    }
    scoredAPoint(20, spawnBonusPointPosition ? spawnBonusPointPosition->position() : Vec3(0.f), bonusColor);
    if (myCelebratePS) myCelebratePS->play();
    if (myCam) {
        engine().tweens().shakePosition(myCam->transform(), 1.f, 0.2f, 10.f, 90.f, false, true).onComplete([this] {
            if (myCam) myCam->transform().setPosition(camInitialPosition);
        });
    }
    if (myUI) myUI->doSpecialCelebration();
}

void GameManager::moveAndPlayHitPS(Vec3 position, Color color, platform::Transform* other, float magnitudeVelocity) {
    if (myHitPS) {
        myHitPS->transform().setPosition(position);
        myHitPS->play();
        myHitPS->transform().setParent(other, true);
    }
    if (myHitPS2) {
        myHitPS2->settings().emissionRate = magnitudeVelocity > 5.f ? 2.f : 0.5f;
        myHitPS2->transform().setPosition(position);
        myHitPS2->play();
    }
    if (hitPSMatl) hitPSMatl->setColor(color);
}

// ---- Completion and folding -----------------------------------------------------------------

void GameManager::preLevelComplete() {
    if (firstConfetti) firstConfetti->play();
    if (myCam)
        engine()
            .tweens()
            .moveX(myCam->transform(), closetCameraX, 1.f)
            .setEase(Ease::InOutExpo)
            .setDelay(2.5f)
            .onComplete([this] { doShowCloset(); });
    else
        doShowCloset();
    if (myUI) myUI->doHideCircularGague();
}

void GameManager::doShowCloset() {
    auto& tweens = engine().tweens();
    if (closetOBJ) {
        closetOBJ->setActive(true);
        platform::Transform& tf = closetOBJ->transform();
        tweens.scale(tf, tf.localScale(), 0.5f).from(0.f).setEase(Ease::InOutExpo).onComplete([this] {
            letPlayerFoldClothes();
        });
    } else {
        letPlayerFoldClothes();
    }

    const Clothes* folding = currentClothingClickIndex >= 0 && currentClothingClickIndex < 3
                                 ? currentLevelClothes[static_cast<std::size_t>(currentClothingClickIndex)]
                                 : nullptr;
    if (folding && clothesAnimationContainer) {
        const auto& copies = clothesAnimationContainer->animatableClothing;
        const int index = folding->index;
        if (index >= 0 && index < static_cast<int>(copies.size()) && copies[static_cast<std::size_t>(index)]) {
            platform::Animation& copy = *copies[static_cast<std::size_t>(index)];
            copy.object().setActive(true);
            platform::Transform& tf = copy.object().transform();
            tweens.scale(tf, tf.localScale(), 0.3f).from(0.f).setEase(Ease::InOutExpo);
            ClothesAnimationContainer::dressFoldingCopy(copy, folding);
        }
    }
    if (pointLightFold) pointLightFold->setActive(true);
}

void GameManager::letPlayerFoldClothes() {
    isClosetShown = true;
    if (sparklesPS) sparklesPS->play();
    if (taptapUI) taptapUI->setActive(true);
}

void GameManager::doShirtClickSequence() {
    if (currentClothingClickIndex > 2 || currentClothingClickIndex < 0 || finishedShirtSequence) return;
    const Clothes* folding = currentLevelClothes[static_cast<std::size_t>(currentClothingClickIndex)];
    // A garment slot left empty by a broken catalogue folds as if already thrown.
    const bool done =
        !folding || !clothesAnimationContainer || clothesAnimationContainer->playAnimationForClothing(folding->index);
    auto& haptics = engine().services().haptics();
    if (!done) {
        haptics.request(HapticKind::MediumImpact);
        if (!alreadyPlayingSparkles && sparklesPS) sparklesPS->play();
        alreadyPlayingSparkles = true;
        addPointsToScore(5);
        return;
    }
    if (sparklesPS) sparklesPS->stop();
    ++currentClothingClickIndex;
    if (currentClothingClickIndex >= 3 || isOneShirtMode) {
        levelComplete();
        if (sound()) sound()->playLevelComplete();
        if (taptapUI) taptapUI->setActive(false);
        finishedShirtSequence = true;
    } else if (sound()) {
        sound()->playCompleteClothing();
    }
    haptics.request(HapticKind::Success);
    alreadyPlayingSparkles = false;
}

void GameManager::levelComplete() {
    if (levelIsComplete) return;
    levelIsComplete = true;
    if (myUI) myUI->showLevelCompleteSequence();

    platform::Engine& eng = engine();
    platform::Store& store = eng.store();
    const int nextLevel = store.getInt(keys::currentLevel, keys::currentLevelAbsent) + 1;
    store.setInt(keys::currentLevel, nextLevel);
    int theme = store.getInt(keys::bgColors, keys::bgColorsAbsent) + 1;
    if (theme >= static_cast<int>(goodBallColors.size())) theme = 0;
    store.setInt(keys::bgColors, theme);
    isGameWon = true;
    if (ControlPoint) ControlPoint->setRotation(platform::Quat(1.f, 0.f, 0.f, 0.f));

    platform::Random& random = eng.random();
    const float shown = store.getFloat(keys::percentage, keys::percentageAbsent);
    const float fall = shown > 10.f ? random.range(0.1f, 1.9f) : random.range(0.01f, 0.1f);
    store.setFloat(keys::percentage, shown - fall);
    if (store.getFloat(keys::percentage, keys::percentageAbsent) < 1.f)
        store.setFloat(keys::percentage, random.range(0.1f, 1.f));

    if (myCelebratePS) myCelebratePS->play();
    if (myChar) myChar->stopAllAnimations();
    eng.services().adverts().showInterstitial();
    eng.services().haptics().request(HapticKind::Success);
    eng.services().social().logEvent("fb_mobile_level_achieved", static_cast<float>(nextLevel),
                                     {{"CurrentLevel", platform::AnalyticsValue(nextLevel)}});
}

} // namespace game
