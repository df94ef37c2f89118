/*
 * Builds a playable scene on a headless runtime and gives tests short calls to drive it and read
 * it back. The constructor creates the objects group by group, keeps raw pointers to those that
 * tests inspect, and ends by wiring them into the GameManager. A test then adjusts fields, calls
 * startLevel to store the level and run the first frame, and calls firstTouch to begin play. From
 * there cover writes an exact coverage into the current garment's mask, stepping the runtime lets
 * the game react, and the small counters at the end report haptics, sounds and active objects.
 */
#pragma once
// A small game scene for the play tests: a board with limit markers, an iron (root, body, lift
// marker, painter, colliders, steam, squash spring), a catalogue of 24 tiny garments whose masks
// are one row of 1000 cloth texels (so coverage is set to the tenth of a percent), the progress
// row, the HUD labels, a full-screen pointer listener, the sound manager, obstacles, gems, the
// floating-text pool, the closet and the folding copies (three clips each).
//
// Fields and the store may be changed after construction and before the first step; the first
// step runs every start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "backends/headless/HeadlessRuntime.h"
#include "board/GemSpawnerContainer.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintRegistry.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SquashStretch.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "play/PointerListener.h"
#include "support/TestSupport.h"
#include "ui/ProgressGroupManager.h"
#include "ui/UIManager.h"

namespace playtest {

using namespace platform;
using game::GameManager;

// Sets the length of both the catalogue and the folding copies, which separate loops fill. Sharing
// the constant keeps entry i of one list beside entry i of the other.
inline constexpr int garmentCount = 24;
// With 1000 texels in the row, one texel is worth 0.1 percent. The factor of 10 in cover relies on
// this value, so changing one without the other would shift the coverages the tests ask for.
inline constexpr int maskTexels = 1000;

// GoogleTest constructs a new fixture object for each test, so scene changes made by one test do
// not reach the next. The pointers below own nothing: their objects are created in the scene,
// which is reached through rt.
struct PlayFixture : ::testing::Test {
    // Declared first because engine, scene and store are references taken from it, and members are
    // initialised in declaration order. Placed below them, it would be used before it is
    // constructed.
    HeadlessRuntime rt{testsupport::quietSettings(7)};
    Engine& engine = rt.engine();
    Scene& scene = engine.scene();
    Store& store = engine.store();

    GameManager* gm = nullptr;
    game::PlayerCharacter* iron = nullptr;
    Transform* body = nullptr;
    Transform* lift = nullptr;
    TexturePainter* painter = nullptr;
    SceneObject* colliders = nullptr;
    ParticleSystem* steam = nullptr;
    SquashStretch* squash = nullptr;
    ColorCounter* counter = nullptr;
    Transform* parkPoint = nullptr;
    // Filled in step with controller->allClothes, so clothes[16] here is the garment at index 16
    // of the controller's list.
    std::vector<game::Clothes*> clothes;
    game::ClothesController* controller = nullptr;
    // Three containers exist, but the constructor hands only groups[0] to the controller and the
    // manager. The other two stay unconnected until a test wires them in.
    std::vector<game::LevelContainer*> groups;
    game::ProgressGroupManager* row = nullptr;
    game::UIManager* ui = nullptr;
    game::SoundManager* sounds = nullptr;
    game::ObstacleManager* obstacles = nullptr;
    game::GemSpawnerContainer* gems = nullptr;
    game::ClothesAnimationContainer* closetCopies = nullptr;
    ObjectPool* pool = nullptr;
    Camera* camera = nullptr;
    // Also passed to the manager as customizationContainer. Entry 0 supplies the renderer for both
    // myIronMeshRend and ironMesh, so it must carry a MeshRenderer on the object itself.
    std::vector<SceneObject*> ironModels;
    MeshRenderer* board = nullptr;

    // World position where the iron begins. Tests compare against it to check that a parked iron
    // came back, so the scene and the expectations share one constant.
    static constexpr Vec3 ironStart{0.f, 0.5f, 0.f};
    // Local to the iron, not a world position. The body and the lift marker are both children of
    // the iron, so this offset can be compared directly with the body's local position.
    static constexpr Vec3 liftedBody{0.f, 1.f, 0.f};

