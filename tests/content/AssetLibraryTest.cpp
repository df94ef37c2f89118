// The asset library: the invariants the scenes and components rely on, checked on the real
// content (built once for the whole program).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <string>

#include "backends/headless/HeadlessRuntime.h"
#include "content/assets/AssetLibrary.h"
#include "content/assets/GarmentBuilder.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Animation.h"
#include "play/LevelPlan.h"
#include "support/TestSupport.h"

namespace {

using content::AssetLibrary;
using content::GarmentAsset;
using platform::Vec2;
using platform::Vec3;

// The function-local static builds the library on first use and holds it until the program ends,
// so references taken from it stay valid in every test. Tests share this one copy and must treat
// it as read-only.
const AssetLibrary& lib() {
    static const std::shared_ptr<const AssetLibrary> built = content::buildAssetLibrary();
    return *built;
}

/// The mesh's triangles rasterised at the mask's resolution over the uv area.
std::vector<std::uint8_t> rasterise(const GarmentAsset& g) {
    const int n = g.maskSize;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(n * n), 0);
    const auto& pos = g.mesh->positions();
    const auto& tris = g.mesh->triangles();
    const Vec2 span = g.uvAreaMax - g.uvAreaMin;
    // Maps a vertex's x and z to texel units: uvAreaMin lands on 0 and uvAreaMax on n, so the
    // result lines up with clothMask, whatever the garment's size.
    auto toTexel = [&](const Vec3& p) { return (Vec2(p.x, p.z) - g.uvAreaMin) / span * static_cast<float>(n); };
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec2 a = toTexel(pos[tris[t]]), b = toTexel(pos[tris[t + 1]]), c = toTexel(pos[tris[t + 2]]);
        // The triangle's box is rounded outwards and then clamped to the mask, so no texel it
        // touches is missed and no index falls outside out.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        // Twice the signed area of p, q, r: its sign tells on which side of the line p-q the point
        // r lies.
        auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Texels are sampled at their centres, so texel 0 is tested at 0.5.
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float e0 = edge(a, b, p), e1 = edge(b, c, p), e2 = edge(c, a, p);
                // A point is inside when all three signs agree. Accepting both signs makes the
                // winding irrelevant, and counting zero as inside leaves no gap along an edge
                // shared by two triangles.
                if ((e0 <= 0 && e1 <= 0 && e2 <= 0) || (e0 >= 0 && e1 >= 0 && e2 >= 0))
                    out[static_cast<std::size_t>(y * n + x)] = 1;
            }
    }
    return out;
}

