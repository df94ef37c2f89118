// The painting components in a running engine: garments, the iron's painter, the registry
// between them and the coverage counter.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintRegistry.h"
#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A board with a registry, one 64x32 shirt whose UV area is local x -2..2, z -1..1 (16 texels
// per unit both ways) lying at the origin, and an iron with a 0.25-unit (4-texel) brush.
struct PaintScene : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    PaintRegistry* registry = nullptr;
    SceneObject* shirtObject = nullptr;
    PaintableTexture* shirt = nullptr;
    SceneObject* ironObject = nullptr;
    TexturePainter* iron = nullptr;

    void SetUp() override {
        Scene::Build build(scene);
        registry = &scene.createObject("board").addComponent<PaintRegistry>();
        shirt = &addGarment("shirt");
        shirtObject = &shirt->object();
        ironObject = &scene.createObject("iron");
        ironObject->transform().setPosition({-5.0f, 0.2f, -5.0f});
        iron = &ironObject->addComponent<TexturePainter>();
        iron->brushRadius = 0.25f;
        iron->setRegistry(registry);
        iron->setEnabled(false); // the iron starts lifted
    }

    PaintableTexture& addGarment(const char* name) {
        auto& paintable = scene.createObject(name).addComponent<PaintableTexture>();
        paintable.setTextureSize(64, 32);
        EXPECT_TRUE(paintable.setUvArea({-2.0f, -1.0f}, {2.0f, 1.0f}));
        paintable.setRegistry(registry);
        return paintable;
    }

    // Texel space of an untransformed garment for a world point on the board.
    static glm::vec2 texelOf(float x, float z) { return {(x + 2.0f) * 16.0f, (z + 1.0f) * 16.0f}; }

    void ironAt(float x, float z) {
        ironObject->transform().setPosition({x, 0.2f, z});
        rt.step();
    }
};

std::vector<bool> paintedTexels(const PaintMask& mask) {
    std::vector<bool> out;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) out.push_back(mask.isPainted(x, y));
    return out;
}

} // namespace

TEST_F(PaintScene, WorldPointsMapThroughTheGarmentTransformToTexels) {
    // Moved, turned and stretched: a wrong inverse or a swapped axis lands elsewhere.
    Transform& t = shirtObject->transform();
    t.setPosition({10.0f, 0.5f, -3.0f});
    t.setEulerAngles({0.0f, 90.0f, 0.0f});
    t.setLocalScale({2.0f, 1.0f, 0.5f});

    const struct {
        Vec3 local;
        glm::vec2 texel;
    } cases[] = {
        {{-2.0f, 0.0f, -1.0f}, {0.0f, 0.0f}}, // u 0, v 0 at the low x and low z
        {{2.0f, 0.0f, -1.0f}, {64.0f, 0.0f}}, // u runs along local x
        {{-2.0f, 0.0f, 1.0f}, {0.0f, 32.0f}}, // v runs along local z
        {{0.0f, 0.0f, 0.0f}, {32.0f, 16.0f}},
        {{1.0f, 3.0f, -0.5f}, {48.0f, 8.0f}},   // height above the cloth does not matter
        {{-3.0f, 0.0f, 2.0f}, {-16.0f, 48.0f}}, // outside the area: not clipped here
    };
    for (const auto& c : cases) {
        const auto texel = shirt->worldToTexel(t.transformPoint(c.local));
        ASSERT_TRUE(texel.has_value());
        EXPECT_NEAR(texel->x, c.texel.x, 1e-3f) << c.local.x << ", " << c.local.z;
        EXPECT_NEAR(texel->y, c.texel.y, 1e-3f) << c.local.x << ", " << c.local.z;
    }

    // 16 texels per local unit; the world is 2x longer along local x and 0.5x along local z,
    // so 8 and 32 texels per world unit: the brush takes the average.
    EXPECT_FLOAT_EQ(shirt->worldLengthToTexels(1.0f), 20.0f);

    t.setLocalScale({0.0f, 1.0f, 1.0f});
    EXPECT_FALSE(shirt->worldToTexel({10.0f, 0.0f, -3.0f}).has_value());
    EXPECT_EQ(shirt->paintWorldStroke({10.0f, 0.0f, -3.0f}, {10.5f, 0.0f, -3.0f}, 0.25f), 0);
}

