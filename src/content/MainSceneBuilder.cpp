#include "content/MainSceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "audio/SteamHissFader.h"
#include "board/GemObject.h"
#include "board/GemSpawnerContainer.h"
#include "board/InteractiveCollider.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "boot/StoredProgress.h"
#include "content/ClothMaskOnShow.h"
#include "content/ContentChecks.h"
#include "content/GameUiBuilder.h"
#include "content/SceneKit.h"
#include "content/SceneLayout.h"
#include "content/SceneryBuilder.h"
#include "content/assets/AssetLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintRegistry.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/ObjectPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SquashStretch.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "play/CameraFraming.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/ClothesController.h"
#include "play/FrameAnchor.h"
#include "play/GameManager.h"
#include "play/IronShadow.h"
#include "play/LevelContainer.h"
#include "play/SmoothingSweep.h"
#include "play/SteamTrail.h"
#include "ui/SafeAreaKeeper.h"
#include "ui/SettingsContainer.h"

namespace content {

using platform::Color;
using platform::Quat;
using platform::Transform;
using platform::Vec3;

namespace {

constexpr int kLevelGroups = 3;
constexpr int kPlusOneCount = 10;
constexpr float kClosetScale = 0.8f;
constexpr float kFoldScale = 0.75f;

/// The camera's home rotation: looking from its home at the board.
Quat cameraHomeRotation() { return platform::lookRotation(layout::cameraLookAt - layout::cameraHome); }

/// Where the camera looks once the completion sequence has slid it over to the closet.
Vec3 closetCentre() {
    return {layout::closetCameraX + layout::cameraLookAt.x - layout::cameraHome.x, layout::cameraLookAt.y,
            layout::cameraLookAt.z};
}

platform::ParticleSystem& effect(platform::SceneObject& o, const platform::ParticleSettings& look) {
    auto& ps = o.addComponent<platform::ParticleSystem>();
    ps.settings() = look;
    // Every effect of the game is played by code at its moment.
    ps.settings().playOnAwake = false;
    return ps;
}

/// A static box (no body): what falling pieces land on.
platform::BoxCollider& solidBox(platform::SceneObject& o, Vec3 center, Vec3 size) {
    auto& box = o.addComponent<platform::BoxCollider>();
    box.center = center;
    box.size = size;
    return box;
}

/// The iron's looks on the board: its soft shadow on the cloth and the steam along its path.
void buildIronLooks(platform::Scene& scene, const AssetLibrary& assets, game::GameManager& gm) {
    const BoardLayout& l = assets.layout;
    const Vec3 sole = assets.irons.empty() ? Vec3(1.f, 0.5f, 1.6f) : assets.irons[0].size;
    platform::SceneObject& blob = kit::object(scene, "IronShadow", nullptr, Vec3(0.f, l.topY + 0.035f, 0.f));
    auto& shadow = blob.addComponent<game::IronShadow>();
    shadow.iron = &gm.myChar->transform();
    shadow.body = gm.ironBody;
    shadow.blob = &kit::drawn(blob, assets.unitQuad, assets.materials.shadow);
    shadow.surfaceY = l.topY + 0.035f;
    // The models' length lies along the root's x (they sit a quarter turn back).
    shadow.size = {sole.z * 1.4f, sole.x * 1.6f};
    shadow.castHeight = sole.y * 0.4f;
    shadow.liftHeight = l.ironLiftHeight;
    // The iron stays within its limits on the board; parked beside it, it casts on nothing.
    shadow.boardMin = l.ironMin - platform::Vec2(0.6f);
    shadow.boardMax = l.ironMax + platform::Vec2(0.6f);
    shadow.edgeFade = 0.5f; // full strength anywhere within the iron's limits
    for (const platform::Light* light : scene.findComponents<platform::Light>())
        if (light->type() == platform::LightType::Directional) shadow.lightDirection = light->direction();

    platform::SceneObject& puffs = kit::object(scene, "IronSteamTrail", nullptr);
    auto& trail = puffs.addComponent<game::SteamTrail>();
    trail.iron = &gm.myChar->transform();
    trail.down = gm.colliderContainer;
    trail.steam = &effect(puffs, assets.particles.steamTrail);
}

int wrapIndex(int value, int length) { return length > 0 ? ((value % length) + length) % length : 0; }

} // namespace

MainSceneBuilder::MainSceneBuilder(platform::Scene& scene, const AssetLibrary& assets) : scene(scene), assets(assets) {}

MainSceneRefs MainSceneBuilder::build() {
    // The same reading GameManager makes at start, so the garments are built into the group it plays.
    storedLevel = game::stored::playableLevel(scene.engine().store());
    // Before the music (which plays by itself) is made: a switched-off sound is never heard.
    game::applyStoredSwitches(scene.engine());
    // The theme this load starts in gives the editor colours (GameManager applies its own).
    themeIndex = static_cast<std::size_t>(
        wrapIndex(scene.engine().store().getInt(game::keys::bgColors, game::keys::bgColorsAbsent),
                  static_cast<int>(assets.themes.size())));
    theme = themeIndex < assets.themes.size() ? &assets.themes[themeIndex] : nullptr;
    buildManagers();
    buildCamera();
    buildLights();
    buildBackdrop();
    buildBoard();
    buildIron();
    buildGarments();
    buildLevelGroups();
    buildCloset();
    buildFraming();
    buildObstacles();
    buildGems();
    buildEffects();
    buildPool();
    buildAudio();
    buildUi();
    buildScenery(scene, assets, refs, refs.gameManager->myBGMeshCamera);
    for (const std::string& problem : findContentProblems(refs)) scene.engine().log().error("content: " + problem);
    return refs;
}

void MainSceneBuilder::buildManagers() {
    platform::SceneObject& o = kit::object(scene, "GameManager", nullptr);
    game::GameManager& gm = o.addComponent<game::GameManager>();
    refs.gameManager = &gm;
    refs.ironStoreItems = static_cast<int>(assets.irons.size());

    gm.clothesColor = assets.levels.clothesColor;
    gm.ironColors = assets.levels.ironColors;
    gm.ironBoardColors = assets.levels.ironBoardColors;
    gm.BGMatls = assets.levels.BGMatls;
    gm.IroningBoardSpecialTextures = assets.levels.IroningBoardSpecialTextures;
    gm.myBGColors = assets.themeLists.myBGColors;
    gm.goodBallColors = assets.themeLists.goodBallColors;
    gm.badBallColors = assets.themeLists.badBallColors;
    gm.myBadHitColors = assets.themeLists.myBadHitColors;

    const SharedMaterials& m = assets.materials;
    gm.goodBallBase = m.goodBallBase;
    gm.goodBallShatter = m.goodBallShatter;
    gm.badBallBase = m.badBallBase;
    gm.badBallShatter = m.badBallShatter;
    gm.badHitMatl = m.badHitMatl;
    gm.hitPSMatl = m.hitPSMatl;
    gm.deadMatl = m.deadMatl;
    gm.deadMatlFloor = m.deadMatlFloor;
    gm.ironMatl1 = m.ironMatl1;
    gm.ironMatl2 = m.ironMatl2;
    gm.shirtClosetColor = m.shirtClosetColor;

    // A full-width swipe carries the iron about one and a half board widths; one fixed step
    // never moves it more than half a unit, so a flick cannot tunnel through an obstacle.
    gm.easeValue = 400.f;
    gm.maxValue = 0.5f;
    gm.minValue = -0.5f;
    gm.plusOneColor = theme ? theme->hitText : Color::white();
    gm.initialTextScale = Vec3(1.f);
}

void MainSceneBuilder::buildCamera() {
    game::GameManager& gm = *refs.gameManager;
    platform::SceneObject& o = kit::object(scene, "MainCamera", nullptr, layout::cameraHome);
    o.setTag("MainCamera");
    o.transform().setRotation(cameraHomeRotation());
    auto& cam = o.addComponent<platform::Camera>();
    cam.setFieldOfView(layout::cameraFieldOfView);
    cam.setClipPlanes(0.3f, 220.f);
    if (theme) cam.setClearColor(theme->clear);
    gm.myCam = &cam;
    refs.camera = &cam;
    camera = &o.transform();

    platform::SceneObject& done = kit::object(scene, "CameraLevelCompletePose", nullptr, layout::cameraLevelComplete);
    done.transform().setRotation(
        platform::lookRotation(closetCentre() + Vec3(0.f, 1.f, 0.f) - layout::cameraLevelComplete));
    levelCompletePose = &done.transform();

    platform::SceneObject& store = kit::object(scene, "CameraStorePose", nullptr, layout::cameraStore);
    store.transform().setRotation(platform::lookRotation(layout::storeLookAt - layout::cameraStore));
    storePose = &store.transform();
}

void MainSceneBuilder::buildLights() {
    platform::SceneObject& sun = kit::object(scene, "Sun", nullptr, Vec3(0.f, 20.f, -10.f), Vec3(52.f, -28.f, 0.f));
    auto& light = sun.addComponent<platform::Light>();
    light.setColor(Color::hex(0xFFF4E6));
    light.setIntensity(1.05f);

    platform::RenderSettings& look = scene.engine().renderSettings();
    look.ambientColor = Color::hex(0x6E7391);
    look.fogEnabled = true;
    look.fogStart = 28.f;
    look.fogEnd = 90.f;
    if (theme) look.fogColor = theme->fog;
}

void MainSceneBuilder::buildBackdrop() {
    game::GameManager& gm = *refs.gameManager;
    // The backdrop takes the theme colour; the rug under the board takes the level's material,
    // so the two per-level looks never overwrite each other.
    // One instance for every backdrop piece (the floor here, the wall behind the closet), so
    // the theme colour GameManager gives myBGMesh's material reaches them all.
    backdropMaterial = std::make_shared<platform::Material>(
        assets.materials.background ? *assets.materials.background : platform::Material("Backdrop"));
    platform::SceneObject& back = kit::object(scene, "Backdrop", nullptr, Vec3(0.f, -7.f, 6.f));
    gm.myBGMesh = &kit::drawn(back, assets.board.backgroundMesh, nullptr);
    gm.myBGMesh->setMaterial(backdropMaterial);

    platform::SceneObject& rug =
        kit::object(scene, "Rug", nullptr, Vec3(0.f, -6.9f, 0.5f), Vec3(0.f), Vec3(13.f, 1.f, 17.f));
    gm.myBGMeshCamera =
        &kit::drawn(rug, assets.unitQuad, assets.levels.BGMatls.empty() ? nullptr : assets.levels.BGMatls[0]);
}

void MainSceneBuilder::buildBoard() {
    game::GameManager& gm = *refs.gameManager;
    const BoardLayout& l = assets.layout;
    platform::SceneObject& board = kit::object(scene, "IroningBoard", nullptr);
    gm.myIronBoard = &kit::drawn(board, assets.board.mesh, assets.materials.board);
    registry = &board.addComponent<platform::PaintRegistry>();
    platform::SceneObject& legs = kit::object(scene, "Legs", &board.transform());
    kit::drawn(legs, assets.board.legsMesh, assets.materials.boardLegs);
    // The board's top and the floor stop what falls: thrown pieces and board fragments.
    const platform::Vec2 topSize = l.topMax - l.topMin;
    const platform::Vec2 topMid = (l.topMax + l.topMin) * 0.5f;
    solidBox(board, Vec3(topMid.x, l.topY - 0.15f, topMid.y), Vec3(topSize.x, 0.3f, topSize.y));
    platform::SceneObject& floor = kit::object(scene, "Floor", nullptr, Vec3(0.f, -6.9f, 0.5f));
    solidBox(floor, Vec3(0.f, -0.5f, 0.f), Vec3(40.f, 1.f, 40.f));
    // The board and its stand break apart when the ground is killed.
    for (platform::SceneObject* breakable : {&board, &legs}) {
        auto& exploder = breakable->addComponent<platform::MeshExploder>();
        exploder.settings().maxFragments = 64;
        exploder.settings().lifetime = 6.f;
        gm.groundMeshExploders.push_back(&exploder);
    }

    Transform* b = &board.transform();
    gm.minPosition = &kit::object(scene, "LimitMinX", b, Vec3(l.ironMin.x, l.topY, 0.f)).transform();
    gm.maxPosition = &kit::object(scene, "LimitMaxX", b, Vec3(l.ironMax.x, l.topY, 0.f)).transform();
    gm.minYPosition = &kit::object(scene, "LimitMinZ", b, Vec3(0.f, l.topY, l.ironMin.y)).transform();
    gm.maxYPosition = &kit::object(scene, "LimitMaxZ", b, Vec3(0.f, l.topY, l.ironMax.y)).transform();

    // The park point beside the board, facing the way the iron faces at its start.
    gm.ironPoint = &kit::object(scene, "IronParkPoint", nullptr, l.parkPoint, Vec3(0.f, 90.f, 0.f)).transform();
    gm.spawnBonusPointPosition =
        &kit::object(scene, "BonusPointSpawn", nullptr, Vec3(0.f, l.topY + 2.f, l.ironMax.y)).transform();
}

void MainSceneBuilder::buildIron() {
    game::GameManager& gm = *refs.gameManager;
    const BoardLayout& l = assets.layout;
    // The root turns so its forward is the drag direction turned a quarter right (the facing
    // rule of the iron control); the models sit a quarter turn back, so the nose leads.
    platform::SceneObject& root = kit::object(scene, "Iron", nullptr, l.ironStart, Vec3(0.f, 90.f, 0.f));
    gm.myChar = &root.addComponent<game::PlayerCharacter>();
    // Moved by the iron control, never by the world: kinematic, so what it touches is reported.
    auto& ironBody = root.addComponent<platform::RigidBody>();
    ironBody.isKinematic = true;
    ironBody.useGravity = false;
    auto& painter = root.addComponent<platform::TexturePainter>();
    const Vec3 sole = assets.irons.empty() ? Vec3(1.f, 0.5f, 1.6f) : assets.irons[0].size;
    painter.brushRadius = std::max(0.3f, 0.5f * std::min(sole.x, sole.z));
    painter.setRegistry(registry);
    painter.setEnabled(false); // the first press lowers the iron and starts painting
    gm.myhitBetween = &painter;
    gm.myColor = &root.addComponent<platform::ColorCounter>();

    platform::SceneObject& body = kit::object(scene, "IronBody", &root.transform());
    auto& squash = body.addComponent<platform::SquashStretch>();
    // The level sets the stretch limit to 2; a brisk stroke should read as a squash, not a smear.
    squash.setFullStretchSpeed(60.f);
    gm.IronSquash = &squash;
    gm.ironBody = &body.transform();

    for (std::size_t i = 0; i < assets.irons.size(); ++i) {
        const IronModel& model = assets.irons[i];
        platform::SceneObject& m =
            kit::object(scene, "IronModel_" + model.name, &body.transform(), Vec3(0.f), Vec3(0.f, -90.f, 0.f));
        platform::MeshRenderer& r = kit::drawn(m, model.mesh, assets.materials.ironMatl1);
        m.setActive(i == 0);
        gm.customizationContainer.push_back(&m);
        if (i == 0) {
            gm.myIronMeshRend = &r;
            gm.ironMesh = &r;
        }
    }
    const Vec3 steamAt = assets.irons.empty() ? Vec3(0.f, 0.3f, 0.8f) : assets.irons[0].steamPoint;
    platform::SceneObject& steam =
        kit::object(scene, "SteamPuff", &body.transform(), platform::eulerToQuat(Vec3(0.f, -90.f, 0.f)) * steamAt,
                    Vec3(-90.f, 0.f, 0.f));
    gm.steamDropFX = &effect(steam, assets.particles.steam);

    platform::SceneObject& colliders = kit::object(scene, "Colliders", &body.transform());
    colliders.setActive(false); // active only while the iron is down
    gm.colliderContainer = &colliders;
    // The sole: its footprint, up to about half the iron's height (the models point +z and sit
    // a quarter turn back, so their length lies along the body's x).
    platform::SceneObject& soleObject = kit::object(scene, "SoleTrigger", &colliders.transform());
    platform::BoxCollider& soleBox =
        solidBox(soleObject, Vec3(0.f, sole.y * 0.25f, 0.f), Vec3(sole.z * 0.92f, sole.y * 0.5f, sole.x * 0.92f));
    soleBox.isTrigger = true;

    // The lifted pose: raised, nose tipped up a little.
    gm.targetIronBodyLiftLocalPosition =
        &kit::object(scene, "IronLiftPose", &root.transform(), Vec3(0.f, l.ironLiftHeight, 0.f), Vec3(0.f, 0.f, -8.f))
             .transform();

    platform::SceneObject& collect = kit::object(scene, "GemCollectBurst", &root.transform(), Vec3(0.f, 0.6f, 0.f));
    gm.myChar->collectPS = &effect(collect, assets.particles.gemBurst);
    buildIronLooks(scene, assets, gm);
}

void MainSceneBuilder::buildGarments() {
    auto& controllerObject = kit::object(scene, "ClothesController", nullptr);
    auto& controller = controllerObject.addComponent<game::ClothesController>();
    refs.clothes = &controller;
    refs.gameManager->myClothesController = &controller;

    platform::SceneObject& root = kit::object(scene, "Garments", nullptr, Vec3(0.f, assets.layout.topY + 0.02f, 0.f));
    garmentRoot = &root.transform();
    for (std::size_t i = 0; i < assets.garments.size(); ++i) {
        const GarmentAsset& g = assets.garments[i];
        platform::SceneObject& o = kit::object(scene, "Garment_" + g.key, garmentRoot);
        o.setActive(false); // the play routines show each garment when its turn comes
        auto& clothes = o.addComponent<game::Clothes>();
        clothes.topImage = g.icon;
        clothes.percentageForCompletion = g.percentageForCompletion;
        clothes.setIndex(static_cast<std::int32_t>(i));
        auto& paint = o.addComponent<platform::PaintableTexture>();
        if (paint.mask().width() != g.maskSize || paint.mask().height() != g.maskSize)
            paint.setTextureSize(g.maskSize, g.maskSize);
        paint.setUvArea(g.uvAreaMin, g.uvAreaMax);
        paint.setRegistry(registry);
        auto& shape = o.addComponent<ClothMaskOnShow>();
        shape.paintable = &paint;
        shape.clothTexels = &g.clothMask;
        platform::MeshRenderer& r = kit::drawn(o, g.mesh, g.material);
        r.material().setPaintMask(paint.texture());
        controller.allClothes.push_back(&clothes);
    }

    // A finished garment's last creases are pressed away in a sweep, steam along its front;
    // one put away at once is shown sweeping by a stand-in that then slides off the board.
    platform::SceneObject& sweepObject = kit::object(scene, "SmoothingSweep", garmentRoot);
    auto& sweep = sweepObject.addComponent<game::SmoothingSweep>();
    platform::SceneObject& standIn = kit::object(scene, "DoneGarmentStandIn", garmentRoot);
    sweep.standIn = &standIn.addComponent<platform::MeshRenderer>();
    standIn.setActive(false);
    platform::SceneObject& steam = kit::object(scene, "SweepSteam", nullptr);
    platform::ParticleSettings puffs = assets.particles.steam;
    puffs.startSpeed = {0.3f, 0.8f};
    puffs.startSize = {0.35f, 0.7f};
    puffs.shapeRadius = 0.5f;
    sweep.steam = &effect(steam, puffs);
    refs.gameManager->doneSweep = &sweep;
}

void MainSceneBuilder::buildLevelGroups() {
    game::GameManager& gm = *refs.gameManager;
    // Each group dresses the room around the board differently; the garments of the level
    // are its slots.
    const Color tints[kLevelGroups] = {Color::hex(0xC9A227), Color::hex(0x6C9A8B), Color::hex(0xB5838D)};
    for (int k = 0; k < kLevelGroups; ++k) {
        platform::SceneObject& group = kit::object(scene, "LevelGroup_" + std::to_string(k), nullptr);
        auto& container = group.addComponent<game::LevelContainer>();
        gm.levelContainers.push_back(&container);
        levelGroupObjects.push_back(&group);

        auto material = std::make_shared<platform::Material>("LevelGroupProp" + std::to_string(k));
        material->setColor(tints[k]);
        Transform* g = &group.transform();
        switch (k) {
        case 0: // a laundry basket by the board's far corner
            kit::drawn(
                kit::object(scene, "Basket", g, Vec3(-4.6f, -1.2f, 3.2f), Vec3(0.f, 18.f, 0.f), Vec3(2.2f, 1.4f, 1.6f)),
                assets.unitCube, material);
            break;
        case 1: // a stack of folded towels
            for (int t = 0; t < 3; ++t)
                kit::drawn(kit::object(scene, "Towel" + std::to_string(t), g, Vec3(-4.7f, -1.6f + 0.45f * t, 2.6f),
                                       Vec3(0.f, 8.f * t, 0.f), Vec3(1.8f, 0.4f, 1.3f)),
                           assets.unitCube, material);
            break;
        default: // a plant pot with its leaves
            kit::drawn(kit::object(scene, "Pot", g, Vec3(-4.8f, -1.4f, 3.4f), Vec3(0.f), Vec3(1.2f, 1.2f, 1.2f)),
                       assets.unitCube, material);
            kit::drawn(
                kit::object(scene, "Leaves", g, Vec3(-4.8f, -0.2f, 3.4f), Vec3(0.f, 45.f, 0.f), Vec3(1.6f, 1.4f, 1.6f)),
                assets.unitCube, assets.materials.goodBallBase);
            break;
        }
    }
    // GameManager shows the group of (level - 1) mod count and plays through its slots, while
    // level setup fills the catalogue's group: make them the same one.
    refs.levelGroupIndex = wrapIndex(storedLevel - 1, kLevelGroups);
    refs.clothes->myLevel = gm.levelContainers[static_cast<std::size_t>(refs.levelGroupIndex)];
}

void MainSceneBuilder::buildCloset() {
    game::GameManager& gm = *refs.gameManager;
    const ClosetAsset& c = assets.closet;
    // The closet faces the camera squarely once the camera has slid over to it.
    const Quat facing = cameraHomeRotation();
    // Scaled to fit the portrait view with its doors open, its middle where the camera looks.
    const Vec3 origin = closetCentre() - facing * (Vec3(0.f, 4.f, 1.f) * kClosetScale);
    platform::SceneObject& o = kit::object(scene, "Closet", nullptr, origin, Vec3(0.f), Vec3(kClosetScale));
    o.transform().setRotation(facing);
    kit::drawn(o, c.mesh, assets.materials.closet);
    kit::drawn(kit::object(scene, "Inside", &o.transform()), c.insideMesh, assets.materials.closetInside);
    if (c.stacksMesh)
        kit::drawn(kit::object(scene, "FoldedLinen", &o.transform()), c.stacksMesh, assets.materials.closetStacks);
    closet = &o.transform();
    gm.closetOBJ = &o;

    platform::SceneObject& folding = kit::object(scene, "FoldingCopies", closet);
    auto& container = folding.addComponent<game::ClothesAnimationContainer>();
    refs.folding = &container;
    gm.clothesAnimationContainer = &container;
    for (const GarmentAsset& g : assets.garments) {
        platform::SceneObject& copy = buildFoldingCopy(scene, g, &folding.transform());
        // Stood up to face the camera (the copy lies in its x-z plane like the board garment),
        // and larger than the asset suggests so the folds read on a phone.
        copy.transform().setLocalPosition(c.foldPoint);
        copy.transform().setLocalEulerAngles(Vec3(-90.f, 0.f, 0.f));
        copy.transform().setLocalScale(Vec3(std::max(c.foldScale, kFoldScale)));
        copy.setActive(false);
        container.animatableClothing.push_back(copy.getComponent<platform::Animation>());
    }
    for (std::size_t k = 0; k < c.throwTargets.size(); ++k)
        container.shootClothesTargets.push_back(
            &kit::object(scene, "ThrowTarget" + std::to_string(k), closet, c.throwTargets[k]).transform());
    // The thrown garment turns to a world orientation: the closet's own, carried to the world,
    // so the folded garment lies flat and square on its shelf, its folded edge to the front.
    container.rotationClothing = platform::quatToEuler(facing * platform::eulerToQuat(c.rotationClothing));

    // The wall behind the closet, in the backdrop's (themed) material.
    platform::SceneObject& wall =
        kit::object(scene, "ClosetWall", nullptr, closetCentre() + facing * Vec3(0.f, 0.f, 6.f));
    wall.transform().setRotation(facing * platform::eulerToQuat(Vec3(-90.f, 0.f, 0.f)));
    kit::drawn(wall, assets.board.backgroundMesh, nullptr).setMaterial(backdropMaterial);

    platform::SceneObject& light = kit::object(scene, "FoldLight", closet, c.foldPoint + Vec3(0.f, 2.5f, -3.f));
    auto& lamp = light.addComponent<platform::Light>();
    lamp.setType(platform::LightType::Point);
    lamp.setColor(Color::hex(0xFFE8C2));
    // Only a warm touch: the sun already lights the standing copy almost head-on, and a lamp
    // of its strength on top washed the garment's colour out to white.
    lamp.setIntensity(0.05f);
    lamp.setRange(12.f);
    gm.pointLightFold = &light;

    gm.ControlPoint = &kit::object(scene, "ControlPoint", closet, c.foldPoint).transform();
    o.setActive(false); // shown when the camera reaches it
}

void MainSceneBuilder::buildFraming() {
    const BoardLayout& l = assets.layout;
    auto& framing = camera->object().addComponent<game::CameraFraming>();
    framing.camera = refs.camera;
    framing.authoredFieldOfView = layout::cameraFieldOfView;
    framing.topBand = layout::hudBand;
    refs.framing = &framing;

    // Over the board: everywhere the iron can go, with its body turned any way and lifted.
    float reach = 0.f, height = 0.f;
    for (const IronModel& model : assets.irons) {
        reach = std::max(reach, 0.5f * std::hypot(model.size.x, model.size.z));
        height = std::max(height, model.size.y);
    }
    game::CameraFraming::Shot board{layout::cameraHome, cameraHomeRotation(), {}};
    for (float x : {l.ironMin.x - reach, l.ironMax.x + reach})
        for (float z : {l.ironMin.y - reach, l.ironMax.y + reach})
            for (float y : {l.topY, l.topY + l.ironLiftHeight + height}) board.points.emplace_back(x, y, z);
    framing.shots.push_back(std::move(board));

    // At the closet, from where the completion slides the camera and from the level-complete pose.
    std::vector<Vec3> closetCorners;
    if (assets.closet.mesh) {
        const platform::Bounds& b = assets.closet.mesh->bounds();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner =
                b.center + 0.5f * b.size * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
            closetCorners.push_back(closet->transformPoint(corner));
        }
    }
    Vec3 atCloset = layout::cameraHome;
    atCloset.x = layout::closetCameraX;
    framing.shots.push_back({atCloset, cameraHomeRotation(), closetCorners});
    framing.shots.push_back({levelCompletePose->position(), levelCompletePose->rotation(), closetCorners});
    // The store's close look at the iron stays as laid out.
    framing.shots.push_back({storePose->position(), storePose->rotation(), {}});
    framing.apply();
}