    PlayFixture() {
        rt.setScreenSize(540, 960);
        // Lives until the constructor returns, so the objects and components below are all made
        // within its scope.
        Scene::Build build(scene);
        // A hundred zero samples are enough, since plays() recognises a clip by its name and not
        // by its content.
        auto clip = [](const std::string& name) {
            return AudioClip::fromFloat(name, 1000, 1, std::vector<float>(100, 0.f));
        };

        auto& boardObject = scene.createObject("Board");
        board = &boardObject.addComponent<MeshRenderer>();
        auto& registry = boardObject.addComponent<PaintRegistry>();
        auto marker = [&](const std::string& name, Vec3 at) {
            auto& o = scene.createObject(name, &boardObject.transform());
            o.transform().setPosition(at);
            return &o.transform();
        };
        // The limits run from -5 to 5 in x and from -4 to 4 in z, with the iron's start in the
        // middle. The z markers later fill minYPosition and maxYPosition, so Y in those manager
        // fields means the depth axis.
        Transform* minX = marker("minX", {-5.f, 0.f, 0.f});
        Transform* maxX = marker("maxX", {5.f, 0.f, 0.f});
        Transform* minZ = marker("minZ", {0.f, 0.f, -4.f});
        Transform* maxZ = marker("maxZ", {0.f, 0.f, 4.f});
        // At x = 8 this lies 3 beyond the right limit, at the iron's own height of 0.5. Its 90
        // degree turn differs from the iron's unrotated start, so a test can tell parked from
        // returned by rotation as well as by position.
        parkPoint = marker("park", {8.f, 0.5f, 0.f});
        parkPoint->setEulerAngles({0.f, 90.f, 0.f});

        auto& ironObject = scene.createObject("Iron");
        ironObject.transform().setPosition(ironStart);
        iron = &ironObject.addComponent<game::PlayerCharacter>();
        painter = &ironObject.addComponent<TexturePainter>();
        // The garments' paintable textures below are given this same registry; it is the object
        // that the brush and the cloth have in common.
        painter->setRegistry(&registry);
        // Starts switched off, so a test that finds it enabled knows that the game lowered the
        // iron.
        painter->setEnabled(false);
        steam = &ironObject.addComponent<ParticleSystem>();
        steam->settings().playOnAwake = false;
        counter = &ironObject.addComponent<ColorCounter>();
        auto& bodyObject = scene.createObject("Body", &ironObject.transform());
        body = &bodyObject.transform();
        squash = &bodyObject.addComponent<SquashStretch>();
        // Carries a pose only: 1 up and rolled 20 degrees about z. It is a sibling of the body, so
        // its local values are in the body's own space, and the manager receives it as the lift
        // target.
        auto& liftObject = scene.createObject("LiftPose", &ironObject.transform());
        liftObject.transform().setLocalPosition(liftedBody);
        liftObject.transform().setLocalEulerAngles({0.f, 0.f, 20.f});
        lift = &liftObject.transform();
        // Left empty, because tests read only its active flag to learn whether an obstacle can hit
        // the iron.
        colliders = &scene.createObject("Colliders", &ironObject.transform());

        auto& catalogue = scene.createObject("Catalogue");
        controller = &catalogue.addComponent<game::ClothesController>();
        for (int i = 0; i < garmentCount; ++i) {
            auto& g = scene.createObject("Garment" + std::to_string(i), &catalogue.transform());
            g.transform().setLocalPosition({0.f, 0.f, 0.f});
            auto& c = g.addComponent<game::Clothes>();
            c.topImage = std::make_shared<Sprite>(std::make_shared<Texture>(2, 2));
            auto& paintable = g.addComponent<PaintableTexture>();
            paintable.setTextureSize(maskTexels, 1);
            // The area runs from -3 to 3 on both axes, which puts the garment's origin, above
            // which the iron starts, in its middle and not on an edge.
            paintable.setUvArea({-3.f, -3.f}, {3.f, 3.f});
            paintable.setRegistry(&registry);
            g.addComponent<MeshRenderer>();
            // Garments wait inactive, so an active one has been brought out by the game. The
            // garment change test relies on this for indexes 5 and 16.
            g.setActive(false);
            clothes.push_back(&c);
            controller->allClothes.push_back(&c);
        }
        for (int i = 0; i < 3; ++i)
            groups.push_back(&scene.createObject("Group" + std::to_string(i)).addComponent<game::LevelContainer>());
        controller->myLevel = groups[0];

        auto& cameraObject = scene.createObject("Camera");
        cameraObject.transform().setPosition({0.f, 10.f, -10.f});
        camera = &cameraObject.addComponent<Camera>();

        // The interface: HUD labels, the progress row and the full-screen listener.
        auto& canvasObject = scene.createObject("Canvas");
        canvasObject.addComponent<Canvas>();
        // Without a parent the object goes directly under the canvas, so callers name a parent
        // only for nested pieces.
        auto uiObject = [&](const std::string& name, Transform* parent = nullptr) -> SceneObject& {
            return scene.createObject(name, parent ? parent : &canvasObject.transform());
        };
        auto image = [&](const std::string& name, Transform* parent = nullptr) {
            auto& img = uiObject(name, parent).addComponent<Image>();
            // Plain images give up pointer hits, so they cannot take a press meant for the
            // full-screen listener.
            img.raycastTarget = false;
            return &img;
        };
        auto text = [&](const std::string& name) { return &uiObject(name).addComponent<Text>(); };

        auto& rowObject = uiObject("ProgressRow");
        row = &rowObject.addComponent<game::ProgressGroupManager>();
        for (int i = 0; i < 3; ++i) {
            auto& holder = uiObject("Slot" + std::to_string(i), &rowObject.transform());
            row->myProgressBars.push_back(&uiObject("Bar", &holder.transform()).addComponent<ProgressBar>());
        }
        auto& oneHolder = uiObject("OneSlot", &rowObject.transform());
        row->oneShirtModeProgressBar = &uiObject("Bar", &oneHolder.transform()).addComponent<ProgressBar>();
        // There are four marks and icons for three bars plus the single one. The progress tests
        // look for marks 0 to 2 on a three-garment level and for mark 3 on a one-garment level, so
        // the order matters.
        for (int i = 0; i < 4; ++i) {
            row->checkMarkIMGS.push_back(image("Check" + std::to_string(i), &rowObject.transform()));
            row->tShirtImages.push_back(image("Icon" + std::to_string(i), &rowObject.transform()));
        }

        auto& hud = uiObject("HUD");
        ui = &hud.addComponent<game::UIManager>();
        ui->scoreText = text("Coins");
        ui->myScoreText = text("Score");
        ui->positiveMessageText = text("Praise");
        ui->titleScreenImages.push_back(image("Title"));
        ui->titleText = {text("TitleLevel"), text("TitleBest")};
        ui->progressGroup = &rowObject;
        ui->levelCompleteColorA = {image("CompleteA")};
        ui->levelCompleteColorB = {image("CompleteB")};
        ui->levelCompleteUI = &uiObject("LevelComplete");
        // Hidden from the start, like the game over panel below, so an active flag later means
        // that the game opened it.
        ui->levelCompleteUI->setActive(false);
        ui->levelCompleteText = text("LevelCompleteHeading");
        ui->myStarCircularGague = &uiObject("StarGauge").addComponent<ProgressBar>();
        ui->gameOverUI = &uiObject("GameOver");
        ui->gameOverUI->setActive(false);

        auto& touch = uiObject("Touch");
        auto& touchImage = touch.addComponent<Image>();
        // Twice the 540 x 960 screen in both directions, with the same proportions. Unlike the
        // images made by the helper above, this one keeps its pointer hits, and alpha 0 hides it
        // from view.
        touchImage.size = {1080.f, 1920.f};
        touchImage.setAlpha(0.f);
        touch.addComponent<game::PointerListener>();

        auto& soundObject = scene.createObject("Sound");
        sounds = &soundObject.addComponent<game::SoundManager>();
        auto source = [&](const std::string& name) {
            return &scene.createObject(name, &soundObject.transform()).addComponent<AudioSource>();
        };
        sounds->music = source("music");
        sounds->audio1 = source("audio1");
        sounds->audio2 = source("audio2");
        sounds->audio3 = source("audio3");
        sounds->dropIron = clip("drop");
        sounds->pickupIron = clip("pickup");
        sounds->loopIroning = clip("loop");
        sounds->ironCompletedSound = clip("ironed");
        sounds->tapSoundFoldClothes = clip("fold");
        sounds->completedFoldClothes = clip("folded");
        sounds->winSound = clip("win");
        sounds->coinSound = clip("coin");
        sounds->playBTNSound = clip("click");

        auto& obstacleObject = scene.createObject("Obstacles");
        obstacles = &obstacleObject.addComponent<game::ObstacleManager>();
        auto obstacle = [&](const std::string& name) {
            auto& o = scene.createObject(name, &obstacleObject.transform());
            auto& ob = o.addComponent<game::ObstacleObject>();
            // The object is its own moving part here, so movement can be read straight from the
            // obstacle's transform.
            ob.targetToMove = &o.transform();
            o.setActive(false);
            return &ob;
        };
        // Level-based and general obstacles go into separate lists and start inactive, so
        // activeObstacles can count either list by itself.
        for (int i = 0; i < 10; ++i) obstacles->myLevelBasedObstacles.push_back(obstacle("Level" + std::to_string(i)));
        for (int i = 0; i < 5; ++i) obstacles->myObstacles.push_back(obstacle("General" + std::to_string(i)));

        auto& gemObject = scene.createObject("Gems");
        gems = &gemObject.addComponent<game::GemSpawnerContainer>();
        // Nine is also the upper bound in the gem reveal test, which expects from five to nine of
        // these to become active at once.
        for (int i = 0; i < 9; ++i) {
            auto& gem = scene.createObject("Gem" + std::to_string(i), &gemObject.transform());
            gem.setActive(false);
            gems->gemObjects.push_back(&gem);
        }

        auto& poolObject = scene.createObject("Pool");
        pool = &poolObject.addComponent<ObjectPool>();
        // The pool receives a recipe and not a finished object: the function builds a new object
        // with a Text on it when called. The Text is required, because tests read the award's
        // string and colour from it.
        pool->addItem(GameManager::plusOneItem,
                      Prefab("PlusOne",
                             [](Scene& s) -> SceneObject& {
                                 auto& o = s.createObject("PlusOne");
                                 o.addComponent<Text>();
                                 return o;
                             }),
                      2);

        auto& closet = scene.createObject("Closet");
        closet.setActive(false);
        auto& copies = scene.createObject("FoldingCopies");
        closetCopies = &copies.addComponent<game::ClothesAnimationContainer>();
        for (int i = 0; i < garmentCount; ++i) {
            auto& copy = scene.createObject("Copy" + std::to_string(i), &copies.transform());
            auto& animation = copy.addComponent<Animation>();
            // The clips are named 1, 2 and 3 and end at different heights. Clip 2, for example,
            // raises the copy to 0.1 * 2 = 0.2 within 0.2 s, so the resting height shows which
            // clip ran.
            for (int c = 1; c <= 3; ++c) {
                AnimationClip fold(std::to_string(c), 0.2f);
                fold.curve("", AnimatedProperty::LocalPosition)
                    .key(0.f, Vec3(0.f))
                    .key(0.2f, Vec3(0.f, 0.1f * static_cast<float>(c), 0.f));
                animation.addClip(std::move(fold));
            }
            scene.createObject("Skin", &copy.transform()).addComponent<SkinnedMeshRenderer>();
            copy.setActive(false);
            closetCopies->animatableClothing.push_back(&animation);
        }
        for (int k = 0; k < 3; ++k) {
            auto& target = scene.createObject("ThrowTarget" + std::to_string(k));
            // These points lie far outside the board's limits, and z values of 3, 4 and 5 keep
            // them apart, so the end point of a throw shows which target was used.
            target.transform().setPosition({-40.f, 1.f, 3.f + static_cast<float>(k)});
            closetCopies->shootClothesTargets.push_back(&target.transform());
        }

        auto& models = scene.createObject("IronModels", &ironObject.transform());
        for (int i = 0; i < 4; ++i) {
            auto& model = scene.createObject("Model" + std::to_string(i), &models.transform());
            if (i == 3) {
                // A model whose look is on its children only.
                scene.createObject("Handle", &model.transform()).addComponent<MeshRenderer>();
                scene.createObject("Plate", &model.transform()).addComponent<MeshRenderer>();
            } else {
                model.addComponent<MeshRenderer>();
            }
            ironModels.push_back(&model);
        }

        auto& managerObject = scene.createObject("GameManager");
        gm = &managerObject.addComponent<GameManager>();
        gm->levelContainers = {groups[0]};
        gm->myClothesController = controller;
        // Entries within a palette differ from one another, so the colour found on an object
        // reveals which index was used.
        gm->clothesColor = {Color::hex(0xFF0000), Color::hex(0x00FF00), Color::hex(0x0000FF)};
        gm->ironColors = {Color::hex(0x111111), Color::hex(0x222222)};
        gm->ironBoardColors = {Color::hex(0xAAAAAA)};
        gm->BGMatls = {std::make_shared<Material>("bg0"), std::make_shared<Material>("bg1")};
        // Three separate textures of one size: a test can tell them apart by pointer, not by
        // dimensions.
        gm->IroningBoardSpecialTextures = {std::make_shared<Texture>(1, 1), std::make_shared<Texture>(1, 1),
                                           std::make_shared<Texture>(1, 1)};
        gm->myBGMeshCamera = &scene.createObject("BGCamera").addComponent<MeshRenderer>();
        gm->myIronBoard = board;
        gm->shirtClosetColor = std::make_shared<Material>("closetShirt");
        gm->IronSquash = squash;
        gm->myObstacleManager = obstacles;
        gm->mySpawnerContainer = gems;
        gm->myProgressGroup = row;
        gm->myUI = ui;
        gm->myBGColors = {Color::hex(0x101010), Color::hex(0x202020), Color::hex(0x303030), Color::hex(0x404040)};
        // These three lists take the same four background colours, so an index that is valid for
        // one is valid for the others.
        gm->goodBallColors = gm->myBGColors;
        gm->badBallColors = gm->myBGColors;
        gm->myBadHitColors = gm->myBGColors;
        gm->myBGMesh = &scene.createObject("BG").addComponent<MeshRenderer>();
        gm->myCam = camera;
        gm->myChar = iron;
        gm->ironBody = body;
        gm->targetIronBodyLiftLocalPosition = lift;
        gm->myIronMeshRend = ironModels[0]->getComponent<MeshRenderer>();
        gm->ironMatl1 = std::make_shared<Material>("iron1");
        gm->ironMatl2 = std::make_shared<Material>("iron2");
        gm->customizationContainer = ironModels;
        gm->myhitBetween = painter;
        gm->myColor = counter;
        gm->colliderContainer = colliders;
        gm->steamDropFX = steam;
        gm->ironPoint = parkPoint;
        gm->easeValue = 500.f;
        gm->maxValue = 0.5f;
        gm->minValue = -0.5f;
        gm->minPosition = minX;
        gm->maxPosition = maxX;
        gm->minYPosition = minZ;
        gm->maxYPosition = maxZ;
        gm->plusOneColor = Color::hex(0xFFCC00);
        gm->testTextPercentage = text("Percentage");
        gm->objectPool = pool;
        gm->closetOBJ = &closet;
        gm->pointLightFold = &scene.createObject("FoldLight");
        gm->taptapUI = &uiObject("TapTap");
        gm->taptapUI->setActive(false);
        gm->clothesAnimationContainer = closetCopies;
        gm->ControlPoint = &scene.createObject("ControlPoint").transform();
        gm->ControlPoint->setEulerAngles({10.f, 20.f, 30.f});
        gm->sparklesPS = &scene.createObject("Sparkles").addComponent<ParticleSystem>();
        gm->firstConfetti = &scene.createObject("Confetti").addComponent<ParticleSystem>();
        gm->myCelebratePS = &scene.createObject("Celebrate").addComponent<ParticleSystem>();
        gm->myPoofPS = &scene.createObject("Poof").addComponent<ParticleSystem>();
        gm->goodBallBase = std::make_shared<Material>("goodBall");
        gm->goodBallShatter = std::make_shared<Material>("goodShatter");
        gm->badBallBase = std::make_shared<Material>("badBall");
        gm->badBallShatter = std::make_shared<Material>("badShatter");
        gm->badHitMatl = std::make_shared<Material>("badHit");
        gm->myHitPS = &scene.createObject("Hit").addComponent<ParticleSystem>();
        gm->myHitPS2 = &scene.createObject("Hit2").addComponent<ParticleSystem>();
        gm->hitPSMatl = std::make_shared<Material>("hit");
        gm->spawnBonusPointPosition = &scene.createObject("Bonus").transform();
        gm->ironMesh = ironModels[0]->getComponent<MeshRenderer>();
        gm->deadMatl = std::make_shared<Material>("dead");
        gm->deadMatlFloor = std::make_shared<Material>("deadFloor");
        // As with the steam, playing on awake is off, so an effect does not run merely because the
        // scene started. Without this the check that the confetti is playing would prove nothing.
        for (ParticleSystem* ps :
             {gm->sparklesPS, gm->firstConfetti, gm->myCelebratePS, gm->myPoofPS, gm->myHitPS, gm->myHitPS2})
            ps->settings().playOnAwake = false;
    }

