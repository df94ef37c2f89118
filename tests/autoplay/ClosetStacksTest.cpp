// The tidy closet: every garment folded away lands flat and square on its spot, the second on
// the first and the third beside them, touching neither the shelves, the closet's sides, the
// linen already there nor one another, however fast the folding taps come.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "GameContent.h"
#include "boot/StoredKeys.h"
#include "content/MainSceneBuilder.h"
#include "content/assets/GarmentBuilder.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Animation.h"
#include "play/Clothes.h"
#include "play/ClothesAnimationContainer.h"
#include "play/GameManager.h"

namespace {

using namespace autoplaytest;
using platform::Vec2;
using platform::Vec3;

struct Box {
    Vec3 lo{1e9f}, hi{-1e9f};
    void add(Vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

/// Apart, allowing them to touch (a garment resting on another, or on the shelf).
bool apart(const Box& a, const Box& b, float touch = 1e-3f) {
    for (int i = 0; i < 3; ++i)
        if (a.hi[i] <= b.lo[i] + touch || b.hi[i] <= a.lo[i] + touch) return true;
    return false;
}

std::string describe(const Box& b) {
    auto v = [](Vec3 p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    };
    return v(b.lo) + " - " + v(b.hi);
}

/// Where the folded garment lies once thrown to `target` (closet units): its cloth's middle on
/// the target, its slab under it, flat and square in the closet.
Box landedBox(const content::GarmentAsset& g, Vec3 target, float scale) {
    const Vec2 half = (g.folding.foldedMax - g.folding.foldedMin) * 0.5f * scale;
    Box b;
    b.add({target.x - half.x, target.y - content::foldedStackDepth * scale, target.z - half.y});
    b.add({target.x + half.x, target.y + content::foldedLayersHeight * scale, target.z + half.y});
    return b;
}

/// The room a spot has: between the closet's sides, front and back, from the shelf (or
/// floor) under `y` up to the shelf over it.
Box roomAround(const content::ClosetAsset& c, float y) {
    Box room;
    float below = c.floorTop, above = 1e9f;
    for (float s : c.shelfHeights) {
        if (s + c.shelfThickness * 0.5f <= y) below = std::max(below, s + c.shelfThickness * 0.5f);
        if (s - c.shelfThickness * 0.5f > y) above = std::min(above, s - c.shelfThickness * 0.5f);
    }
    room.add({-c.insideHalfWidth, below, 0.f});
    room.add({c.insideHalfWidth, above, c.insideDepth});
    return room;
}

bool inside(const Box& b, const Box& room, float slack = 1e-3f) {
    for (int i = 0; i < 3; ++i)
        if (b.lo[i] < room.lo[i] - slack || b.hi[i] > room.hi[i] + slack) return false;
    return true;
}

TEST(ClosetStacks, EveryGarmentFitsEverySpotBesideTheLinenAndItsNeighbours) {
    const content::AssetLibrary& lib = *sharedAssets();
    const content::ClosetAsset& c = lib.closet;
    ASSERT_GE(c.throwTargets.size(), 3u);
    ASSERT_FALSE(c.linenPiles.empty());
    const float scale = c.foldScale;
    for (std::size_t k = 0; k < c.throwTargets.size(); ++k)
        for (const content::GarmentAsset& g : lib.garments) {
            const Box b = landedBox(g, c.throwTargets[k], scale);
            SCOPED_TRACE(g.name + " on spot " + std::to_string(k) + " at " + describe(b));
            // Resting on what is under it: the shelf, or the garment of the spot below.
            const Box room = roomAround(c, b.lo.y + 0.01f);
            EXPECT_TRUE(inside(b, room)) << "room " << describe(room);
            for (const auto& [lo, hi] : c.linenPiles)
                EXPECT_TRUE(apart(b, Box{lo, hi})) << "linen " << describe(Box{lo, hi});
            for (std::size_t j = 0; j < k; ++j)
                for (const content::GarmentAsset& other : lib.garments)
                    ASSERT_TRUE(apart(b, landedBox(other, c.throwTargets[j], scale))) << other.name << " on spot " << j;
        }
    // The linen itself stands on shelves, inside the closet.
    for (const auto& [lo, hi] : c.linenPiles) {
        const Box pile{lo, hi};
        EXPECT_TRUE(inside(pile, roomAround(c, lo.y + 0.01f))) << describe(pile);
    }
}

TEST(ClosetStacks, FastTapsStillFoldEachGarmentFullyAndLandItOnItsSpot) {
    platform::HeadlessRuntime rt{settingsIn(testsupport::freshFolder("closet-stacks"), 5)};
    rt.engine().store().setInt(game::keys::currentLevel, 4); // three garments
    content::registerGameScenes(rt.engine(), sharedAssets());
    ASSERT_TRUE(bootIntoMain(rt));
    game::GameManager* gm = game::GameManager::instance(rt.engine());
    ASSERT_NE(gm, nullptr);
    ASSERT_FALSE(gm->isOneShirtMode);
    gm->preLevelComplete();
    ASSERT_TRUE(rt.runUntil([&] { return gm->isClosetShown; }, 6.f));
    // A tap every other frame: far quicker than a fold turns.
    for (int taps = 0; taps < 40 && !gm->finishedShirtSequence; ++taps) rt.tap({270.f, 480.f});
    ASSERT_TRUE(gm->finishedShirtSequence);
    rt.runFor(1.5f);

    const content::AssetLibrary& lib = *sharedAssets();
    const platform::Mat4 toCloset = gm->closetOBJ->transform().worldToLocal();
    const float scale = lib.closet.foldScale;
    std::vector<Box> landed;
    for (int k = 0; k < 3; ++k) {
        const int index = gm->currentLevelClothes[static_cast<std::size_t>(k)]->index;
        const content::GarmentAsset& g = lib.garments[static_cast<std::size_t>(index)];
        SCOPED_TRACE(g.name + " on spot " + std::to_string(k));
        platform::Animation& copy = *gm->clothesAnimationContainer->animatableClothing[static_cast<std::size_t>(index)];
        EXPECT_FALSE(copy.isPlaying());
        Box b;
        for (auto* skin : copy.object().getComponentsInChildren<platform::SkinnedMeshRenderer>()) {
            std::vector<Vec3> pos, normals;
            ASSERT_TRUE(skin->skin(pos, normals));
            for (const Vec3& p : pos) b.add(Vec3(toCloset * platform::Vec4(p, 1.f)));
        }
        // Every fold laid down (a half-turned flap would stand up out of the pile) and the
        // folded garment square on its spot.
        const Box expected = landedBox(g, lib.closet.throwTargets[static_cast<std::size_t>(k)], scale);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.lo[i], expected.lo[i], 0.03f) << "axis " << i << ": " << describe(b);
            // Upwards only the layers' allowance: how high the folded-over cloth rises varies.
            if (i == 1)
                EXPECT_LE(b.hi[i], expected.hi[i] + 0.01f) << describe(b);
            else
                EXPECT_NEAR(b.hi[i], expected.hi[i], 0.03f) << "axis " << i << ": " << describe(b);
        }
        EXPECT_TRUE(inside(b, roomAround(lib.closet, b.lo.y + 0.01f), 0.01f)) << describe(b);
        for (const Box& other : landed) EXPECT_TRUE(apart(b, other, 0.01f)) << describe(b) << " vs " << describe(other);
        landed.push_back(b);
    }
}

} // namespace
