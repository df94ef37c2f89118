// Level setup: the level table and the rule after it, the groups and colour lists that wrap, the
// theme, the stored switches and the iron model chosen in the store.

#include "PlayFixture.h"

namespace playtest {
namespace {

using game::keys::bgColors;

struct LevelCase {
    int level;
    std::vector<int> garments; // exact catalogue numbers; empty: drawn by the rule (see ranges)
    bool three;
    int levelBasedObstacle; // -1 none
    bool generalObstacle;   // one general obstacle from entry 2 on
    bool gems;              // 5 to 9 gems revealed at setup
    int boardTexture;       // index into IroningBoardSpecialTextures, -1 untouched
};

class LevelTable : public PlayFixture, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelTable, BuildsTheLevelItsNumberNames) {
    const LevelCase& c = GetParam();
    startLevel(c.level);

    EXPECT_EQ(gm->CurrentLevel, c.level);
    EXPECT_EQ(gm->isOneShirtMode, !c.three);
    const int count = c.three ? 3 : 1;
    for (int slot = 0; slot < 3; ++slot) {
        game::Clothes* placed = gm->currentLevelClothes[static_cast<std::size_t>(slot)];
        if (slot >= count) {
            EXPECT_EQ(placed, nullptr) << "slot " << slot;
            continue;
        }
        ASSERT_NE(placed, nullptr) << "slot " << slot;
        const int number = placed->getIndex();
        EXPECT_EQ(controller->allClothes[static_cast<std::size_t>(number)], placed);
        if (!c.garments.empty()) {
            EXPECT_EQ(number, c.garments[static_cast<std::size_t>(slot)]) << "slot " << slot;
        } else {
            const int lo[] = {0, 8, 16};
            const int hi[] = {7, 15, garmentCount - 1};
            EXPECT_GE(number, lo[slot]);
            EXPECT_LE(number, hi[slot]);
        }
        EXPECT_EQ(groups[0]->myShirtTex[static_cast<std::size_t>(slot)],
                  placed->object().getComponent<PaintableTexture>());
        // The garment colour and the iron colour wrap by their own lengths.
        EXPECT_EQ(placed->object().getComponent<MeshRenderer>()->material().color(),
                  gm->clothesColor[static_cast<std::size_t>((c.level - 1) % 3)]);
    }
    EXPECT_EQ(gm->ironMatl1->color(), gm->ironColors[static_cast<std::size_t>((c.level - 1) % 2)]);
    EXPECT_EQ(gm->shirtClosetColor->color(), gm->clothesColor[static_cast<std::size_t>((c.level - 1) % 3)]);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(obstacles->myLevelBasedObstacles[static_cast<std::size_t>(i)]->object().activeSelf(),
                  i == c.levelBasedObstacle)
            << "level-based " << i;
    EXPECT_FALSE(obstacles->myObstacles[0]->object().activeSelf());
    EXPECT_FALSE(obstacles->myObstacles[1]->object().activeSelf());
    EXPECT_EQ(activeObstacles(obstacles->myObstacles), c.generalObstacle ? 1 : 0);

    const int shown = activeCount(gems->gemObjects);
    if (c.gems) {
        EXPECT_GE(shown, 5);
        EXPECT_LE(shown, 9);
    } else {
        EXPECT_EQ(shown, 0);
    }

