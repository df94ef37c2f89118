// What a backend collects to draw, in what order, and the scene-wide settings it applies.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderQuery.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

TEST(RenderQuery, CollectsWhatIsDrawableAndSortsTransparentFarToNear) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    auto mesh = makeBox({1, 1, 1});
    auto opaque = std::make_shared<Material>("Board");
    auto glass = std::make_shared<Material>("Steam", RenderMode::Transparent);
    auto add = [&](const char* name, float z, const std::shared_ptr<Material>& m) -> MeshRenderer& {
        auto& o = scene.createObject(name);
        o.transform().setPosition({0, 0, z});
        auto& r = o.addComponent<MeshRenderer>();
        r.setMesh(mesh);
        r.setSharedMaterial(m);
        return r;
    };
    MeshRenderer& nearGlass = add("nearGlass", 2, glass);
    MeshRenderer& board = add("board", 5, opaque);
    MeshRenderer& farGlass = add("farGlass", 9, glass);
    add("hidden", 3, opaque).setEnabled(false);
    add("noMesh", 3, opaque).setMesh(nullptr);
    add("inactive", 3, glass).object().setActive(false);

    auto& main = scene.createObject("main").addComponent<Camera>();
    auto& ui = scene.createObject("ui").addComponent<Camera>();
    ui.setDepth(-1);
    scene.createObject("sun").addComponent<Light>();
    scene.createObject("steam").addComponent<ParticleSystem>(); // no particles yet

    const RenderList list = collectRenderList(scene);
    EXPECT_EQ(list.cameras, (std::vector<Camera*>{&ui, &main}));
    EXPECT_EQ(list.lights.size(), 1u);
    EXPECT_EQ(list.renderers, (std::vector<Renderer*>{&nearGlass, &board, &farGlass}));
    EXPECT_TRUE(list.particleSystems.empty());

    EXPECT_EQ(drawOrder(list.renderers, main), (std::vector<Renderer*>{&board, &farGlass, &nearGlass}));
    main.transform().setPosition({0, 0, 20});
    main.transform().setEulerAngles({0, 180, 0}); // from the other side, looking back
    EXPECT_EQ(drawOrder(list.renderers, main), (std::vector<Renderer*>{&board, &nearGlass, &farGlass}));
}

TEST(RenderSettings, LinearFogVisibility) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    RenderSettings& fog = rt.engine().renderSettings();
    EXPECT_EQ(fog.fogVisibility(1000.f), 1.f) << "off by default";
    fog.fogEnabled = true;
    fog.fogStart = 10.f;
    fog.fogEnd = 30.f;
    struct Case {
        float distance, visible;
    };
    for (const Case c : {Case{0, 1}, Case{10, 1}, Case{15, 0.75f}, Case{30, 0}, Case{99, 0}})
        EXPECT_FLOAT_EQ(fog.fogVisibility(c.distance), c.visible) << c.distance;
    fog.fogEnd = fog.fogStart; // a hard edge, not a division by zero
    EXPECT_EQ(fog.fogVisibility(9.f), 1.f);
    EXPECT_EQ(fog.fogVisibility(10.f), 0.f);
}

} // namespace
