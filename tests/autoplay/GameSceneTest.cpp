// The real game scene: it is built without a content problem, it is laid out for the portrait
// screen, and broken content is named where the scene is built.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameContent.h"
#include "board/GemSpawnerContainer.h"
#include "board/InteractiveCollider.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "boot/loader.h"
#include "content/ContentChecks.h"
#include "content/MainSceneBuilder.h"
#include "content/MainSceneRefs.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Adverts.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "play/Clothes.h"
#include "play/ClothesController.h"
#include "play/GameManager.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;
using platform::Vec2;
using platform::Vec3;

std::string problemLines(const platform::CapturingLogSink& log) {
    std::string out;
    for (const auto& line : log.lines())
        if (line.level != platform::LogLevel::Info) out += line.text + "\n";
    return out;
}

TEST(GameScene, BootsIntoMainWithoutAProblemLine) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-clean"), 3)};
    platform::ScopedLogCapture log(rt.engine().log());
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    rt.runFor(1.f);
    EXPECT_EQ(problemLines(log), "");
    ASSERT_NE(game::GameManager::instance(rt.engine()), nullptr);
    EXPECT_EQ(game::GameManager::instance(rt.engine())->CurrentLevel, 1);
    // The boot scene's loader outlives it, as the advert events' receiver.
    platform::SceneObject* boot = rt.engine().scene().find("Loader");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->survivesSceneLoads());
    EXPECT_NE(boot->getComponent<game::loader>(), nullptr);
    EXPECT_EQ(rt.engine().store().getInt(game::keys::timesPlayed, 0), 1);
}

TEST(GameScene, LaysTheLevelOutInsideThePortraitScreen) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-layout"), 3)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->myCam, nullptr);
    const Vec2 screen{540.f, 960.f};

    // Every catalogue garment lies on screen, below the progress row and above the bottom edge.
    for (game::Clothes* c : gm->myClothesController->allClothes) {
        const platform::Bounds box = c->object().getComponent<platform::MeshRenderer>()->worldBounds();
        for (float x : {box.min().x, box.max().x})
            for (float z : {box.min().z, box.max().z}) {
                const Vec3 p = gm->myCam->worldToScreenPoint({x, box.center.y, z});
                EXPECT_GT(p.z, 0.f) << c->object().name();
                EXPECT_TRUE(p.x > 0.f && p.x < screen.x && p.y > 0.05f * screen.y && p.y < 0.82f * screen.y)
                    << c->object().name() << " corner at " << p.x << ", " << p.y;
            }
    }
    // The iron starts on screen and the board limits keep it there.
    for (platform::Transform* limit : {gm->minPosition, gm->maxPosition, gm->minYPosition, gm->maxYPosition}) {
        const Vec3 p = gm->myCam->worldToScreenPoint(limit->position());
        EXPECT_TRUE(p.x >= 0.f && p.x <= screen.x && p.y >= 0.f && p.y <= screen.y) << limit->object().name();
    }

    // Once the camera has slid to the closet, the closet is in the middle of the view.
    platform::Transform& cam = gm->myCam->transform();
    const Vec3 home = cam.position();
    cam.setPosition({-39.15f, home.y, home.z});
    // The closet stands on its origin; its middle is 4 up and 1 back in its own units.
    const Vec3 closet = gm->myCam->worldToScreenPoint(gm->closetOBJ->transform().transformPoint({0.f, 4.f, 1.f}));
    EXPECT_NEAR(closet.x, screen.x / 2.f, screen.x * 0.1f);
    EXPECT_NEAR(closet.y, screen.y / 2.f, screen.y * 0.15f);
    cam.setPosition(home);

    // A press in the middle of the screen reaches the touch area, not a decoration.
    platform::Graphic* hit = rt.engine().events().raycast(screen * 0.5f);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object().name(), "TouchArea");
}

TEST(GameScene, NamesBrokenContentWhereItIsBuilt) {
    auto broken = std::make_shared<content::AssetLibrary>(*sharedAssets());
    broken->garments.resize(20);
    broken->gems.resize(5);
    broken->levelObstacles.resize(8);
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-broken"), 3)};
    platform::ScopedLogCapture log(rt.engine().log());
    content::registerGameScenes(rt.engine(), broken);
    ASSERT_TRUE(bootIntoMain(rt));
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "content: ClothesController.allClothes has 20 garments"))
        << problemLines(log);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "content: GemSpawnerContainer.gemObjects has 5 entries"));
    EXPECT_TRUE(
        log.contains(platform::LogLevel::Error, "content: ObstacleManager.myLevelBasedObstacles has 8 entries"));
}