    const auto& texture = board->material().mainTexture();
    if (c.boardTexture < 0)
        EXPECT_EQ(texture, nullptr);
    else
        EXPECT_EQ(texture, gm->IroningBoardSpecialTextures[static_cast<std::size_t>(c.boardTexture)]);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTable,
                         ::testing::Values(
                             // A fresh start: one garment, no obstacle and no gems although 1 mod 4 is 1.
                             LevelCase{1, {0}, false, -1, false, false, -1},
                             // The first gem level, without obstacle.
                             LevelCase{5, {19}, false, -1, false, true, -1},
                             // Three garments, level-based obstacle 2, board texture 8 / 4 = 2.
                             LevelCase{8, {4, 9, 12}, true, 2, false, false, 2},
                             // After the table: a gem level keeps only the first drawn garment and has no obstacle.
                             LevelCase{21, {}, false, -1, false, true, -1},
                             LevelCase{22, {}, false, -1, true, false, -1},
                             // Divisible by 4: all three, and the board texture wraps (24 / 4 = 6, mod 3 = 0).
                             LevelCase{24, {}, true, -1, true, false, 0}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(PlayFixture, LevelGroupsWrapAroundTheirCount) {
    for (auto [level, expected] : {std::pair{4, 0}, std::pair{5, 1}, std::pair{3, 2}, std::pair{9, 2}}) {
        gm->levelContainers = {groups[0], groups[1], groups[2]};
        for (auto* g : groups) g->object().setActive(true);
        store.setInt(game::keys::currentLevel, level);
        gm->start();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(groups[static_cast<std::size_t>(i)]->object().activeSelf(), i == expected) << "level " << level;
        EXPECT_EQ(gm->currentLevelContainer, groups[static_cast<std::size_t>(expected)]);
    }
}

TEST_F(PlayFixture, AFreshInstallStartsLevelOneInThemeZeroWithSwitchesOn) {
    rt.step();
    EXPECT_EQ(gm->CurrentLevel, 1);
    EXPECT_EQ(GameManager::instance(engine), gm);
    EXPECT_EQ(engine.renderSettings().fogColor, gm->myBGColors[0]);
    EXPECT_EQ(camera->clearColor(), gm->myBGColors[0]);
    EXPECT_FALSE(engine.services().haptics().isDisabled());
    EXPECT_FALSE(engine.audio().isPaused());
    EXPECT_EQ(ui->scoreText->string, "0");
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(gm->screenWidth, 540.f);
    EXPECT_FLOAT_EQ(gm->screenHeight, 960.f);
}

TEST_F(PlayFixture, TheStoredThemeColoursTheSceneAndTheSharedMaterials) {
    gm->goodBallBase = std::make_shared<Material>();
    gm->badHitMatl = std::make_shared<Material>();
    gm->myBadHitColors[2] = Color::hex(0xABCDEF);
    store.setInt(bgColors, 2);
    rt.step();
    EXPECT_EQ(engine.renderSettings().fogColor, gm->myBGColors[2]);
    EXPECT_EQ(camera->clearColor(), gm->myBGColors[2]);
    EXPECT_EQ(gm->myBGMesh->material().color(), gm->myBGColors[2]);
    EXPECT_EQ(gm->goodBallBase->color(), gm->goodBallColors[2]);
    EXPECT_EQ(gm->badHitMatl->color(), Color::hex(0xABCDEF));
}

TEST_F(PlayFixture, StoredSwitchesOtherThanOneTurnHapticsAndSoundOff) {
    struct Case {
        int stored;
        bool off;
    };
    for (Case c : {Case{1, false}, Case{-1, true}, Case{0, true}}) {
        store.setInt(game::keys::haptics, c.stored);
        store.setInt(game::keys::sound, c.stored);
        gm->start();
        EXPECT_EQ(engine.services().haptics().isDisabled(), c.off) << c.stored;
        EXPECT_EQ(engine.audio().isPaused(), c.off) << c.stored;
    }
}

TEST_F(PlayFixture, TheStoreChoiceShowsOneIronModelAndItsLook) {
    // Model 3 has no renderer of its own: its first child's look spreads to the others.
    store.setInt(game::keys::currentUnlockItem(0), 3);
    rt.step();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ironModels[static_cast<std::size_t>(i)]->activeSelf(), i == 3);
    auto* handle = ironModels[3]->transform().find("Handle")->object().getComponent<MeshRenderer>();
    auto* plate = ironModels[3]->transform().find("Plate")->object().getComponent<MeshRenderer>();
    EXPECT_EQ(gm->myIronMeshRend, handle);
    EXPECT_EQ(plate->drawnMaterial(), handle->drawnMaterial());
    // The tint went to the renderer current before the switch and to both shared materials.
    EXPECT_EQ(ironModels[0]->getComponent<MeshRenderer>()->material().color(), gm->ironColors[0]);
    EXPECT_EQ(gm->ironMatl2->color(), gm->ironColors[0]);

    store.setInt(game::keys::currentUnlockItem(0), 1);
    gm->updateSelectedObject();
    EXPECT_TRUE(ironModels[1]->activeSelf());
    EXPECT_FALSE(ironModels[3]->activeSelf());
    EXPECT_EQ(gm->myIronMeshRend, ironModels[1]->getComponent<MeshRenderer>());
}

TEST_F(PlayFixture, StartCapturesTheRestingPosesAndArmsTheSpring) {
    camera->transform().setPosition({1.f, 2.f, 3.f});
    rt.step();
    EXPECT_EQ(gm->camInitialPosition, Vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(gm->initialIronPoint, ironStart);
    EXPECT_EQ(gm->ironBodyinitialLocalPoistion, Vec3(0.f));
    // "maxStretch 2": at most twice the rest length, i.e. a stretch fraction of 1.
    EXPECT_FLOAT_EQ(squash->maxStretch(), 1.f);
    EXPECT_TRUE(gm->pointLightFold->activeSelf());
    rt.runFor(0.15f);
    EXPECT_FALSE(gm->pointLightFold->activeSelf());
}

} // namespace
} // namespace playtest

namespace playtest {
namespace {

TEST_F(PlayFixture, APauseOrResumeMakesTheStoredValuesDurable) {
    rt.step();
    for (bool paused : {true, false}) {
        gm->addPointsToScore(5);
        engine.applicationPause(paused);
        Store reread(store.folder(), engine.log());
        EXPECT_EQ(reread.getInt(game::keys::coins, 0), store.getInt(game::keys::coins, 0)) << paused;
    }
    Store reread(store.folder(), engine.log());
    EXPECT_EQ(reread.getInt(game::keys::coins, 0), 10);
}

} // namespace
} // namespace playtest

namespace playtest {
namespace {

// Every authored level and a stretch of the rule after them, through the real scene: garments,
// colours, obstacle and gems. The rows are the level table itself, written out again here so that
// a wrong row in the code shows up as a difference.
struct TableRow {
    int shirt1, shirt2, shirt3;
    bool three;
    int levelBasedObstacle; // -1: none
};

constexpr TableRow authoredLevels[20] = {
    {0, 1, 4, false, -1}, {3, 7, 5, false, 0},   {2, 10, 13, false, 1},  {5, 16, 9, true, 2},   {19, 0, 4, false, -1},
    {6, 14, 2, false, 3}, {15, 13, 7, false, 4}, {4, 9, 12, true, 2},    {23, 7, 3, false, -1}, {8, 14, 5, false, 5},
    {0, 1, 4, false, 6},  {13, 14, 5, true, 2},  {12, 14, 5, false, -1}, {7, 14, 5, false, 7},  {10, 14, 5, false, 8},
    {4, 9, 12, true, 2},  {0, 14, 5, false, -1}, {6, 14, 2, false, 3},   {9, 4, 2, false, 9},   {14, 4, 2, true, 2},
};

class EveryLevel : public PlayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, PlaysTheGarmentsColoursObstacleAndGemsOfItsNumber) {
    const int level = GetParam();
    startLevel(level);
    const bool authored = level <= 20;
    const TableRow* row = authored ? &authoredLevels[level - 1] : nullptr;
    const bool three = authored ? row->three : level % 4 == 0;