TEST_F(PaintScene, IronPaintsItsPathAsCapsulesBetweenUpdatesAndLiftingLeavesNoStreak) {
    PaintMask expected(64, 32);
    ironObject->transform().setPosition({-1.5f, 0.2f, -0.5f});
    iron->setEnabled(true);
    rt.step();
    expected.stampDisc(texelOf(-1.5f, -0.5f), 4.0f);

    const glm::vec2 path[] = {{-1.0f, -0.4f}, {-0.2f, 0.1f}, {0.3f, 0.35f}};
    glm::vec2 last{-1.5f, -0.5f};
    for (const glm::vec2 p : path) {
        ironAt(p.x, p.y);
        expected.stampCapsule(texelOf(last.x, last.y), texelOf(p.x, p.y), 4.0f);
        last = p;
    }
    EXPECT_EQ(paintedTexels(shirt->mask()), paintedTexels(expected));
    EXPECT_GT(iron->lastPaintedTexels(), 0);

    // Lift, move far, put down: only a dab where it landed.
    iron->setEnabled(false);
    ironAt(1.5f, -0.6f);
    EXPECT_EQ(paintedTexels(shirt->mask()), paintedTexels(expected));
    iron->setEnabled(true);
    rt.step();
    expected.stampDisc(texelOf(1.5f, -0.6f), 4.0f);
    EXPECT_EQ(paintedTexels(shirt->mask()), paintedTexels(expected));

    // Standing still paints nothing new.
    rt.step();
    EXPECT_EQ(iron->lastPaintedTexels(), 0);
}