TEST(Garments, EveryGarmentIsAFlatClothWithAMatchingMaskAndIcon) {
    ASSERT_GE(lib().garments.size(), 24u);
    for (const GarmentAsset& g : lib().garments) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(g.mesh && g.material && g.mainTexture && g.icon && g.wrinkleNormals);
        const auto& pos = g.mesh->positions();
        const auto& tris = g.mesh->triangles();
        ASSERT_GT(tris.size(), 300u);
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            const Vec3 a = pos[tris[t]], b = pos[tris[t + 1]], c = pos[tris[t + 2]];
            const Vec3 n = glm::cross(b - a, c - a); // outward for the engine's clockwise fronts
            // The cloth lies flat, so n.y is twice the triangle's area with a sign for its facing.
            // One limit therefore rejects slivers and triangles turned downwards.
            ASSERT_GT(n.y, 1e-8f) << "triangle " << t / 3 << " is degenerate or faces down";
        }
        for (const Vec3& p : pos) {
            ASSERT_EQ(p.y, 0.f);
            // garmentExtent is a full width and depth centred on the origin, hence the halves; its
            // y component bounds the mesh's z.
            ASSERT_LE(std::abs(p.x), lib().layout.garmentExtent.x * 0.5f);
            ASSERT_LE(std::abs(p.z), lib().layout.garmentExtent.y * 0.5f);
        }
        for (const Vec2& uv : g.mesh->uvs()) {
            ASSERT_GE(uv.x, 0.f);
            ASSERT_LE(uv.x, 1.f);
            ASSERT_GE(uv.y, 0.f);
            ASSERT_LE(uv.y, 1.f);
        }
        EXPECT_EQ(g.material->renderMode(), platform::RenderMode::Cloth);
        EXPECT_EQ(g.material->mainTexture(), g.mainTexture);
        EXPECT_GT(g.percentageForCompletion, 40.f);
        EXPECT_LT(g.percentageForCompletion, 90.f);

        // The size check comes before the comparison below, where one index i addresses both the
        // mask and the rasterised mesh. Both are laid out as y * maskSize + x.
        ASSERT_EQ(g.clothMask.size(), static_cast<std::size_t>(g.maskSize * g.maskSize));
        EXPECT_GT(g.clothShare, 0.3f);
        EXPECT_LT(g.clothShare, 0.97f);
        const std::vector<std::uint8_t> drawn = rasterise(g);
        int cloth = 0, mismatched = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            cloth += g.clothMask[i] != 0;
            mismatched += (g.clothMask[i] != 0) != (drawn[i] != 0);
        }
        // The error is measured against the cloth, not the whole mask, so empty margins cannot
        // hide it. With 10000 cloth texels, fewer than 300 may differ in either direction.
        EXPECT_LT(static_cast<float>(mismatched) / static_cast<float>(cloth), 0.03f) << "mask and mesh disagree";

        // Creases in the wrinkle map, an opaque fabric, and an icon with a silhouette.
        int creased = 0;
        // The wrinkle map's alpha marks creases: a value below 200 counts as creased.
        for (const auto& p : g.wrinkleNormals->pixels()) creased += p.a < 200;
        for (const auto& p : g.mainTexture->pixels()) ASSERT_EQ(p.a, 255);
        EXPECT_GT(creased, 500);
        int opaque = 0;
        for (const auto& p : g.icon->texture()->pixels()) opaque += p.a > 200;
        // 128 * 128 / 8 is 2048, so the icon's silhouette needs more than 2048 nearly opaque
        // pixels.
        EXPECT_GT(opaque, 128 * 128 / 8);
    }
}

TEST(Garments, ShapesAreRecognisablyDifferent) {
    const auto& all = lib().garments;
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // insert reports false for a name already in the set, so this catches duplicates.
        EXPECT_TRUE(names.insert(all[i].name).second) << all[i].name;
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Masks are normalised to each garment's box, so compare them scaled to the board.
            int both = 0, either = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // A 64 by 64 grid spans 5.6 by 6.8 units from (-2.8, -3.4), and each cell is
                    // sampled at its centre. A cell is 0.0875 wide, so the first sample lies at x
                    // = -2.8 + 0.04375 = -2.75625.
                    const Vec2 p = Vec2(-2.8f, -3.4f) + Vec2(x + 0.5f, y + 0.5f) * Vec2(5.6f / 64.f, 6.8f / 64.f);
                    auto inside = [&](const GarmentAsset& g) {
                        const Vec2 uv = (p - g.uvAreaMin) / (g.uvAreaMax - g.uvAreaMin);
                        // Points outside the garment's box count as no cloth. Leaving here also
                        // keeps the texel index below within the mask, since uv stays under 1.
                        if (uv.x < 0 || uv.y < 0 || uv.x >= 1 || uv.y >= 1) return false;
                        const int tx = static_cast<int>(uv.x * g.maskSize), ty = static_cast<int>(uv.y * g.maskSize);
                        return g.clothMask[static_cast<std::size_t>(ty * g.maskSize + tx)] != 0;
                    };
                    const bool a = inside(all[i]), b = inside(all[j]);
                    both += a && b;
                    either += a || b;
                }
            // This is the shared area divided by the combined area, 1 for identical outlines. If
            // 1900 cells are in both garments and 2000 in at least one, the ratio is 0.95 and the
            // pair fails.
            EXPECT_LT(static_cast<float>(both) / static_cast<float>(either), 0.95f)
                << all[i].name << " and " << all[j].name << " have nearly the same outline";
        }
    }
}

/// World positions of the folding copy's cloth as skinned now.
std::vector<Vec3> skinned(const platform::SkinnedMeshRenderer& skin) {
    // skin fills positions and normals together; the normals are dropped. A failure is recorded
    // with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    std::vector<Vec3> pos, norms;
    EXPECT_TRUE(skin.skin(pos, norms));
    return pos;
}

// Area of the box around the points seen from above; height plays no part. An empty list does not
// give zero but a huge area, because the starting limits are never replaced.
float footprint(const std::vector<Vec3>& pos) {
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : pos) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (hi.x - lo.x) * (hi.z - lo.z);
}