    ASSERT_EQ(gm->isOneShirtMode, !three);
    for (int slot = 0; slot < (three ? 3 : 1); ++slot) {
        game::Clothes* placed = gm->currentLevelClothes[static_cast<std::size_t>(slot)];
        ASSERT_NE(placed, nullptr) << "slot " << slot;
        const int number = placed->getIndex();
        if (authored) {
            const int expected[] = {row->shirt1, row->shirt2, row->shirt3};
            EXPECT_EQ(number, expected[slot]) << "slot " << slot;
        } else {
            const int lo[] = {0, 8, 16};
            const int hi[] = {7, 15, garmentCount - 1};
            EXPECT_GE(number, lo[slot]) << "slot " << slot;
            EXPECT_LE(number, hi[slot]) << "slot " << slot;
        }
        EXPECT_EQ(placed->object().getComponent<MeshRenderer>()->material().color(),
                  gm->clothesColor[static_cast<std::size_t>((level - 1) % 3)]);
    }
    EXPECT_EQ(gm->ironMatl1->color(), gm->ironColors[static_cast<std::size_t>((level - 1) % 2)]);
    EXPECT_EQ(gm->myBGMeshCamera->sharedMaterial(), gm->BGMatls[static_cast<std::size_t>((level - 1) % 2)]);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(obstacles->myLevelBasedObstacles[static_cast<std::size_t>(i)]->object().activeSelf(),
                  authored && i == row->levelBasedObstacle)
            << "level-based obstacle " << i;
    const bool general = !authored && level % 4 != 1;
    EXPECT_EQ(activeObstacles(obstacles->myObstacles), general ? 1 : 0);
    EXPECT_FALSE(obstacles->myObstacles[0]->object().activeSelf());
    EXPECT_FALSE(obstacles->myObstacles[1]->object().activeSelf());

    const int shown = activeCount(gems->gemObjects);
    if (level > 4 && level % 4 == 1) {
        EXPECT_GE(shown, 5);
        EXPECT_LE(shown, 9);
    } else {
        EXPECT_EQ(shown, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 33), [](const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param);
});

// The store is made durable at its save points only; a whole level played to its end, with coins
// earned and the next level stored, leaves the file as it was.
TEST_F(PlayFixture, AWholeLevelPlayedReachesTheDiskOnlyAtTheNextSavePoint) {
    startLevel(4);
    ASSERT_TRUE(store.save());
    rt.press(centre());
    rt.step(3);
    rt.release();
    rt.runFor(1.6f);
    for (int garment = 0; garment < 3; ++garment) {
        cover(64.f);
        if (garment < 2) {
            ASSERT_TRUE(rt.runUntil([&] { return gm->pendingTransition; }, 2.f));
            ASSERT_TRUE(rt.runUntil([&] { return !gm->pendingTransition; }, 6.f));
        }
    }
    ASSERT_TRUE(rt.runUntil([&] { return gm->isClosetShown; }, 8.f));
    ASSERT_TRUE(rt.runUntil(
        [&] {
            rt.tap(centre());
            return gm->levelIsComplete;
        },
        10.f));
    rt.runFor(1.f);
    ASSERT_GT(store.getInt(game::keys::coins, 0), 0);
    ASSERT_EQ(store.getInt(game::keys::currentLevel, 0), 5);

    Store onDisk(store.folder(), engine.log());
    EXPECT_EQ(onDisk.getInt(game::keys::coins, 0), 0);
    EXPECT_EQ(onDisk.getInt(game::keys::currentLevel, 0), 4);

    engine.applicationPause(true);
    Store afterPause(store.folder(), engine.log());
    EXPECT_EQ(afterPause.getInt(game::keys::currentLevel, 0), 5);
    EXPECT_EQ(afterPause.getInt(game::keys::coins, 0), store.getInt(game::keys::coins, 0));
}

} // namespace
} // namespace playtest