// The garment's mask texture, as the renderer reads it: red 255 exactly where painted.
void expectTextureShowsMask(const PaintableTexture& paintable) {
    const Texture& texture = *paintable.texture();
    const PaintMask& mask = paintable.mask();
    ASSERT_EQ(texture.width(), mask.width());
    ASSERT_EQ(texture.height(), mask.height());
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((texture.pixel(x, y).r == 255) != mask.isPainted(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(PaintScene, MaskTextureFollowsThePaintAndRewritesOnlyWhatChanged) {
    const std::shared_ptr<Texture> texture = shirt->texture();
    texture->takeDirtyRect();
    ironObject->transform().setPosition({0.0f, 0.2f, 0.0f}); // texel (32, 16)
    iron->setEnabled(true);
    rt.step();
    expectTextureShowsMask(*shirt);
    EXPECT_EQ(texture->pixel(32, 16), PaintableTexture::paintedPixel);
    EXPECT_EQ(texture->pixel(0, 0), PaintableTexture::unpaintedPixel);
    EXPECT_EQ(texture->takeDirtyRect(), (PixelRect{28, 12, 8, 8})); // centres within 4 texels

    // Ironing where it is already smooth leaves the texture alone: nothing to upload.
    const auto version = texture->version();
    rt.step();
    EXPECT_EQ(texture->version(), version);
    EXPECT_FALSE(texture->dirtyRect().has_value());

    // Straight edits of the mask reach the texture by the next update; a clear at once.
    iron->setEnabled(false);
    shirt->mask().stampDisc({5.5f, 5.5f}, 1.0f);
    rt.step();
    expectTextureShowsMask(*shirt);
    shirt->clearPaint();
    expectTextureShowsMask(*shirt);
    EXPECT_EQ(shirt->mask().paintedClothTexels(), 0);

    // A new size keeps the texture object the materials hold.
    shirt->setTextureSize(32, 16);
    EXPECT_EQ(shirt->texture(), texture);
    expectTextureShowsMask(*shirt);
}

TEST_F(PaintScene, OnlyEnabledGarmentsActiveInTheHierarchyArePainted) {
    PaintableTexture* trousers;
    SceneObject* folder;
    {
        Scene::Build build(scene);
        folder = &scene.createObject("folder");
        trousers = &addGarment("trousers");
        trousers->object().transform().setParent(&folder->transform());
    }
    EXPECT_EQ(registry->paintables(), (std::vector<PaintableTexture*>{shirt, trousers}));

    folder->setActive(false); // the parent: trousers are inactive in the hierarchy
    shirt->setEnabled(false);
    EXPECT_TRUE(registry->paintables().empty());
    ironObject->transform().setPosition({0.0f, 0.2f, 0.0f});
    iron->setEnabled(true);
    rt.step();
    EXPECT_EQ(shirt->mask().paintedClothTexels(), 0);
    EXPECT_EQ(trousers->mask().paintedClothTexels(), 0);

    folder->setActive(true);
    shirt->setEnabled(true);
    ironAt(0.5f, 0.0f);
    EXPECT_GT(shirt->mask().paintedClothTexels(), 0);
    EXPECT_EQ(trousers->mask().paintedClothTexels(), shirt->mask().paintedClothTexels());

    // Handed to another registry while enabled: it moves, and the iron's registry loses it.
    PaintRegistry* laundry;
    {
        Scene::Build build(scene);
        laundry = &scene.createObject("laundry").addComponent<PaintRegistry>();
    }
    trousers->setRegistry(laundry);
    EXPECT_EQ(registry->paintables(), (std::vector<PaintableTexture*>{shirt}));
    EXPECT_EQ(laundry->paintables(), (std::vector<PaintableTexture*>{trousers}));
}

TEST_F(PaintScene, CounterReadsTheRunningCoverageAndFollowsItsTarget) {
    PaintableTexture* sock;
    ColorCounter* counter;
    {
        Scene::Build build(scene);
        sock = &addGarment("sock");
        sock->object().transform().setPosition({10.0f, 0.0f, 0.0f}); // out of the iron's way
        counter = &scene.createObject("progress").addComponent<ColorCounter>();
        counter->setTarget(shirt);
    }
    EXPECT_EQ(counter->coveredRatio(), 0.0f);

    ironObject->transform().setPosition({-2.0f, 0.2f, 0.0f});
    iron->setEnabled(true);
    rt.step();
    for (float x = -1.8f; x <= 2.0f; x += 0.2f) ironAt(x, 0.0f);
    const float covered = shirt->mask().coverage();
    EXPECT_GT(covered, 0.2f);
    EXPECT_LT(covered, 0.5f);
    EXPECT_EQ(counter->coveredRatio(), covered);

    counter->setTarget(sock);
    EXPECT_EQ(counter->coveredRatio(), 0.0f);
    counter->setTarget(shirt);

    // A counter that goes first must not be told about its garment later.
    ColorCounter* spare;
    {
        Scene::Build build(scene);
        spare = &scene.createObject("spare").addComponent<ColorCounter>();
        spare->setTarget(shirt);
    }
    scene.destroy(spare->object());
    rt.step();

    // The shirt goes: the counter lets go, the registry forgets it, the iron keeps working.
    scene.destroy(*shirtObject);
    rt.step();
    EXPECT_EQ(counter->target(), nullptr);
    EXPECT_EQ(counter->coveredRatio(), 0.0f);
    EXPECT_EQ(registry->paintables(), (std::vector<PaintableTexture*>{sock}));
    ironAt(10.0f, 0.0f);
    EXPECT_GT(sock->mask().paintedClothTexels(), 0);
}

TEST_F(PaintScene, RegistryGoingFirstLeavesPaintersAndGarmentsHarmless) {
    ironObject->transform().setPosition({0.0f, 0.2f, 0.0f});
    iron->setEnabled(true);
    scene.destroy(registry->object());
    rt.step(); // the iron paints in this frame's update, the registry goes at its end
    const int painted = shirt->mask().paintedClothTexels();
    EXPECT_GT(painted, 0);

    EXPECT_EQ(iron->registry(), nullptr);
    EXPECT_EQ(shirt->registry(), nullptr);
    ironAt(1.0f, 0.0f);
    EXPECT_EQ(shirt->mask().paintedClothTexels(), painted);
    shirt->setEnabled(false);
    shirt->setEnabled(true); // joins nothing, touches nothing freed
    ironAt(-1.0f, 0.0f);
    EXPECT_EQ(shirt->mask().paintedClothTexels(), painted);
}

TEST_F(PaintScene, BadContentIsReportedAndKeptSafe) {
    ScopedLogCapture log(rt.engine().log());
    shirt->setTextureSize(0, 100000);
    EXPECT_EQ(shirt->mask().width(), 1);
    EXPECT_EQ(shirt->mask().height(), PaintMask::maxSide);
    EXPECT_TRUE(log.contains(LogLevel::Error, "texture size 0x100000"));

    EXPECT_FALSE(shirt->setUvArea({1.0f, 0.0f}, {1.0f, 2.0f}));
    EXPECT_EQ(shirt->uvAreaMin(), Vec2(-2.0f, -1.0f));
    EXPECT_TRUE(log.contains(LogLevel::Error, "UV area"));

    TexturePainter* loose;
    {
        Scene::Build build(scene);
        loose = &scene.createObject("loose iron").addComponent<TexturePainter>();
    }
    EXPECT_EQ(log.count("has no PaintRegistry"), 1);
    loose->setEnabled(false);
    loose->setEnabled(true);
    rt.step();
    EXPECT_EQ(log.count("has no PaintRegistry"), 1);
}