void MainSceneBuilder::buildObstacles() {
    game::GameManager& gm = *refs.gameManager;
    platform::SceneObject& root = kit::object(scene, "Obstacles", nullptr);
    auto& manager = root.addComponent<game::ObstacleManager>();
    refs.obstacles = &manager;
    gm.myObstacleManager = &manager;

    // A moving part that hurts: the hull of what it draws, plus the loose pieces it carries.
    auto deadly = [&](platform::SceneObject& part, const std::vector<LoosePart>& loose) {
        part.setTag("KillPlayer");
        part.addComponent<platform::MeshCollider>().convex = true;
        if (loose.empty()) return;
        auto& interactive = part.addComponent<game::InteractiveCollider>();
        interactive.shouldPhysicsIteract = true;
        interactive.isChildParticleSystem = true;
        // Up and away from the camera, a little to the side: the pieces land on the board.
        interactive.physicsForceMin = 1.2f;
        interactive.physicsForceMax = 3.2f;
        interactive.torqueForceMin = 0.02f;
        interactive.torqueForceMax = 0.08f;
        for (std::size_t i = 0; i < loose.size(); ++i) {
            const LoosePart& piece = loose[i];
            platform::SceneObject& o = kit::object(scene, "Loose" + std::to_string(i), &part.transform(), piece.offset);
            kit::drawn(o, piece.mesh, piece.material);
            platform::BoxCollider& box = solidBox(o, Vec3(0.f), piece.size);
            box.bounciness = 0.2f;
            auto& body = o.addComponent<platform::RigidBody>();
            body.mass = 1.f;
            body.isKinematic = true; // held on the obstacle until thrown
            body.useGravity = false;
            body.drag = 0.1f;
            body.angularDrag = 0.6f;
            platform::SceneObject& burst = kit::object(scene, "Burst", &o.transform());
            interactive.objectsToInteract.push_back(&o);
            interactive.interactPS.push_back(&effect(burst, assets.particles.hit));
        }
    };
    auto make = [&](const ObstacleLook& look, const std::string& name) -> game::ObstacleObject* {
        platform::SceneObject& o = kit::object(scene, name, &root.transform());
        auto& obstacle = o.addComponent<game::ObstacleObject>();
        Transform* t = &o.transform();
        platform::SceneObject& body = kit::object(scene, "Body", t, look.start);
        kit::drawn(body, look.mesh, look.material);
        deadly(body, look.looseParts);
        obstacle.targetToMove = &body.transform();
        Transform* lo = &kit::object(scene, "MarkerMin", t, look.minMarker).transform();
        Transform* hi = &kit::object(scene, "MarkerMax", t, look.maxMarker).transform();
        obstacle.minX = lo;
        obstacle.minZ = lo;
        obstacle.maxX = hi;
        obstacle.maxZ = hi;
        obstacle.targetRotation = look.targetRotation;
        obstacle.durationTime = look.durationTime;
        obstacle.myEaseType = look.ease;
        obstacle.myLoopType = look.loop;
        for (ObstacleMotion motion : look.motions) {
            switch (motion) {
            case ObstacleMotion::UpDownLine: obstacle.isObstacleMoveUpDownLine = true; break;
            case ObstacleMotion::StaticRandRange: obstacle.isStaticRandRange = true; break;
            case ObstacleMotion::LeftRight: obstacle.isLeftRightMove = true; break;
            case ObstacleMotion::RotateDegrees: obstacle.isRotateDegrees = true; break;
            case ObstacleMotion::Squash: obstacle.isSquashObject = true; break;
            case ObstacleMotion::Path: obstacle.isDoPath = true; break;
            }
        }
        obstacle.isStatic = look.motions.empty();
        if (obstacle.isSquashObject) {
            platform::SceneObject& other = kit::object(scene, "Alternate", t, look.alternateStart);
            kit::drawn(other, look.alternateMesh ? look.alternateMesh : look.mesh, look.material);
            deadly(other, look.alternateLooseParts);
            obstacle.alternateToMove = &other.transform();
        }
        for (std::size_t i = 0; i < look.path.size(); ++i)
            obstacle.pathPoints.push_back(
                &kit::object(scene, "PathPoint" + std::to_string(i), t, look.path[i]).transform());
        o.setActive(false); // the level setup switches on at most one
        return &obstacle;
    };
    for (std::size_t i = 0; i < assets.levelObstacles.size(); ++i)
        manager.myLevelBasedObstacles.push_back(
            make(assets.levelObstacles[i], "LevelObstacle" + std::to_string(i) + "_" + assets.levelObstacles[i].name));
    for (std::size_t i = 0; i < assets.generalObstacles.size(); ++i)
        manager.myObstacles.push_back(
            make(assets.generalObstacles[i], "Obstacle" + std::to_string(i) + "_" + assets.generalObstacles[i].name));
}

