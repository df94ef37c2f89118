// The iron's looks on the board: its shadow follows it, pales and grows as it lifts, falls
// away from the light and is gone off the board; the steam leaves puffs along the path while
// the iron is down and moving, and none while it stands still or is lifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "play/IronShadow.h"
#include "play/SteamTrail.h"
#include "support/TestSupport.h"

namespace {

using platform::Vec2;
using platform::Vec3;

struct Iron {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    platform::Transform* root = nullptr;
    platform::Transform* body = nullptr;
    platform::SceneObject* contacts = nullptr;
    game::IronShadow* shadow = nullptr;
    game::SteamTrail* trail = nullptr;
    platform::ParticleSystem* puffs = nullptr;

    Iron() {
        auto& scene = rt.engine().scene();
        platform::Scene::Build build(scene);
        auto& ironObject = scene.createObject("iron");
        root = &ironObject.transform();
        root->setPosition({0.f, 0.f, 0.f});
        body = &scene.createObject("body", root).transform();
        contacts = &scene.createObject("contacts", body);

        auto& blobObject = scene.createObject("shadow");
        shadow = &blobObject.addComponent<game::IronShadow>();
        auto& blob = blobObject.addComponent<platform::MeshRenderer>();
        blob.setMesh(platform::makePlane({1.f, 1.f}));
        shadow->iron = root;
        shadow->body = body;
        shadow->blob = &blob;
        shadow->surfaceY = 0.03f;
        shadow->size = {2.f, 1.f};
        shadow->boardMin = {-3.f, -4.f};
        shadow->boardMax = {3.f, 4.f};
        shadow->liftHeight = 1.f;

        auto& steamObject = scene.createObject("steam");
        puffs = &steamObject.addComponent<platform::ParticleSystem>();
        puffs->settings().playOnAwake = false;
        puffs->settings().emissionRate = 0.f;
        puffs->settings().bursts.clear();
        puffs->settings().simulationSpace = platform::SimulationSpace::World;
        puffs->settings().startSpeed = {0.f, 0.f};
        puffs->settings().startLifetime = {10.f, 10.f};
        puffs->settings().maxParticles = 1000;
        trail = &steamObject.addComponent<game::SteamTrail>();
        trail->iron = root;
        trail->down = contacts;
        trail->steam = puffs;
        trail->spacing = 0.5f;
    }

    platform::Transform& blob() { return shadow->blob->transform(); }