/// How a garment's fabric reads: its mean colour over the cloth and how strongly its print
/// stands out (the spread of its brightness).
struct FabricLook {
    Vec3 mean{0.f};
    float contrast = 0.f;
};

FabricLook fabricLook(const GarmentAsset& g) {
    FabricLook look;
    double sum = 0.0, squares = 0.0;
    int n = 0;
    const auto& px = g.mainTexture->pixels();
    for (std::size_t i = 0; i < px.size(); ++i) {
        // The same index reads mask and texture, so both must have the same resolution and row
        // order. Texels off the cloth are skipped so the background does not tint the mean.
        if (!g.clothMask[i]) continue;
        const Vec3 c = Vec3(px[i].r, px[i].g, px[i].b) / 255.f;
        // Brightness here is the plain average of the three channels, without perceptual weights.
        const double l = (c.x + c.y + c.z) / 3.0;
        look.mean += c;
        sum += l;
        squares += l * l;
        ++n;
    }
    // With no cloth texel there is nothing to average; the default look is returned and the
    // divisions below are not reached.
    if (n == 0) return look;
    look.mean /= static_cast<float>(n);
    const double m = sum / n;
    // Standard deviation as the root of the mean square less the squared mean. Half the cloth at
    // 0.6 and half at 0.8 gives 0.5 - 0.49 = 0.01, so a contrast of 0.1. The max with 0 stops
    // rounding on a plain fabric from putting a negative number under the root.
    look.contrast = static_cast<float>(std::sqrt(std::max(squares / n - m * m, 0.0)));
    return look;
}

TEST(Garments, TheGarmentsOfOneLevelDifferUnderItsOneColourAndKeepThatColour) {
    const auto& all = lib().garments;
    std::vector<FabricLook> looks;
    for (const GarmentAsset& g : all) {
        looks.push_back(fabricLook(g));
        SCOPED_TRACE(g.name);
        // The fabric only deepens the level's colour a little, and evenly enough that a red
        // level's garments stay red: no channel far below the others.
        const Vec3 m = looks.back().mean;
        // The darkest channel has to stay above half, because the texture multiplies down whatever
        // colour the level gives; the next check limits how far the channels drift apart.
        EXPECT_GT(std::min({m.x, m.y, m.z}), 0.5f);
        EXPECT_LT(std::max({m.x, m.y, m.z}) - std::min({m.x, m.y, m.z}), 0.3f);
    }
    // One clear difference is enough, either in mean colour or in how strongly the print stands
    // out. Two garments look alike only if both values are close.
    auto differ = [&](int a, int b) {
        const FabricLook &x = looks[static_cast<std::size_t>(a)], &y = looks[static_cast<std::size_t>(b)];
        return glm::length(x.mean - y.mean) > 0.06f || std::abs(x.contrast - y.contrast) > 0.04f;
    };
    // Every three-garment level of the table and well past it.
    game::LevelContentSizes sizes;
    sizes.garments = all.size();
    sizes.garmentColours = lib().levels.clothesColor.size();
    sizes.generalObstacles = lib().generalObstacles.size();
    // A fixed seed makes the plans repeat from run to run, so a failing level can be reproduced.
    platform::Random random(7);
    // Levels 4, 8 and so on up to 400 are the three-garment ones. The assertion below guards this
    // stride: a one-shirt plan would leave the pair loop without three garments to compare.
    for (int level = 4; level <= 400; level += 4) {
        const game::LevelPlan plan = game::planLevel(level, sizes, random);
        ASSERT_FALSE(plan.isOneShirt);
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                const int a = plan.shirts[static_cast<std::size_t>(i)], b = plan.shirts[static_cast<std::size_t>(j)];
                EXPECT_TRUE(differ(a, b))
                    << "level " << level << ": " << all[static_cast<std::size_t>(a)].name << " and "
                    << all[static_cast<std::size_t>(b)].name << " look alike (contrasts "
                    << looks[static_cast<std::size_t>(a)].contrast << " and "
                    << looks[static_cast<std::size_t>(b)].contrast << ", colours "
                    << glm::length(looks[static_cast<std::size_t>(a)].mean - looks[static_cast<std::size_t>(b)].mean)
                    << " apart)";
            }
    }
}