void MainSceneBuilder::buildGems() {
    game::GameManager& gm = *refs.gameManager;
    platform::SceneObject& root = kit::object(scene, "Gems", nullptr);
    auto& spawner = root.addComponent<game::GemSpawnerContainer>();
    refs.gems = &spawner;
    gm.mySpawnerContainer = &spawner;
    for (std::size_t i = 0; i < assets.gems.size(); ++i) {
        const GemLook& look = assets.gems[i];
        platform::SceneObject& o =
            kit::object(scene, "Gem" + std::to_string(i) + "_" + look.name, &root.transform(), look.position);
        o.setTag("Gem");
        kit::drawn(o, look.mesh, look.material);
        // A little larger than the stone, so a pass of the iron close by picks it up.
        auto& pickup = o.addComponent<platform::SphereCollider>();
        pickup.isTrigger = true;
        pickup.center = Vec3(0.f, 0.4f, 0.f);
        pickup.radius = 0.5f;
        o.addComponent<game::GemObject>().RotateOBJ = look.RotateOBJ;
        o.setActive(false); // revealed by the progress on gem levels
        spawner.gemObjects.push_back(&o);
    }
}

void MainSceneBuilder::buildEffects() {
    game::GameManager& gm = *refs.gameManager;
    const ParticleLooks& p = assets.particles;
    const float top = assets.layout.topY;
    platform::SceneObject& root = kit::object(scene, "Effects", nullptr);
    Transform* e = &root.transform();
    gm.firstConfetti =
        &effect(kit::object(scene, "Confetti", e, Vec3(0.f, top + 5.f, 1.5f), Vec3(-90.f, 0.f, 0.f)), p.confetti);
    gm.myPoofPS = &effect(kit::object(scene, "Poof", e, Vec3(0.f, top + 0.3f, 0.f)), p.poof);
    gm.myHitPS = &effect(kit::object(scene, "Hit", e, Vec3(0.f, top + 0.3f, 0.f)), p.hit);
    gm.myHitPS2 = &effect(kit::object(scene, "Hit2", e, Vec3(0.f, top + 0.3f, 0.f)), p.hit2);

    // The completion effects play while the camera is at the closet.
    const Vec3 atCloset = closetCentre();
    gm.myCelebratePS = &effect(
        kit::object(scene, "Celebration", e, atCloset + Vec3(0.f, 3.f, -1.f), Vec3(-90.f, 0.f, 0.f)), p.celebration);
    levelCompleteBurst =
        &effect(kit::object(scene, "LevelCompleteConfetti", e, atCloset + Vec3(0.f, 6.f, -2.f), Vec3(90.f, 0.f, 0.f)),
                p.confetti);
    celebration = &effect(
        kit::object(scene, "LevelCompleteCelebration", e, atCloset + Vec3(0.f, 2.f, -2.f), Vec3(-90.f, 0.f, 0.f)),
        p.celebration);
    // The sparkles belong to the closet: they show around the garment being folded.
    gm.sparklesPS = &effect(kit::object(scene, "Sparkles", closet, assets.closet.foldPoint), p.sparkles);

    // The 3D title logo hovers over the board, facing the camera, until play begins.
    platform::SceneObject& badge = kit::object(scene, "TitleLogo3D", nullptr, layout::titleLogo);
    // The quad lies in its x-z plane facing +y: stood up to face -z (the picture's top up), then
    // turned to the camera itself (not just its forward), so it shows square above the view's centre.
    badge.transform().setRotation(platform::lookRotation(layout::titleLogo - layout::cameraHome) *
                                  platform::eulerToQuat(Vec3(-90.f, 0.f, 0.f)));
    badge.transform().setLocalScale(Vec3(2.6f, 1.f, 2.6f));
    // The logo material carries no picture of its own: the title badge in this theme's colours goes on it.
    std::shared_ptr<platform::Material> badgeLook = assets.materials.logo;
    const std::shared_ptr<platform::Sprite> badgeArt = assets.sprites.logos.forTheme(themeIndex);
    if (badgeLook && badgeArt && badgeArt->texture()) {
        badgeLook = std::make_shared<platform::Material>(*assets.materials.logo);
        badgeLook->setMainTexture(badgeArt->texture());
    }
    logo = &kit::drawn(badge, assets.unitQuad, badgeLook);
    // Where a widened view would shrink it behind the title's banner, it keeps its place and size.
    auto& anchor = badge.addComponent<game::FrameAnchor>();
    anchor.camera = refs.camera;
    anchor.authoredFieldOfView = layout::cameraFieldOfView;
}