TEST(GameScene, NamesBrokenStoreContentWhereItIsBuilt) {
    auto broken = std::make_shared<content::AssetLibrary>(*sharedAssets());
    broken->storeSprites.irons.resize(5);
    broken->storeSprites.stamps[3] = nullptr;
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-broken-store"), 3)};
    platform::ScopedLogCapture log(rt.engine().log());
    content::registerGameScenes(rt.engine(), broken);
    ASSERT_TRUE(bootIntoMain(rt));
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "content: CustomizationManager.container1 has 5 entries"))
        << problemLines(log);
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "content: CustomizationManager.container3[3] is not set"));
    EXPECT_TRUE(log.contains(platform::LogLevel::Error, "5 pictures for 9 iron models"));
}

} // namespace

namespace {

/// The centre of a named button's face on screen (the first of that name under `within`).
Vec2 buttonCentre(platform::Scene& scene, const char* name, const char* within = nullptr) {
    platform::SceneObject* o = scene.find(within ? within : name);
    if (o && within) {
        platform::SceneObject* found = nullptr;
        for (platform::Graphic* g : o->getComponentsInChildren<platform::Graphic>(true))
            if (!found && g->object().name() == name) found = &g->object();
        o = found;
    }
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<platform::Graphic>()->screenRect().center() : Vec2(-1.f);
}

// The menu buttons are bound to their handlers and sit above the touch area, so a tap on one
// reaches it and not the game.
TEST(GameScene, MenuButtonsReachTheirHandlers) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-buttons"), 3)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    game::UIManager* ui = gm->myUI;
    platform::Scene& scene = rt.engine().scene();

    rt.tap(buttonCentre(scene, "SettingsButton"));
    EXPECT_FALSE(ui->dragToMoveOBJ->activeSelf());
    platform::SceneObject* settings = scene.find("SettingsPanel");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->activeSelf());
    rt.runFor(0.8f);
    rt.tap(buttonCentre(scene, "CloseButton", "SettingsPanel"));
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_TRUE(ui->dragToMoveOBJ->activeSelf());

    const Vec3 home = ui->cameraOBJ->position();
    rt.tap(buttonCentre(scene, "StoreButton"));
    rt.runFor(1.2f);
    EXPECT_TRUE(ui->customizationContainer->activeSelf());
    EXPECT_LT(glm::length(ui->cameraOBJ->position() - ui->targetStorePosition->position()), 0.01f);
    rt.tap(buttonCentre(scene, "CloseButton", "StorePanel"));
    rt.runFor(1.2f);
    EXPECT_FALSE(ui->customizationContainer->activeSelf());
    EXPECT_LT(glm::length(ui->cameraOBJ->position() - home), 0.01f);
    // None of these taps began play.
    EXPECT_FALSE(gm->isGameStarted);
}

} // namespace

namespace {

TEST(GameScene, AGameOverReloadsTheSameLevelFourSecondsAfterTheContactWithTheCoinsKept) {
    const auto folder = testsupport::freshFolder("scene-game-over");
    platform::HeadlessRuntime rt{settingsIn(folder, 3)};
    rt.engine().store().setInt(game::keys::currentLevel, 3);
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    rt.press({270.f, 600.f});
    rt.step(3);
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    ASSERT_TRUE(gm && gm->isGameStarted);
    gm->addPointsToScore(12);
    const int loads = rt.engine().scenes().loadsCompleted();
    gm->GameOver();
    rt.release();
    rt.runFor(1.55f);
    EXPECT_TRUE(gm->myUI->gameOverUI->activeInHierarchy());
    rt.runFor(2.4f);
    EXPECT_EQ(rt.engine().scenes().loadsCompleted(), loads) << "not before 4 s";
    rt.runFor(0.2f);
    ASSERT_EQ(rt.engine().scenes().loadsCompleted(), loads + 1);
    rt.step(2);
    game::GameManager* again = game::GameManager::instance(rt.engine());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CurrentLevel, 3);
    EXPECT_EQ(again->score, 0);
    EXPECT_FALSE(again->isGameOver);
    EXPECT_EQ(rt.engine().store().getInt(game::keys::coins, 0), 12);
    platform::Log log;
    EXPECT_EQ(platform::Store(folder, log).getInt(game::keys::coins, 0), 12) << "saved at the game over";
}

} // namespace