TEST(Folding, ClipsOneToNFoldEveryGarmentAwayUnderAnyParent) {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    auto& scene = rt.engine().scene();
    for (const GarmentAsset& g : lib().garments) {
        SCOPED_TRACE(g.name);
        platform::Animation* anim = nullptr;
        platform::SkinnedMeshRenderer* skin = nullptr;
        // Neither the offset nor the scale is neutral, so a folding copy that ignored its parent's
        // transform would fail the rest-pose comparison below.
        const Vec3 offset{-39.f, 1.f, 2.f};
        constexpr float scale = 0.5f;
        {
            // The build guard lives only in this block, so construction has ended before any clip
            // is played or any vertex skinned.
            platform::Scene::Build build(scene);
            auto& holder = scene.createObject("closet");
            holder.transform().setLocalPosition(offset);
            holder.transform().setLocalScale(Vec3(scale));
            auto& root = content::buildFoldingCopy(scene, g, &holder.transform());
            anim = root.getComponent<platform::Animation>();
            skin = root.getComponentInChildren<platform::SkinnedMeshRenderer>();
        }
        ASSERT_TRUE(anim && skin);
        EXPECT_EQ(skin->sharedMaterial(), g.material);
        const std::size_t n = anim->clipCount();
        ASSERT_GE(n, 2u);
        ASSERT_LE(n, 4u);
        std::vector<std::string> expected;
        // Clips are named by their number, "1" up to "n", and played in that order. Comparing the
        // whole list catches a gap, a wrong name and a wrong order.
        for (std::size_t i = 1; i <= n; ++i) expected.push_back(std::to_string(i));
        EXPECT_EQ(anim->clipNames(), expected);

        // At rest the copy lies exactly where the garment would, through the parent's pose.
        std::vector<Vec3> before = skinned(*skin);
        const auto& rest = g.folding.mesh->positions();
        ASSERT_EQ(before.size(), rest.size());
        for (std::size_t i = 0; i < rest.size(); ++i)
            ASSERT_LT(glm::length(before[i] - (offset + rest[i] * scale)), 1e-3f);
        // Taken before any clip plays, as the reference for the size check after the last fold.
        const float flat = footprint(before);

        for (const std::string& name : expected) {
            ASSERT_TRUE(anim->play(name));
            // Running 0.1 s past the clip's length makes sure it has ended, so the cloth is
            // measured in its final pose.
            rt.runFor(anim->clip(name)->length() + 0.1f);
            EXPECT_FALSE(anim->isPlaying());
            const std::vector<Vec3> after = skinned(*skin);
            float moved = 0.f;
            for (std::size_t i = 0; i < after.size(); ++i) {
                moved = std::max(moved, glm::length(after[i] - before[i]));
                // A vertex may dip 0.01 below the height at which the garment lies, but no
                // further.
                ASSERT_GT(after[i].y, offset.y - 0.01f) << "clip " << name << " folds cloth into the board";
            }
            // moved is the largest distance any one vertex travelled during this clip. The limit
            // is scaled with the parent: 0.4 * 0.5 = 0.2 world units.
            EXPECT_GT(moved, 0.4f * scale) << "clip " << name << " moves nothing";
            // Each clip starts from the pose the last one left, so the next comparison has to
            // start there too.
            before = after;
        }
        EXPECT_LT(footprint(before), flat * 0.6f) << "folded garment is hardly smaller";
        // The next garment's holder has the same name, so this one is destroyed and a step run
        // before the loop goes on.
        scene.destroy(*scene.find("closet"));
        rt.step(1);
    }
}

/// The x-z box of skinned positions.
std::pair<Vec2, Vec2> planBox(const std::vector<Vec3>& pos) {
    // The box is returned as its low and high corners, with world z held in the y component. Code
    // that uses the result has to read .y as depth, not height.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3& p : pos) {
        lo = glm::min(lo, Vec2(p.x, p.z));
        hi = glm::max(hi, Vec2(p.x, p.z));
    }
    return {lo, hi};
}