void MainSceneBuilder::buildPool() {
    game::GameManager& gm = *refs.gameManager;
    platform::SceneObject& o = kit::object(scene, "Pool", nullptr);
    auto& pool = o.addComponent<platform::ObjectPool>();
    const PlusOneLook look = assets.plusOne;
    const Quat facing = cameraHomeRotation();
    // A floating "+N": a small world canvas whose label faces the camera.
    platform::Prefab plusOne("PlusOneOBJ", [look, facing](platform::Scene& s) -> platform::SceneObject& {
        platform::SceneObject& root = s.createObject("PlusOneOBJ");
        auto& canvas = root.addComponent<platform::Canvas>();
        canvas.space = platform::Canvas::Space::World;
        canvas.referenceResolution = {3.f, 1.2f};
        platform::SceneObject& label = s.createObject("Label", &root.transform());
        label.transform().setLocalRotation(facing);
        auto& text = label.addComponent<platform::Text>();
        text.size = {3.f, 1.2f};
        text.string = look.text;
        text.fontSize = 0.6f;
        text.bold = true;
        text.color = look.color;
        // Spawned at the board's edge or risen to the top of the screen, it still shows whole:
        // the kept rect is about what "+NN" covers at this size, not the whole label box.
        auto& keeper = root.addComponent<game::SafeAreaKeeper>();
        keeper.target = &label.transform();
        keeper.size = {1.8f, 0.8f};
        return root;
    });
    pool.addItem(game::GameManager::plusOneItem, plusOne, kPlusOneCount);
    refs.pool = &pool;
    gm.objectPool = &pool;
}

