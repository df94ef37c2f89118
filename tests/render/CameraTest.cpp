// Camera mapping between the world and screen pixels, checked against hand-computed values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct CameraFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Camera* camera = nullptr;

    CameraFixture() {
        rt.setScreenSize(540, 960);
        camera = &rt.engine().scene().createObject("camera").addComponent<Camera>();
        camera->setFieldOfView(60.f);
    }
};

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraFixture, WorldToScreenMatchesHandComputedPixels) {
    // Camera at the origin looking +z, 60 degrees vertical, 540x960 (aspect 0.5625).
    // For (1, 2, 10): tan 30 = 0.57735; ndc y = 2 / (10 tan 30) = 0.346410,
    // ndc x = 1 / (10 tan 30 * 0.5625) = 0.307920; pixels = (ndc + 1) / 2 * size.
    struct Case {
        Vec3 world;
        Vec3 screen;
    };
    const float edge = 10.f * std::tan(glm::radians(30.f));
    const Case cases[] = {
        {{1, 2, 10}, {353.13844f, 646.27688f, 10.f}},
        {{0, 0, 5}, {270.f, 480.f, 5.f}},
        {{0, edge, 10}, {270.f, 960.f, 10.f}},            // top edge
        {{-edge * 0.5625f, -edge, 10}, {0.f, 0.f, 10.f}}, // bottom-left corner
    };
    for (const Case& c : cases) expectNear(camera->worldToScreenPoint(c.world), c.screen, 1e-3f, "looking +z");

    // The same view from a camera looking straight down at a board (its +y is world +z):
    // world up is parallel to its forward, which must not upset the view matrix.
    camera->transform().setPosition({0, 10, 0});
    camera->transform().setEulerAngles({90, 0, 0});
    expectNear(camera->transform().forward(), {0, -1, 0}, 1e-6f, "forward");
    expectNear(camera->worldToScreenPoint({1, 0, 2}), {353.13844f, 646.27688f, 10.f}, 1e-3f, "looking down");
    EXPECT_LT(camera->worldToScreenPoint({0, 11, 0}).z, 0.f) << "behind the camera";
}

TEST_F(CameraFixture, ScreenPointToRayRoundTrips) {
    camera->transform().setPosition({3, 4, -5});
    camera->transform().setEulerAngles({20, -35, 5});
    const Vec2 pixels[] = {{270, 480}, {0, 0}, {540, 960}, {100.5f, 812.25f}};
    for (const Vec2& px : pixels) {
        const Ray ray = camera->screenPointToRay(px);
        EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
        EXPECT_NEAR(camera->worldToScreenPoint(ray.origin).z, camera->nearClip(), 1e-4f) << "starts on the near plane";
        for (float t : {1.f, 7.f, 40.f}) {
            const Vec3 s = camera->worldToScreenPoint(ray.point(t));
            EXPECT_NEAR(s.x, px.x, 2e-2f) << px.x << "," << px.y << " t=" << t;
            EXPECT_NEAR(s.y, px.y, 2e-2f) << px.x << "," << px.y << " t=" << t;
        }
    }
    // And from the world side: the ray through a point's pixel passes through the point.
    const Vec3 garment{4, 1, 6};
    const Vec3 s = camera->worldToScreenPoint(garment);
    expectNear(camera->screenToWorldPoint(s), garment, 1e-3f, "screenToWorldPoint inverts");
    const Ray ray = camera->screenPointToRay(Vec2(s));
    const Vec3 toPoint = garment - ray.origin;
    EXPECT_LT(glm::length(toPoint - ray.direction * glm::dot(toPoint, ray.direction)), 1e-3f);
}

TEST_F(CameraFixture, OrthographicShowsSizeUnitsAboveAndBelow) {
    camera->setOrthographic(true);
    ASSERT_TRUE(camera->setOrthographicSize(5.f));
    // y: 2 of 5 units up -> 480 + 0.4 * 480; x: 1 of 5 * 0.5625 units right -> 270 + 270 / 2.8125.
    expectNear(camera->worldToScreenPoint({1, 2, 10}), {366.f, 672.f, 10.f}, 1e-3f, "ortho");
    const Ray ray = camera->screenPointToRay({366.f, 672.f});
    expectNear(ray.direction, {0, 0, 1}, 1e-6f, "parallel rays");
    expectNear(ray.origin, {1, 2, camera->nearClip()}, 1e-3f, "origin");
}