// Every tap visibly halves or tucks the cloth: nothing ends outside the garment as the tap
// before left it (a flap folded past the far edge sticks out), and each step takes a real
// share off its footprint. Once folded, the garment's body lies under its cloth and within it,
// and before that it shows nowhere.
TEST(Folding, EveryStepLandsInsideThePreviousOneAndTheSlabUnderTheFoldedCloth) {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    auto& scene = rt.engine().scene();
    for (const GarmentAsset& g : lib().garments) {
        SCOPED_TRACE(g.name);
        platform::Animation* anim = nullptr;
        std::vector<platform::SkinnedMeshRenderer*> skins;
        {
            platform::Scene::Build build(scene);
            // The holder keeps its default transform here, so the heights checked at the end are
            // relative to the garment's own plane at y = 0.
            auto& holder = scene.createObject("closet");
            auto& root = content::buildFoldingCopy(scene, g, &holder.transform());
            anim = root.getComponent<platform::Animation>();
            skins = root.getComponentsInChildren<platform::SkinnedMeshRenderer>();
        }
        ASSERT_TRUE(anim);
        ASSERT_EQ(skins.size(), 2u) << "the cloth and the folded body";
        // The order of the renderers matters: the cloth comes first and the folded body second. If
        // buildFoldingCopy created them the other way round, every check below would measure the
        // wrong mesh.
        const platform::SkinnedMeshRenderer& cloth = *skins[0];
        const platform::SkinnedMeshRenderer& slab = *skins[1];
        auto [lo, hi] = planBox(skinned(cloth));
        {
            // Before the fold the body is collapsed: all its vertices sit at one point, so its
            // triangles have no area and nothing is drawn. Comparing each vertex with the first
            // one proves this without knowing where the point is.
            const std::vector<Vec3> unfolded = skinned(slab);
            ASSERT_FALSE(unfolded.empty());
            for (const Vec3& p : unfolded)
                ASSERT_LT(glm::length(p - unfolded.front()), 1e-4f) << "the folded body shows before the fold";
        }
        const std::size_t n = anim->clipCount();
        for (std::size_t i = 1; i <= n; ++i) {
            const std::string name = std::to_string(i);
            SCOPED_TRACE("clip " + name);
            ASSERT_TRUE(anim->play(name));
            rt.runFor(anim->clip(name)->length() + 0.1f);
            const auto [nlo, nhi] = planBox(skinned(cloth));
            // Allows for small overhang, such as cloth bulging slightly at a fold, without letting
            // a whole flap stick out.
            constexpr float slack = 0.02f;
            EXPECT_GE(nlo.x, lo.x - slack);
            EXPECT_GE(nlo.y, lo.y - slack);
            EXPECT_LE(nhi.x, hi.x + slack);
            EXPECT_LE(nhi.y, hi.y + slack);
            const float area = (hi.x - lo.x) * (hi.y - lo.y), now = (nhi.x - nlo.x) * (nhi.y - nlo.y);
            // Each tap has to take away more than 15% of the area it started from. Two taps at
            // that limit would leave 0.85 * 0.85 = 0.72 of the garment, so the 0.6 limit on the
            // complete fold in the test above is a separate demand.
            EXPECT_LT(now, area * 0.85f) << "the step hardly folds anything";
            // The box moves on with each clip, so a step is held to the one before it and not to
            // the flat garment. After the loop lo and hi describe the fully folded cloth, which
            // the body is checked against.
            lo = nlo;
            hi = nhi;
        }
        const std::vector<Vec3> body = skinned(slab);
        ASSERT_FALSE(body.empty());
        const auto [blo, bhi] = planBox(body);
        // No slack is given here: a body wider than the folded cloth would show at its sides.
        EXPECT_GE(blo.x, lo.x);
        EXPECT_GE(blo.y, lo.y);
        EXPECT_LE(bhi.x, hi.x);
        EXPECT_LE(bhi.y, hi.y);
        float top = -1e9f, bottom = 1e9f;
        for (const Vec3& p : body) {
            top = std::max(top, p.y);
            bottom = std::min(bottom, p.y);
        }
        // The body hangs below the plane of the cloth. Its top stays at least 0.005 under y = 0,
        // so the two surfaces do not meet, and its bottom lies foldedStackDepth down, which gives
        // the stack its thickness.
        EXPECT_LT(top, -0.005f) << "the folded body reaches into the cloth";
        EXPECT_NEAR(bottom, -content::foldedStackDepth, 1e-3f);
        scene.destroy(*scene.find("closet"));
        rt.step(1);
    }
}