void MainSceneBuilder::buildAudio() {
    const SoundBank& s = assets.sounds;
    platform::SceneObject& o = kit::object(scene, "Audio", nullptr);
    auto& sound = o.addComponent<game::SoundManager>();
    refs.sound = &sound;
    auto source = [&](const char* name) -> platform::AudioSource& {
        return kit::object(scene, name, &o.transform()).addComponent<platform::AudioSource>();
    };
    platform::AudioSource& music = source("Music");
    music.setClip(s.music);
    music.setLoop(true);
    music.setVolume(SoundBank::musicVolume);
    music.setPlayOnAwake(true); // the music plays by itself from the scene's start
    sound.music = &music;
    sound.audio1 = &source("IronEffects");
    platform::AudioSource& loop = source("IroningLoop");
    loop.setLoop(true); // the ironing loop keeps sounding until a stopping sound
    sound.audio2 = &loop;
    sound.audio3 = &source("UiEffects");
    auto& hiss = o.addComponent<game::SteamHissFader>();
    hiss.sound = &sound;
    hiss.iron = refs.gameManager->myChar ? &refs.gameManager->myChar->object().transform() : nullptr;

    sound.breakBeadSounds = s.breakBeadSounds;
    sound.dieSound = s.dieSound;
    sound.winSound = s.winSound;
    sound.pickupIron = s.pickupIron;
    sound.dropIron = s.dropIron;
    sound.loopIroning = s.loopIroning;
    sound.ironCompletedSound = s.ironCompletedSound;
    sound.tapSoundFoldClothes = s.tapSoundFoldClothes;
    sound.completedFoldClothes = s.completedFoldClothes;
    sound.playBTNSound = s.playBTNSound;
    sound.coinSound = s.coinSound;
    sound.unlockedCustomization = s.unlockedCustomization;
}

void MainSceneBuilder::buildUi() {
    GameUiBuilder::WorldLinks links;
    links.cameraRig = camera;
    links.levelCompletePose = levelCompletePose;
    links.storePose = storePose;
    links.cameraHomePosition = layout::cameraHome;
    links.cameraHomeEuler = platform::quatToEuler(cameraHomeRotation());
    links.logo = logo;
    links.levelCompleteBurst = levelCompleteBurst;
    links.celebration = celebration;
    // The store shows the iron alone: the garments and the room props step aside.
    // Only this level's group: showing the others again would undo GameManager's choice.
    links.hiddenInStore = {levelGroupObjects[static_cast<std::size_t>(refs.levelGroupIndex)], &garmentRoot->object(),
                           &logo->object()};
    GameUiBuilder(scene, assets, themeIndex).build(links, refs);
    refs.gameManager->myUI = refs.ui;
    refs.gameManager->myProgressGroup = refs.progressGroup;
}

} // namespace content
