// A finished garment's last creases are pressed away: the whole cloth ends painted (so the
// closet's copy, wearing its material, is smooth), the sweep runs from the near edge, a
// garment put away at once is shown by a stand-in that slides off, and nothing of the play's
// progress or timing moves.
#include "PlayFixture.h"

#include "play/SmoothingSweep.h"

namespace playtest {
namespace {

struct Sweep : PlayFixture {
    game::SmoothingSweep* sweep = nullptr;
    MeshRenderer* standIn = nullptr;
    ParticleSystem* puffs = nullptr;

    Sweep() {
        Scene::Build build(scene);
        auto& o = scene.createObject("SmoothingSweep");
        sweep = &o.addComponent<game::SmoothingSweep>();
        auto& stand = scene.createObject("StandIn");
        standIn = &stand.addComponent<MeshRenderer>();
        stand.setActive(false);
        sweep->standIn = standIn;
        auto& steamObject = scene.createObject("SweepSteam");
        puffs = &steamObject.addComponent<ParticleSystem>();
        puffs->settings().playOnAwake = false;
        puffs->settings().maxParticles = 500;
        sweep->steam = puffs;
        gm->doneSweep = sweep;
    }

    void start(int level) {
        startLevel(level);
        firstTouch();
        rt.release();
        rt.runFor(1.6f);
        ASSERT_TRUE(gm->isGameStarted);
    }
};

TEST_F(Sweep, AGarmentPutAwayIsSweptSmoothByAStandInThatThenSlidesOff) {
    start(4); // three garments: 5, 16, 9
    PaintableTexture& first = ironing();
    cover(64.f); // past the bar's end, with 36 % of the cloth still creased
    const int creased = first.mask().clothTexels() - first.mask().paintedClothTexels();
    ASSERT_GT(creased, 300);
    ASSERT_TRUE(rt.runUntil([&] { return gm->currentClothingIndex == 1; }, 1.6f));
    EXPECT_FALSE(first.object().activeSelf()) << "the garment itself is put away at once, as before";
    EXPECT_TRUE(standIn->object().activeSelf());
    EXPECT_EQ(standIn->drawnMaterial(), first.object().getComponent<MeshRenderer>()->drawnMaterial())
        << "the stand-in wears the garment's own look, mask and all";

    rt.runFor(sweep->seconds + 0.05f);
    EXPECT_EQ(first.mask().paintedClothTexels(), first.mask().clothTexels()) << "no crease left";
    EXPECT_GT(puffs->particleCount(), 0u) << "steam along the sweep";
    rt.runFor(sweep->slideSeconds + 0.05f);
    EXPECT_FALSE(standIn->object().activeSelf()) << "gone before the next garment arrives";
    EXPECT_FALSE(sweep->running());
    EXPECT_EQ(counter->target(), &ironing()) << "the counter stays on the next garment";
    EXPECT_FLOAT_EQ(row->getProgressBarValue(1), 0.f) << "the sweep paints nothing the next garment counts";
}

TEST_F(Sweep, TheLastGarmentIsSweptInPlace) {
    start(1); // one garment
    PaintableTexture& only = ironing();
    cover(80.f);
    const float before = only.mask().coverage();
    ASSERT_TRUE(rt.runUntil([&] { return gm->isDoingPreLevelComplete; }, 1.6f));
    rt.runFor(sweep->seconds + 0.05f);
    EXPECT_TRUE(only.object().activeSelf());
    EXPECT_FALSE(standIn->object().activeSelf()) << "the last garment stays on the board itself";
    EXPECT_GT(only.mask().coverage(), before);
    EXPECT_EQ(only.mask().paintedClothTexels(), only.mask().clothTexels());
}

// One scene to play outside a test body, so two can be compared in one test.
struct SweepRun : Sweep {
    void TestBody() override {}
    /// Frames from the end of ironing to the closet showing; -1 if it never shows.
    int framesToCloset(bool withSweep) {
        if (!withSweep) gm->doneSweep = nullptr;
        start(1);
        cover(80.f);
        if (!rt.runUntil([&] { return gm->isDoingPreLevelComplete; }, 1.6f)) return -1;
        for (int frames = 0; frames < 600; ++frames) {
            if (gm->closetOBJ->activeSelf()) return frames;
            rt.step();
        }
        return -1;
    }
};

TEST(SweepTiming, TheClosetComesOnTheSameFrameWithOrWithoutTheSweep) {
    const int without = SweepRun().framesToCloset(false);
    ASSERT_GT(without, 0);
    EXPECT_EQ(SweepRun().framesToCloset(true), without);
}

TEST_F(Sweep, RunsFromTheNearEdgeAndANewSweepFinishesTheRunningOne) {
    start(4);
    PaintableTexture& a = *gm->currentLevelContainer->myShirtTex[0];
    PaintableTexture& b = *gm->currentLevelContainer->myShirtTex[1];
    a.setTextureSize(40, 40); // rows this time: the sweep's front moves along v
    sweep->sweep(a, false);
    rt.runFor(sweep->seconds * 0.5f);
    const PaintMask& m = a.mask();
    EXPECT_GT(m.coverage(), 0.2f);
    EXPECT_LT(m.coverage(), 0.8f);
    EXPECT_NE(m.paintTexels()[0], 0) << "the near edge (v = 0) is pressed first";
    EXPECT_EQ(m.paintTexels()[m.paintTexels().size() - 1], 0) << "the far edge last";
    sweep->sweep(b, false);
    EXPECT_EQ(a.mask().paintedClothTexels(), a.mask().clothTexels()) << "the first one is finished, not dropped";
    sweep->standIn = nullptr;
    PaintableTexture& c = *gm->currentLevelContainer->myShirtTex[2];
    sweep->sweep(c, true);
    EXPECT_EQ(b.mask().paintedClothTexels(), b.mask().clothTexels());
    EXPECT_EQ(c.mask().paintedClothTexels(), c.mask().clothTexels());
    EXPECT_FALSE(sweep->running());
}

} // namespace
} // namespace playtest