    /// Frames of 1/60 s with the iron moving at `velocity` (world units a second, x and z).
    void move(float seconds, Vec2 velocity) {
        const int frames = static_cast<int>(std::lround(seconds * 60.f));
        for (int i = 0; i < frames; ++i) {
            root->translate(Vec3(velocity.x, 0.f, velocity.y) / 60.f);
            rt.step();
        }
    }
};

TEST(IronShadow, LiesUnderTheIronTurnedWithItAndPalesAndGrowsAsItLifts) {
    Iron iron;
    iron.root->setPosition({1.2f, 0.f, -0.7f});
    iron.root->setEulerAngles({0.f, 90.f, 0.f});
    iron.rt.step(2);
    ASSERT_TRUE(iron.shadow->blob->enabled());
    const Vec3 p = iron.blob().position();
    EXPECT_NEAR(p.x, 1.2f, 1e-4f) << "straight down light: right under the iron";
    EXPECT_NEAR(p.z, -0.7f, 1e-4f);
    EXPECT_NEAR(p.y, 0.03f, 1e-5f) << "just above the cloth";
    EXPECT_NEAR(std::abs(glm::dot(iron.blob().forward(), iron.root->forward())), 1.f, 1e-3f) << "turned with the iron";
    EXPECT_FLOAT_EQ(iron.shadow->alpha(), iron.shadow->opacity);
    EXPECT_FLOAT_EQ(iron.shadow->blob->material().color().a, iron.shadow->opacity);
    const float lowered = iron.blob().localScale().x;
    EXPECT_FLOAT_EQ(lowered, 2.f);

    // Lifted half way, then all the way (and beyond): paler and larger each time, lying flat.
    float lastAlpha = iron.shadow->alpha(), lastScale = lowered;
    for (float lift : {0.5f, 1.f}) {
        iron.body->setLocalPosition({0.f, lift, 0.f});
        iron.body->setLocalEulerAngles({0.f, 0.f, -8.f});
        iron.rt.step();
        SCOPED_TRACE(lift);
        EXPECT_LT(iron.shadow->alpha(), lastAlpha);
        EXPECT_GT(iron.blob().localScale().x, lastScale);
        EXPECT_NEAR(iron.blob().position().y, 0.03f, 1e-5f);
        EXPECT_NEAR(iron.blob().up().y, 1.f, 1e-4f) << "the tipped body does not tip its shadow";
        lastAlpha = iron.shadow->alpha();
        lastScale = iron.blob().localScale().x;
    }
    EXPECT_FLOAT_EQ(iron.shadow->alpha(), iron.shadow->liftedOpacity);
    iron.body->setLocalPosition({0.f, 3.f, 0.f});
    iron.rt.step();
    EXPECT_FLOAT_EQ(iron.shadow->alpha(), iron.shadow->liftedOpacity) << "no fainter than fully lifted";

    // Set down again: as dark and as small as before.
    iron.body->setLocalPosition({0.f, 0.f, 0.f});
    iron.rt.step();
    EXPECT_FLOAT_EQ(iron.shadow->alpha(), iron.shadow->opacity);
    EXPECT_FLOAT_EQ(iron.blob().localScale().x, lowered);
}

TEST(IronShadow, FallsAwayFromASlantedLightFurtherTheHigherTheIron) {
    Iron iron;
    iron.shadow->lightDirection = {1.f, -1.f, 0.f}; // 45 degrees, travelling towards +x
    iron.shadow->castHeight = 0.2f;
    iron.rt.step();
    EXPECT_NEAR(iron.blob().position().x, 0.2f, 1e-4f) << "the bulk's own height, lowered";
    EXPECT_NEAR(iron.blob().position().z, 0.f, 1e-4f);
    iron.body->setLocalPosition({0.f, 0.6f, 0.f});
    iron.rt.step();
    EXPECT_NEAR(iron.blob().position().x, 0.8f, 1e-4f);
    iron.body->setLocalPosition({0.f, 5.f, 0.f});
    iron.rt.step();
    EXPECT_NEAR(iron.blob().position().x, 1.2f, 1e-4f) << "never further than at the full lift";
}

TEST(IronShadow, FadesOutAtTheBoardsEdgeAndIsGoneOffItAndWhileTheIronIsHidden) {
    struct Case {
        const char* what;
        Vec3 at;
        bool ironActive;
        bool shown;
    };
    const Case cases[] = {
        {"on the board", {2.4f, 0.f, -3.4f}, true, true},
        {"at the board's edge", {2.9f, 0.f, -3.9f}, true, true},
        {"parked beside the board", {4.6f, 0.f, -1.5f}, true, false},
        {"beyond the far end", {0.f, 0.f, 4.5f}, true, false},
        {"hidden on the board", {0.f, 0.f, 0.f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Iron iron;
        iron.root->setPosition(c.at);
        iron.root->object().setActive(c.ironActive);
        iron.rt.step();
        EXPECT_EQ(iron.shadow->blob->enabled(), c.shown);
        EXPECT_EQ(iron.shadow->alpha() > 0.f, c.shown);
        // Full strength on the board, fading out within half a unit of its edge.
        const float inside = std::min({c.at.x + 3.f, 3.f - c.at.x, c.at.z + 4.f, 4.f - c.at.z});
        if (c.shown) {
            EXPECT_NEAR(iron.shadow->alpha(), iron.shadow->opacity * std::min(inside / 0.5f, 1.f), 1e-5f);
        }
        // Back on the board and shown: the shadow returns.
        iron.root->setPosition({0.f, 0.f, 0.f});
        iron.root->object().setActive(true);
        iron.rt.step();
        EXPECT_TRUE(iron.shadow->blob->enabled());
    }
}

TEST(SteamTrail, PuffsAlongThePathWhileTheIronMovesDownAndNoneOtherwise) {
    Iron iron;
    iron.rt.step();
    // Down and moving at 3.1 units a second for a second: a puff every half unit, on the path.
    iron.move(1.f, {3.1f, 0.f});
    EXPECT_EQ(iron.trail->puffs(), 6);
    for (const platform::Particle& p : iron.puffs->particles()) {
        EXPECT_NEAR(p.position.z, 0.f, 1e-4f);
        EXPECT_GE(p.position.x, 0.f);
        EXPECT_LE(p.position.x, 3.1f);
    }
    // A brisk flick in one frame still leaves its puffs spread along what it covered.
    const float before = iron.root->position().x;
    const int puffsBefore = iron.trail->puffs();
    iron.move(1.f / 60.f, {120.f, 0.f});
    EXPECT_EQ(iron.trail->puffs() - puffsBefore, 4);
    EXPECT_GT(iron.puffs->particles().back().position.x, before + 1.4f);

    // Standing still, creeping, or moving while lifted: no puffs.
    struct Case {
        const char* what;
        Vec2 velocity;
        bool down;
    };
    const Case quiet[] = {
        {"standing still", {0.f, 0.f}, true},
        {"creeping", {0.f, 0.2f}, true},
        {"lifted and moving", {-3.f, 2.f}, false},
    };
    for (const Case& c : quiet) {
        SCOPED_TRACE(c.what);
        iron.contacts->setActive(c.down);
        const int was = iron.trail->puffs();
        iron.move(1.f, c.velocity);
        EXPECT_EQ(iron.trail->puffs(), was);
    }
    // Down and moving again: puffing again, along z this time.
    iron.contacts->setActive(true);
    const int was = iron.trail->puffs();
    iron.move(0.5f, {0.f, -4.2f});
    EXPECT_EQ(iron.trail->puffs() - was, 4);
}

} // namespace