TEST(Props, IronsBoardClosetObstaclesAndGemsAreComplete) {
    const AssetLibrary& l = lib();
    ASSERT_EQ(l.irons.size(), 9u);
    for (std::size_t i = 0; i < l.irons.size(); ++i) {
        ASSERT_TRUE(l.irons[i].mesh);
        EXPECT_GT(l.irons[i].mesh->triangleCount(), 20u);
        for (std::size_t j = 0; j < i; ++j) {
            const Vec3 a = l.irons[i].mesh->bounds().size, b = l.irons[j].mesh->bounds().size;
            // Two irons count as the same shape only if their boxes and their vertex counts both
            // match. Irons of equal size but different detail therefore pass.
            const bool sameShape =
                glm::length(a - b) < 0.05f && l.irons[i].mesh->vertexCount() == l.irons[j].mesh->vertexCount();
            EXPECT_FALSE(sameShape) << l.irons[i].name << " looks like " << l.irons[j].name;
        }
    }
    EXPECT_TRUE(l.board.mesh && l.board.legsMesh && l.board.backgroundMesh && l.closet.mesh);
    EXPECT_GE(l.closet.throwTargets.size(), 3u);

    ASSERT_GE(l.levelObstacles.size(), 10u);
    ASSERT_GE(l.generalObstacles.size(), 5u);
    // Collects the motions met in both obstacle lists. A set drops repeats, so its size is the
    // number of different kinds in use.
    std::set<content::ObstacleMotion> kinds;
    for (const auto* list : {&l.levelObstacles, &l.generalObstacles})
        for (const content::ObstacleLook& o : *list) {
            SCOPED_TRACE(o.name);
            ASSERT_TRUE(o.mesh && o.material);
            EXPECT_GT(o.durationTime, 0.f);
            for (content::ObstacleMotion m : o.motions) {
                kinds.insert(m);
                // Some motions need extra data: Squash needs a second mesh to change to, and Path
                // needs at least two points to travel between.
                if (m == content::ObstacleMotion::Squash) {
                    EXPECT_TRUE(o.alternateMesh);
                }
                if (m == content::ObstacleMotion::Path) {
                    EXPECT_GE(o.path.size(), 2u);
                }
            }
        }
    EXPECT_EQ(kinds.size(), 6u) << "every motion kind has an obstacle";

    ASSERT_GE(l.gems.size(), 9u);
    for (std::size_t i = 0; i < l.gems.size(); ++i) {
        ASSERT_TRUE(l.gems[i].mesh && l.gems[i].material);
        // Comparing only with earlier gems visits each pair once. The distance is taken between
        // the gems' positions, so 0.8 has to cover the size of both.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(glm::length(l.gems[i].position - l.gems[j].position), 0.8f) << "gems overlap";
        // Gems have to lie where the iron can get to. ironMax is a plan vector, so its y component
        // limits z.
        EXPECT_LE(std::abs(l.gems[i].position.x), l.layout.ironMax.x);
        EXPECT_LE(std::abs(l.gems[i].position.z), l.layout.ironMax.y);
    }
}