TEST_F(CameraFixture, BadSettingsAreRefused) {
    EXPECT_FALSE(camera->setClipPlanes(0.f, 10.f));
    EXPECT_FALSE(camera->setClipPlanes(5.f, 5.f));
    EXPECT_FALSE(camera->setOrthographicSize(-1.f));
    EXPECT_FLOAT_EQ(camera->nearClip(), 0.3f);
    camera->setFieldOfView(500.f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 179.f);
}

TEST_F(CameraFixture, MainCameraIsTheTaggedOneElseTheFirstDrawn) {
    auto& overlay = rt.engine().scene().createObject("overlay").addComponent<Camera>();
    overlay.setDepth(-1.f);
    EXPECT_EQ(Camera::main(rt.engine().scene()), &overlay);
    camera->object().setTag("MainCamera");
    EXPECT_EQ(Camera::main(rt.engine().scene()), camera);
    camera->setEnabled(false);
    EXPECT_EQ(Camera::main(rt.engine().scene()), &overlay);
}

} // namespace

// The field of view that shows a set of points inside a part of the screen: the real camera,
// set to it, puts the most demanding point on the area's edge and every other one inside.
TEST_F(CameraFixture, FittedFieldOfViewPutsTheFarthestPointOnTheAreasEdge) {
    Transform& tf = camera->transform();
    tf.setPosition({0.f, 11.5f, -7.6f});
    tf.lookAt({0.f, 0.f, 0.9f});
    const std::vector<Vec3> board{{-3.9f, 0.f, -5.f}, {3.9f, 0.f, -5.f}, {-3.9f, 1.9f, 5.f}, {3.9f, 1.9f, 5.f}};
    struct Case {
        const char* name;
        int width, height;
        ScreenArea area;
    };
    const Case cases[] = {
        {"tall phone, whole screen", 540, 1260, {0.f, 0.f, 1.f, 1.f}},
        {"phone, a band kept at the top", 540, 960, {0.03f, 0.03f, 0.97f, 0.8f}},
        {"wide window", 1280, 720, {0.05f, 0.05f, 0.95f, 0.95f}},
        {"lopsided area", 768, 1024, {0.3f, 0.1f, 0.9f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.setScreenSize(c.width, c.height);
        const auto fov = fieldOfViewToShow(cameraViewAt(tf.position(), tf.rotation()), camera->aspect(), board, c.area);
        ASSERT_TRUE(fov);
        camera->setFieldOfView(*fov);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const float lo[2] = {c.area.left * w, c.area.bottom * h}, hi[2] = {c.area.right * w, c.area.top * h};
        float closest = 1e9f; // how near the nearest point comes to an edge of the area, pixels
        for (const Vec3& p : board) {
            const Vec3 s = camera->worldToScreenPoint(p);
            for (int axis = 0; axis < 2; ++axis) {
                EXPECT_GE(s[axis], lo[axis] - 0.5f) << "point " << p.x << ", " << p.z;
                EXPECT_LE(s[axis], hi[axis] + 0.5f) << "point " << p.x << ", " << p.z;
                closest = std::min({closest, std::abs(s[axis] - lo[axis]), std::abs(s[axis] - hi[axis])});
            }
        }
        EXPECT_LT(closest, 0.5f) << "a narrower view would still show them all";
    }
}

TEST_F(CameraFixture, NoFieldOfViewShowsAPointBehindTheCameraOrAnAreaBesideTheCentre) {
    const Mat4 view = cameraViewAt(Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    const std::vector<Vec3> ahead{{1.f, 1.f, 5.f}};
    EXPECT_FALSE(fieldOfViewToShow(view, 0.5f, std::vector<Vec3>{{0.f, 0.f, -2.f}}, {}));
    EXPECT_FALSE(fieldOfViewToShow(view, 0.5f, ahead, {0.6f, 0.f, 1.f, 1.f}));
    EXPECT_FALSE(fieldOfViewToShow(view, 0.5f, std::vector<Vec3>{{1000.f, 0.f, 0.01f}}, {}));
    EXPECT_EQ(fieldOfViewToShow(view, 0.5f, std::vector<Vec3>{}, {}), 0.f);
}
