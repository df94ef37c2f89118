// What a backend collects to draw, in what order, and the scene-wide settings it applies.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderQuery.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Checks the steps between a scene and its draw calls. collectRenderList() gathers cameras,
// lights, renderers and particle systems once for the scene, and drawOrder() then sorts the
// renderers for one camera, so the same list can give different orders. mayBeSeen() tests a single
// box against a view-projection matrix, and fogVisibility() turns a distance into a share between
// 0 and 1. The last two are tried on tables of cases with known answers.
TEST(RenderQuery, CollectsWhatIsDrawableAndSortsTransparentFarToNear) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Scene& scene = rt.engine().scene();
    auto mesh = makeBox({1, 1, 1});
    auto opaque = std::make_shared<Material>("Board");
    auto glass = std::make_shared<Material>("Steam", RenderMode::Transparent);
    // Returns the renderer so that a caller can spoil it afterwards. The mesh is shared, and only
    // depth and material differ between objects.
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
    // These three are each left out for a different reason: a disabled component, a missing mesh
    // and an inactive object.
    add("hidden", 3, opaque).setEnabled(false);
    add("noMesh", 3, opaque).setMesh(nullptr);
    add("inactive", 3, glass).object().setActive(false);

    auto& main = scene.createObject("main").addComponent<Camera>();
    auto& ui = scene.createObject("ui").addComponent<Camera>();
    // Places ui ahead of main in the collected list, although it was created second.
    ui.setDepth(-1);
    scene.createObject("sun").addComponent<Light>();
    scene.createObject("steam").addComponent<ParticleSystem>(); // no particles yet

    const RenderList list = collectRenderList(scene);
    EXPECT_EQ(list.cameras, (std::vector<Camera*>{&ui, &main}));
    EXPECT_EQ(list.lights.size(), 1u);
    // The list keeps creation order with opaque and transparent mixed, so a backend still has to
    // call drawOrder() for each camera.
    EXPECT_EQ(list.renderers, (std::vector<Renderer*>{&nearGlass, &board, &farGlass}));
    EXPECT_TRUE(list.particleSystems.empty());

    // Opaque comes first whatever its distance. The glass follows from far to near, at 9 and then
    // 2 units from the camera, so that nearer panes blend over farther ones.
    EXPECT_EQ(drawOrder(list.renderers, main), (std::vector<Renderer*>{&board, &farGlass, &nearGlass}));
    main.transform().setPosition({0, 0, 20});
    // From z = 20 the panes at 2 and 9 are 18 and 11 units away, so their order flips while the
    // board stays first.
    main.transform().setEulerAngles({0, 180, 0}); // from the other side, looking back
    EXPECT_EQ(drawOrder(list.renderers, main), (std::vector<Renderer*>{&board, &nearGlass, &farGlass}));
}

TEST(RenderQuery, MayBeSeenRejectsOnlyBoxesWhollyOutsideTheView) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    auto& camera = rt.engine().scene().createObject("eye").addComponent<Camera>();
    // With the eye at z = -10 the view ends at z = 40, which puts the box centred at 45 wholly
    // beyond it.
    ASSERT_TRUE(camera.setClipPlanes(0.5f, 50.f));
    camera.transform().setPosition({0, 0, -10}); // looking along +z at the origin
    const float aspect = camera.aspect();
    // Half the view's height at distance d is d * tan(fov / 2), with the field of view in degrees
    // and measured vertically. The eye is 10 units from the origin.
    const float halfHeight = 10.f * std::tan(glm::radians(camera.fieldOfView()) * 0.5f); // at the origin's depth
    const float halfWidth = halfHeight * aspect;
    struct Case {
        const char* what;
        Vec3 centre, size;
        bool seen;
    };
    // Unit boxes reach 0.5 from their centre, so an offset of 0.6 leaves a 0.1 gap outside the
    // edge and 0.4 leaves a 0.1 overlap. The box 8 deep is outside at its centre but reaches z =
    // 4, where the view is 1.4 times as wide. In the last case the centre is 4 units out and the
    // half size 4.5, so just a corner reaches in.
    const Case cases[] = {
        {"in the middle", {0, 0, 0}, {1, 1, 1}, true},
        {"flat, in view", {0, 0, 0}, {3, 0, 3}, true},
        // Flat across the view at the origin's depth, where the edges are known.
        {"across the left edge", {-halfWidth, 0, 0}, {1, 1, 0}, true},
        {"just past the left edge", {-halfWidth - 0.6f, 0, 0}, {1, 1, 0}, false},
        {"just past the right edge", {halfWidth + 0.6f, 0, 0}, {1, 1, 0}, false},
        {"just above the top", {0, halfHeight + 0.6f, 0}, {1, 1, 0}, false},
        {"across the bottom", {0, -halfHeight - 0.4f, 0}, {1, 1, 0}, true},
        {"past the edge here, in view further off", {halfWidth + 0.6f, 0, 0}, {1, 1, 8}, true},
        {"behind the eye", {0, 0, -15}, {1, 1, 1}, false},
        {"round the eye", {0, 0, -10}, {2, 2, 2}, true},
        {"beyond the far plane", {0, 0, 45}, {1, 1, 1}, false},
        {"a corner in view, centre far off", {-halfWidth - 4.f, halfHeight + 4.f, 0}, {9, 9, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayBeSeen(Bounds{c.centre, c.size}, camera.viewProjectionMatrix()), c.seen) << c.what;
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
    // Between start and end visibility falls in a straight line: at 15 it is (30 - 15) / (30 - 10)
    // = 0.75. Outside that range it holds at 1 or 0.
    for (const Case c : {Case{0, 1}, Case{10, 1}, Case{15, 0.75f}, Case{30, 0}, Case{99, 0}})
        EXPECT_FLOAT_EQ(fog.fogVisibility(c.distance), c.visible) << c.distance;
    fog.fogEnd = fog.fogStart; // a hard edge, not a division by zero
    EXPECT_EQ(fog.fogVisibility(9.f), 1.f);
    // With start and end equal, the distance exactly on the edge already counts as fully fogged.
    EXPECT_EQ(fog.fogVisibility(10.f), 0.f);
}

} // namespace