    // A test may end with the finger still down, since firstTouch does not release it, so the
    // pressed flag is cleared here. The destructor body runs before the members are destroyed, so
    // engine still refers to a live runtime.
    ~PlayFixture() override { game::PointerListener::_pressed(engine) = false; }

    /// Stores the level to play and runs the first frame (every start).
    void startLevel(int level) {
        // Written before the step because that step runs the starts; a level stored afterwards
        // would come too late for them.
        store.setInt(game::keys::currentLevel, level);
        rt.step();
    }

    // Half of the 540 x 960 screen set in the constructor; the two must change together.
    Vec2 centre() const { return {270.f, 480.f}; }

    /// Press at the centre and keep holding through the next frame's fixed step, so play starts.
    void firstTouch() {
        // The finger is still down on return. A test that wants the iron lifted has to release it.
        rt.press(centre());
        rt.step(3);
    }

    /// The paintable texture of the garment being ironed.
    PaintableTexture& ironing() {
        // Looks the garment up anew through currentClothingIndex, so after a garment change the
        // same call gives the next garment. It needs a started level, because
        // currentLevelContainer is followed without a null check.
        return *gm->currentLevelContainer->myShirtTex[static_cast<std::size_t>(gm->currentClothingIndex)];
    }

    /// Paints the first `tenths` tenths of a percent of the garment being ironed.
    void cover(float percent) {
        PaintableTexture& p = ironing();
        // Converts percent to whole texels: 32.5 becomes 325. Adding 0.5 rounds to the nearest, so
        // a float product a hair below 631 still gives 631 and not 630.
        const int texels = static_cast<int>(percent * 10.f + 0.5f);
        // Clearing first makes the coverage absolute: asking for 30 and then 64 leaves 64 percent,
        // and a lower value can follow a higher one.
        p.mask().clearPaint();
        // The capsule runs between texel centres. For 325 texels it ends at 324.5, and the next
        // centre at 325.5 is a full texel away, outside the 0.4 radius. Zero is skipped because
        // even a capsule of no length would mark the first texel.
        if (texels > 0) p.mask().stampCapsule({0.5f, 0.5f}, {static_cast<float>(texels) - 0.5f, 0.5f}, 0.4f);
    }

    // A running total that includes the first touch, so tests note it beforehand and compare the
    // difference.
    int haptics(HapticKind kind) { return engine.services().haptics().count(kind); }
    std::size_t plays(const std::string& clipName) { return rt.audioLog().plays(clipName).size(); }

    // Reads the object's own flag, so the state of its parents plays no part in the count.
    int activeCount(const std::vector<SceneObject*>& list) const {
        int n = 0;
        for (auto* o : list) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Takes components where activeCount takes objects, and works for any component type that
    // offers object().
    template <class T>
    int activeObstacles(const std::vector<T*>& list) const {
        int n = 0;
        for (auto* o : list) n += o->object().activeSelf() ? 1 : 0;
        return n;
    }
};

} // namespace playtest