TEST(Themes, ListsAreConsistentAndNeighbouringLevelsDiffer) {
    const AssetLibrary& l = lib();
    const std::size_t n = l.themes.size();
    ASSERT_GE(n, 4u);
    const auto& t = l.themeLists;
    // These lists run parallel to the themes, one entry for each, so adding a theme means
    // extending all six.
    for (std::size_t size : {t.myBGColors.size(), t.goodBallColors.size(), t.badBallColors.size(),
                             t.myBadHitColors.size(), t.UIColors.size(), t.dragFingerColors.size()})
        EXPECT_EQ(size, n);
    // Sum of the three channel differences, with alpha left out. Colours (0.5, 0.5, 0.5) and (0.5,
    // 0.55, 0.45) are 0.1 apart and just pass the limit of 0.08.
    auto distance = [](platform::Color a, platform::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    for (const auto* list : {&l.levels.clothesColor, &l.levels.ironColors, &l.levels.ironBoardColors}) {
        ASSERT_GE(list->size(), 4u);
        // The modulo wraps the list, so the last entry is compared with the first: in a list of
        // four, entry 3 is checked against entry 0, which follows it when the levels cycle.
        for (std::size_t i = 0; i < list->size(); ++i)
            EXPECT_GT(distance((*list)[i], (*list)[(i + 1) % list->size()]), 0.08f) << "entry " << i;
    }
    EXPECT_FALSE(l.levels.BGMatls.empty());
    EXPECT_GE(l.levels.IroningBoardSpecialTextures.size(), 3u);
    for (const auto& m :
         {l.materials.goodBallBase, l.materials.badBallBase, l.materials.badHitMatl, l.materials.ironMatl1,
          l.materials.ironMatl2, l.materials.shirtClosetColor, l.materials.board})
        EXPECT_TRUE(m);
}

TEST(Sounds, EveryClipIsAudibleWithoutClippingAndLoopsAreSeamless) {
    const content::SoundBank& s = lib().sounds;
    for (const auto& clip : s.all()) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name());
        ASSERT_GT(clip->frameCount(), 1000u);
        float peak = 0.f;
        for (float v : clip->floatSamples()) {
            // Checked sample by sample because std::max would not reliably carry a NaN into the
            // peak, and the limits below could then pass.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_GT(peak, 0.2f);
        EXPECT_LE(peak, 0.9f);
    }
    EXPECT_GE(s.music->lengthSeconds(), 8.0);
    for (const auto& loop : {s.music, s.loopIroning}) {
        const auto samples = loop->floatSamples();
        // When a loop restarts, the first sample follows the last one directly, so a large jump
        // between them would be heard as a click.
        EXPECT_LT(std::abs(samples.back() - samples.front()), 0.1f) << loop->name() << " clicks at its loop point";
    }
}

/// dBFS of the RMS of `count` samples from `from`, times `volume` (the source's).
double rmsDb(std::span<const float> samples, std::size_t from, std::size_t count, float volume) {
    // An RMS of 0.1 at volume 1 gives 20 * log10(0.1) = -20 dB. The added 1e-12 keeps silence
    // finite, at -240 dB. The range from + count must lie within samples and count must be above
    // zero, as neither is checked here.
    double sum = 0.0;
    for (std::size_t i = from; i < from + count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return 20.0 * std::log10(std::sqrt(sum / static_cast<double>(count)) * volume + 1e-12);
}

/// A one-shot's loudness: the RMS of its loudest 100 ms, in 10 ms steps.
double loudestDb(const platform::AudioClip& clip, float volume) {
    const auto samples = clip.floatSamples();
    // A tenth of the sample rate is 100 ms, or the whole clip if it is shorter. At a rate of 44100
    // the window is 4410 samples and moves on by 441. The window needs at least ten samples for
    // that step to be above zero.
    const std::size_t window = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(clip.sampleRate()) / 10);
    // Starts below the -240 dB that rmsDb returns for silence, so the first window measured
    // replaces it.
    double best = -300.0;
    for (std::size_t at = 0; at + window <= samples.size(); at += window / 10)
        best = std::max(best, rmsDb(samples, at, window, volume));
    return best;
}

TEST(Sounds, LevelledForWhatPlaysMusicNearMinus20EffectsClearlyAboveItNoneClipping) {
    const content::SoundBank& s = lib().sounds;
    const auto music = s.music->floatSamples();
    // The music is averaged over its full length, unlike the one-shots, which are judged by their
    // loudest moment: a short effect would seem too quiet if its fading tail were counted.
    const double musicDb = rmsDb(music, 0, music.size(), content::SoundBank::musicVolume);
    EXPECT_NEAR(musicDb, -20.0, 1.0) << "the music as it plays";
    const auto hiss = s.loopIroning->floatSamples();
    EXPECT_GE(rmsDb(hiss, 0, hiss.size(), 1.f), musicDb + 3.0) << "the steam is heard over the music";

    // The volume each one-shot is played at (the level-complete and game-over sounds at 0.8).
    struct Shot {
        // The volume belongs to the place that plays the sound, not to the clip. If a playback
        // volume changes in the game, the matching entry here has to change with it.
        std::shared_ptr<platform::AudioClip> clip;
        float volume;
    };
    std::vector<Shot> shots = {{s.pickupIron, 1.f},
                               {s.dropIron, 1.f},
                               {s.ironCompletedSound, 1.f},
                               {s.tapSoundFoldClothes, 1.f},
                               {s.completedFoldClothes, 1.f},
                               {s.playBTNSound, 1.f},
                               {s.coinSound, 1.f},
                               {s.unlockedCustomization, 1.f},
                               {s.winSound, 0.8f},
                               {s.dieSound, 0.8f}};
    for (const auto& bead : s.breakBeadSounds) shots.push_back({bead, 1.f});
    for (const Shot& shot : shots) {
        const double db = loudestDb(*shot.clip, shot.volume);
        // The lower limit is relative to the music and the upper one is absolute. With the music
        // at -20 dB, each shot has to fall between -14 and -6 dB.
        EXPECT_GE(db, musicDb + 6.0) << shot.clip->name() << " at " << db << " dBFS is lost under the music";
        EXPECT_LE(db, -6.0) << shot.clip->name() << " at " << db << " dBFS is harsh";
    }
    for (const auto& clip : s.all()) {
        float peak = 0.f;
        for (float v : clip->floatSamples()) peak = std::max(peak, std::abs(v));
        // This looks at the clip's own samples, before any playback volume. The 1e-4 leaves room
        // for rounding when samples are converted to float.
        EXPECT_LE(peak, content::SoundBank::peakCeiling + 1e-4f) << clip->name() << " peaks above -1 dBFS";
    }
}

