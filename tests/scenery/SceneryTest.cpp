// The scrolling scenery: the recycled column of pieces and the texture that slides with time.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "scenery/ObjectParalax.h"
#include "scenery/ParalaxObject.h"
#include "scenery/ScrollTexture.h"
#include "support/TestSupport.h"

namespace {

using namespace platform;
using game::ObjectParalax;

constexpr float kPiece = 2.f;

/// A column of `count` pieces, each kPiece tall, the first at y = `startY`.
struct Column {
    Column(int count, float startY, float limitY, float speed) : rt(testsupport::quietSettings()) {
        Scene& scene = rt.engine().scene();
        Scene::Build build(scene);
        SceneObject& o = scene.createObject("column");
        c = &o.addComponent<ObjectParalax>();
        c->template_ = Prefab("piece", [](Scene& s) -> SceneObject& {
            SceneObject& root = s.createObject("piece");
            SceneObject& top = s.createObject("top", &root.transform());
            top.transform().setLocalPosition({0.f, kPiece, 0.f});
            root.addComponent<game::ParalaxObject>().top = &top.transform();
            return root;
        });
        c->numberOfItems = count;
        c->moveSpeed = speed;
        c->parentMover = &scene.createObject("mover").transform();
        c->startPoint = &scene.createObject("start").transform();
        c->startPoint->setPosition({3.f, startY, 1.f});
        c->minHeight = &scene.createObject("limit").transform();
        c->minHeight->setPosition({0.f, limitY, 0.f});
    }
    std::vector<float> heights() const {
        std::vector<float> out;
        for (SceneObject* o : c->objs) out.push_back(o->transform().position().y);
        return out;
    }
    /// The pieces touch end to end in queue order, and stand where the start point is on x, z.
    void expectGapless() const {
        for (std::size_t i = 0; i < c->objs.size(); ++i) {
            const Vec3 at = c->objs[i]->transform().position();
            EXPECT_NEAR(at.x, 3.f, 1e-4f);
            EXPECT_NEAR(at.z, 1.f, 1e-4f);
            if (i > 0) {
                EXPECT_NEAR(at.y - c->objs[i - 1]->transform().position().y, kPiece, 1e-3f) << "piece " << i;
            }
        }
        EXPECT_EQ(c->lastItem, c->objs.back());
    }
    HeadlessRuntime rt;
    ObjectParalax* c = nullptr;
};

TEST(Scenery, TheColumnIsBuiltEndToEndUnderTheMover) {
    Column col(4, -1.f, -100.f, 0.f);
    col.rt.step();
    ASSERT_EQ(col.c->objs.size(), 4u);
    EXPECT_EQ(col.heights(), (std::vector<float>{-1.f, 1.f, 3.f, 5.f}));
    for (SceneObject* o : col.c->objs) EXPECT_EQ(o->transform().parent(), col.c->parentMover);
    col.expectGapless();
}

TEST(Scenery, ARisingColumnAboveTheLimitNeverRecycles) {
    Column col(3, 0.f, -0.5f, 5.f);
    col.rt.step();
    SceneObject* front = col.c->objs.front();
    col.rt.runFor(2.f);
    EXPECT_EQ(col.c->objs.front(), front);
    // At 60 frames a second a step runs every second frame: half of moveSpeed a second.
    EXPECT_NEAR(col.c->parentMover->position().y, 5.f, 0.3f);
}

TEST(Scenery, ASinkingColumnRecyclesOnePieceAStepInQueueOrderAndStaysGapless) {
    // Three of the five pieces start below the limit: they go to the top one step at a time.
    Column col(5, -6.f, -0.5f, 0.f);
    col.rt.step();
    // The routine's first step ran as the column was built; steps follow every other frame.
    ASSERT_EQ(col.c->objs.size(), 5u);
    std::vector<SceneObject*> first(col.c->objs.begin(), col.c->objs.end());
    first.insert(first.begin(), first.back()); // undo the first recycling for the order below
    first.pop_back();
    EXPECT_EQ(col.c->objs.back(), first[0]);
    EXPECT_EQ(col.c->objs.front(), first[1]);
    col.rt.step(2);
    EXPECT_EQ(col.c->objs.back(), first[1]);
    col.rt.step(2);
    EXPECT_EQ(col.c->objs.back(), first[2]);
    EXPECT_EQ(col.c->objs.front(), first[3]);
    col.rt.step(20);
    EXPECT_EQ(col.c->objs.front(), first[3]) << "the pieces above the limit stay";
    col.expectGapless();

    // Sinking for a while keeps the column whole, however far the mover has gone.
    col.c->setParalaxSpeed(-30.f);
    col.rt.runFor(3.f);
    EXPECT_LT(col.c->parentMover->position().y, -30.f);
    col.expectGapless();
    for (float y : col.heights()) EXPECT_GT(y, -0.5f - kPiece * 2.f);
}

TEST(Scenery, ANewSpeedTakesEffectAtTheNextStep) {
    Column col(2, 5.f, 0.f, 0.f);
    col.rt.step(3);
    EXPECT_FLOAT_EQ(col.c->parentMover->position().y, 0.f);
    col.c->setParalaxSpeed(-6.f);
    col.rt.step(2);
    EXPECT_NEAR(col.c->parentMover->position().y, -6.f / 60.f, 1e-4f);
}

TEST(Scenery, TheTextureOffsetFollowsTheGameTime) {
    HeadlessRuntime rt(testsupport::quietSettings());
    MeshRenderer* r = nullptr;
    game::ScrollTexture* scroll = nullptr;
    {
        Scene::Build build(rt.engine().scene());
        SceneObject& o = rt.engine().scene().createObject("rug");
        r = &o.addComponent<MeshRenderer>();
        r->setSharedMaterial(std::make_shared<Material>("shared"));
        scroll = &o.addComponent<game::ScrollTexture>();
    }
    rt.runFor(4.f);
    const float t = rt.engine().time().time();
    EXPECT_NEAR(r->material().textureOffset().y, t * 0.5f, 1e-4f);
    EXPECT_NEAR(t, 4.f, 0.02f);
    EXPECT_FLOAT_EQ(r->material().textureOffset().x, 0.f);
    EXPECT_FLOAT_EQ(r->sharedMaterial()->textureOffset().y, 0.f) << "the shared material is left alone";
    EXPECT_EQ(scroll->rend, r);
}

} // namespace