namespace {

// The free-coins button on the game-over screen asks for the rewarded advert; the advert
// service's reward event reaches the boot component, which pays 50 coins into the store (here
// to the reloaded level's GameManager, since the advert outlasts the reload).
TEST(GameScene, TheFreeCoinsButtonPaysFiftyCoinsThroughTheRewardedAdvert) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-free-coins"), 3)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    rt.press({270.f, 600.f});
    rt.step(3);
    rt.release();
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    ASSERT_TRUE(gm && gm->isGameStarted);
    gm->addPointsToScore(7);
    gm->GameOver();
    rt.runFor(1.6f);
    ASSERT_TRUE(gm->myUI->gameOverUI->activeInHierarchy());
    platform::Adverts& adverts = rt.engine().services().adverts();
    // The interstitial of the game over has closed by now; the boot scene loaded a rewarded one.
    rt.runUntil([&] { return !adverts.isShowing(); }, 2.f);
    ASSERT_TRUE(adverts.isRewardedReady());
    const int shown = adverts.rewardedShownCount();
    rt.tap(buttonCentre(rt.engine().scene(), "FreeCoinsButton"));
    EXPECT_EQ(adverts.rewardedShownCount(), shown + 1);
    rt.runFor(6.f);
    EXPECT_EQ(rt.engine().store().getInt(game::keys::coins, 0), 7 + 50);
    ASSERT_NE(game::GameManager::instance(rt.engine()), nullptr);
    EXPECT_FALSE(game::GameManager::instance(rt.engine())->isGameOver) << "the level was loaded again meanwhile";
}

// Contacts the content must carry (the iron's body and sole, deadly parts, gem triggers, loose
// pieces with bodies, the breakable ground, the free-coins button) are each named in one line.
TEST(GameScene, NamesMissingContactsInOneLineEach) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-contacts"), 3)};
    platform::ScopedLogCapture log(rt.engine().log());
    platform::Scene& scene = rt.engine().scene();
    content::MainSceneRefs refs;
    {
        platform::Scene::Build build(scene);
        refs = content::MainSceneBuilder(scene, *sharedAssets()).build();
    }
    ASSERT_EQ(content::findContentProblems(refs), std::vector<std::string>{}) << problemLines(log);

    game::GameManager& gm = *refs.gameManager;
    gm.myChar->object().getComponent<platform::RigidBody>()->isKinematic = false;
    for (platform::Collider* c : gm.colliderContainer->getComponentsInChildren<platform::Collider>(true))
        c->isTrigger = false;
    refs.gems->gemObjects[2]->getComponent<platform::Collider>()->isTrigger = false;
    game::ObstacleObject* rolling = refs.obstacles->myLevelBasedObstacles[0];
    rolling->targetToMove->object().setTag("Untagged");
    game::InteractiveCollider* loose = scene.findComponents<game::InteractiveCollider>(true).front();
    platform::SceneObject& bare = scene.createObject("BarePiece", &loose->transform());
    loose->objectsToInteract.push_back(&bare);
    loose->interactPS.push_back(nullptr);
    gm.groundMeshExploders.push_back(nullptr);
    refs.freeCoinsButton = nullptr;

    const std::vector<std::string> lines = content::findContentProblems(refs);
    const char* expected[] = {"the iron's RigidBody is not kinematic",
                              "colliderContainer holds no trigger collider",
                              "has no trigger collider for the iron to pick it up",
                              "is not tagged \"KillPlayer\"",
                              "loose piece BarePiece",
                              "GameManager.groundMeshExploders[2] is not set",
                              "the game-over screen has no free-coins button"};
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    for (const char* want : expected) {
        const auto n = std::count_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return l.find(want) != std::string::npos; });
        EXPECT_GE(n, 1) << want << "\n" << all;
    }
    // The bare piece lacks both its body and its collider: a line for each, no more.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("BarePiece") != std::string::npos; }),
              2)
        << all;
}

} // namespace

namespace {

// Breaking the ground: the board and its stand take the dead floor look, their renderers go,
// and their fragments fall as bodies past where the board was and come to rest on the floor.
TEST(GameScene, TheBrokenBoardFallsToPiecesOntoTheFloor) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("scene-ground"), 3)};
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->groundMeshExploders.size(), 2u);
    gm->killGroundPlaneMesh();
    for (platform::MeshExploder* e : gm->groundMeshExploders) {
        auto* drawn = e->object().getComponent<platform::MeshRenderer>();
        EXPECT_FALSE(drawn->enabled());
        EXPECT_EQ(drawn->sharedMaterial(), gm->deadMatlFloor);
        EXPECT_TRUE(e->isExploding());
        for (const platform::Collider* c : e->object().getComponents<platform::Collider>()) EXPECT_FALSE(c->inWorld());
    }
    rt.runFor(4.f);
    const float floorTop = rt.engine().scene().find("Floor")->transform().position().y;
    for (platform::MeshExploder* e : gm->groundMeshExploders) {
        ASSERT_FALSE(e->fragments().empty());
        int resting = 0;
        for (const platform::MeshFragment& f : e->fragments())
            resting += (f.position.y > floorTop - 0.05f && f.position.y < floorTop + 1.f) ? 1 : 0;
        EXPECT_GT(resting, static_cast<int>(e->fragments().size()) * 3 / 4) << e->object().name();
    }
}

} // namespace