TEST(Sprites, EveryUiSpriteHasVisiblePixels) {
    const content::UiSprites& s = lib().sprites;
    for (const auto& sprite : {s.panel,
                               s.button,
                               s.roundButton,
                               s.progressBack,
                               s.progressFill,
                               s.checkMark,
                               s.star,
                               s.starOutline,
                               s.levelMarkerDone,
                               s.levelMarkerCurrent,
                               s.levelMarkerNext,
                               s.circle,
                               s.ring,
                               s.hand,
                               s.dragArrows,
                               s.coin,
                               s.gem,
                               s.flash,
                               s.gear,
                               s.bag,
                               s.play,
                               s.close,
                               s.tapHint,
                               s.logos.forTheme(0),
                               s.white,
                               lib().particles.dot}) {
        ASSERT_TRUE(sprite && sprite->texture());
        int visible = 0, soft = 0;
        for (const auto& p : sprite->texture()->pixels()) {
            // visible counts pixels more than half opaque. soft counts the partly transparent
            // ones, strictly between 0 and 255, which a smoothed outline leaves along its edge.
            visible += p.a > 128;
            soft += p.a > 0 && p.a < 255;
        }
        EXPECT_GT(visible, 20) << sprite->texture()->name();
        // The plain white sprite is exempt, as it is the one entry here not required to have a
        // soft edge.
        if (sprite != s.white) {
            EXPECT_GT(soft, 0) << sprite->texture()->name() << " has hard edges";
        }
    }
}

} // namespace

namespace {

/// A digest of what a build produced: masks, vertex data and samples, in catalogue order.
std::uint64_t digest(const AssetLibrary& l) {
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and the result multiplied, in the manner of FNV-1a, so the order of
    // the bytes counts as well as their values. The unsigned product wraps on overflow, which the
    // language defines.
    auto mix = [&h](const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // Raw bytes are hashed, so floats must match bit for bit and not just nearly. Only what is
    // mixed in here is compared: new kinds of content have to be added before
    // BuildsTheSameEveryTime can notice a difference in them.
    for (const GarmentAsset& g : l.garments) {
        mix(g.clothMask.data(), g.clothMask.size());
        mix(g.mesh->positions().data(), g.mesh->positions().size() * sizeof(Vec3));
        mix(g.folding.mesh->positions().data(), g.folding.mesh->positions().size() * sizeof(Vec3));
        mix(g.mainTexture->pixels().data(), g.mainTexture->pixels().size() * sizeof(platform::Rgba8));
    }
    for (const auto& clip : l.sounds.all()) mix(clip->floatSamples().data(), clip->floatSamples().size_bytes());
    for (const auto& iron : l.irons) mix(iron.mesh->positions().data(), iron.mesh->positions().size() * sizeof(Vec3));
    return h;
}

TEST(Library, BuildsTheSameEveryTime) {
    // The build runs on several threads; a second one must come out byte for byte the same.
    EXPECT_EQ(digest(lib()), digest(*content::buildAssetLibrary()));
}

} // namespace
