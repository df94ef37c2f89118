// The real game scene on every screen shape a player brings: the camera keeps the iron's whole
// reach (and the closet) in view, and floating "+N" texts spawned at the board's edges show whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameContent.h"
#include "content/MainSceneRefs.h"
#include "content/SceneLayout.h"
#include "content/assets/AssetLibrary.h"
#include "platform/core/Screen.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ObjectPool.h"
#include "platform/ui/Text.h"
#include "play/CameraFraming.h"
#include "play/GameManager.h"
#include "play/LevelContainer.h"
#include "ui/SafeAreaKeeper.h"
#include "ui/UIManager.h"

namespace {

using namespace autoplaytest;
using platform::Vec2;
using platform::Vec3;

struct ScreenShape {
    const char* name;
    int width, height;
    platform::SafeInsets insets{};
};

// Portrait phones from the common shape to the tallest, one with a notch and a home bar, a
// tablet, and a desktop window.
const ScreenShape kShapes[] = {
    {"9:16", 540, 960},  {"9:19.5", 540, 1170}, {"9:19.5 notched", 540, 1170, {94, 47, 0, 0}},
    {"9:21", 540, 1260}, {"3:4", 768, 1024},    {"16:9", 1280, 720},
};

struct Level {
    explicit Level(const ScreenShape& shape)
        : rt{settingsIn(testsupport::freshFolder(std::string("framing-") + std::to_string(shape.width) + "x" +
                                                 std::to_string(shape.height) + "-" + std::to_string(shape.insets.top)),
                        5)} {
        rt.engine().screen().setSize(shape.width, shape.height);
        rt.engine().screen().setSafeInsets(shape.insets);
        content::registerGameScenes(rt.engine(), sharedAssets());
        booted = bootIntoMain(rt);
        gm = game::GameManager::instance(rt.engine());
    }
    platform::HeadlessRuntime rt;
    bool booted = false;
    game::GameManager* gm = nullptr;
};

/// Where a world point lands on screen, as a line for a failure message.
std::string at(const Vec3& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

/// The corners of a box.
std::vector<Vec3> corners(const platform::Bounds& b) {
    std::vector<Vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(b.center + b.extents() * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    return out;
}

TEST(Framing, TheIronsReachThePropsTheLogoAndTheClosetStayInViewOnEveryScreenShape) {
    const content::AssetLibrary& assets = *sharedAssets();
    float reach = 0.f, height = 0.f;
    for (const content::IronModel& m : assets.irons) {
        reach = std::max(reach, 0.5f * std::hypot(m.size.x, m.size.z));
        height = std::max(height, m.size.y);
    }
    ASSERT_GT(reach, 0.f);
    Vec2 logoFromTop{0.f};
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Level level(shape);
        ASSERT_TRUE(level.booted);
        ASSERT_NE(level.gm, nullptr);
        level.rt.step(1);
        platform::Camera& cam = *level.gm->myCam;
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        // Never narrower than the scene's own look: a wide screen shows more, not less.
        EXPECT_GE(cam.fieldOfView(), content::layout::cameraFieldOfView - 1e-3f);

        // The iron's root at each corner its limit markers allow, its body turned any way
        // (its half diagonal) and lifted: all of it below the progress row and clear of a notch.
        const float x0 = level.gm->minPosition->position().x, x1 = level.gm->maxPosition->position().x;
        const float z0 = level.gm->minYPosition->position().z, z1 = level.gm->maxYPosition->position().z;
        const float top = level.gm->minPosition->position().y;
        for (float x : {x0 - reach, x1 + reach})
            for (float z : {z0 - reach, z1 + reach})
                for (float y : {top, top + assets.layout.ironLiftHeight + height}) {
                    const Vec3 p = cam.worldToScreenPoint({x, y, z});
                    EXPECT_GT(p.z, 0.f);
                    const float low = static_cast<float>(shape.insets.bottom);
                    const float high = h - static_cast<float>(shape.insets.top) - h * content::layout::hudBand;
                    EXPECT_TRUE(p.x >= 0.f && p.x <= w && p.y >= low && p.y <= high)
                        << "iron corner (" << x << ", " << y << ", " << z << ") lands at " << at(p);
                }

        // The room's props beside the board, every level group's, whole inside the edges.
        for (game::LevelContainer* group : level.gm->levelContainers)
            for (platform::MeshRenderer* prop : group->object().getComponentsInChildren<platform::MeshRenderer>(true)) {
                if (prop->object().getComponentInParent<platform::PaintableTexture>()) continue; // a garment
                for (const Vec3& corner : corners(prop->mesh()->bounds())) {
                    const Vec3 p = cam.worldToScreenPoint(prop->transform().transformPoint(corner));
                    EXPECT_TRUE(p.z > 0.f && p.x >= 0.f && p.x <= w && p.y >= 0.f && p.y <= h)
                        << prop->object().name() << " corner lands at " << at(p);
                }
            }

        // The title's logo keeps its place above the banner pinned to the top of the screen:
        // the same offset from the top centre, in the UI's units, as on the common phone.
        const platform::MeshRenderer* logo = level.gm->myUI->logoFade3D;
        ASSERT_NE(logo, nullptr);
        const float ui = std::min(w / 1080.f, h / 1920.f);
        const Vec2 fromTop = (Vec2(cam.worldToScreenPoint(logo->transform().position())) -
                              Vec2(w / 2.f, h - static_cast<float>(shape.insets.top))) /
                             ui;
        if (&shape == &kShapes[0]) logoFromTop = fromTop;
        EXPECT_NEAR(fromTop.x, logoFromTop.x, 2.f);
        EXPECT_NEAR(fromTop.y, logoFromTop.y, 2.f);

        // The closet, once the completion has slid the camera over to it.
        const Vec3 home = cam.transform().position();
        cam.transform().setPosition({content::layout::closetCameraX, home.y, home.z});
        level.rt.step(1);
        const auto* closet = level.gm->closetOBJ->getComponent<platform::MeshRenderer>();
        ASSERT_NE(closet, nullptr);
        ASSERT_NE(closet->mesh(), nullptr);
        for (const Vec3& corner : corners(closet->mesh()->bounds())) {
            const Vec3 p = cam.worldToScreenPoint(level.gm->closetOBJ->transform().transformPoint(corner));
            EXPECT_TRUE(p.z > 0.f && p.x >= 0.f && p.x <= w && p.y >= 0.f && p.y <= h)
                << "closet corner lands at " << at(p);
        }
    }
}

TEST(Framing, FloatingTextsSpawnedAtTheBoardsEdgesShowWhole) {
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Level level(shape);
        ASSERT_TRUE(level.booted);
        game::GameManager& gm = *level.gm;
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        // As the progress does it: 2 above the iron, wherever its limits let it stand.
        const float lift = content::layout::plusOneTextHeight + 2.f;
        for (float x : {gm.minPosition->position().x, gm.maxPosition->position().x})
            for (float z : {gm.minYPosition->position().z, gm.maxYPosition->position().z})
                gm.scoredAPoint(7, Vec3(x, lift, z), platform::Color::white());
        // Just spawned, halfway up their rise, and at its top while still showing.
        for (float wait : {0.f, 1.f, 0.9f}) {
            level.rt.runFor(wait);
            level.rt.step(1);
            int seen = 0;
            for (game::SafeAreaKeeper* keeper :
                 gm.objectPool->object().getComponentsInChildren<game::SafeAreaKeeper>()) {
                ASSERT_NE(keeper->target, nullptr);
                ++seen;
                for (int i = 0; i < 4; ++i) {
                    const Vec3 local(keeper->size.x * (i & 1 ? 0.5f : -0.5f), keeper->size.y * (i & 2 ? 0.5f : -0.5f),
                                     0.f);
                    const Vec3 p = gm.myCam->worldToScreenPoint(keeper->target->transformPoint(local));
                    EXPECT_TRUE(p.z > 0.f && p.x >= 0.f && p.x <= w && p.y >= 0.f && p.y <= h)
                        << "a text corner after " << wait << " s lands at " << at(p);
                }
            }
            EXPECT_EQ(seen, 4);
        }
    }
}

} // namespace
