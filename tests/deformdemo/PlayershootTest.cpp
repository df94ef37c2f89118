// Playershoot and Bullet driven by scripted input in the demo's real scene: the start pose,
// walking, looking, firing on button edges, the cursor toggle, the power label and the wheel,
// the projectile's launch speed and lifetime.

#include <cmath>

#include "DemoFixture.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace demotest {
namespace {

TEST(Playershoot, StartsFromTheCamerasPoseAndLocksTheCursor) {
    // Euler angles read back in [0, 360): a camera tilted 10 degrees up reads 350, which is
    // -10, not a pitch to clamp to 80 (that turned the view by 90 degrees on the first frame).
    struct Case {
        Vec3 euler;
        float rotX, rotY;
    };
    for (const Case& c : {Case{{-10.f, 0.f, 0.f}, -10.f, 0.f}, Case{{6.f, 30.f, 0.f}, 6.f, 30.f},
                          Case{{12.f, -40.f, 0.f}, 12.f, -40.f}, Case{{-85.f, 0.f, 0.f}, -80.f, 0.f}}) {
        Demo d;
        d.camera().setLocalEulerAngles(c.euler);
        const Vec3 before = d.camera().forward();
        d.rt.step();
        EXPECT_NEAR(d.shooter().rotX, c.rotX, 1e-3f) << c.euler.x;
        EXPECT_NEAR(d.shooter().rotY, c.rotY, 1e-3f) << c.euler.y;
        if (std::abs(c.euler.x) <= 80.f) {
            EXPECT_GT(glm::dot(before, d.camera().forward()), 0.9999f) << "the view did not turn at start";
        }
        EXPECT_TRUE(d.input().cursorLocked());
        EXPECT_EQ(d.scene.powerLabel->string, "2 (Scroll to change)");
    }
}

TEST(Playershoot, WheelStepsThePowerWithinItsLimits) {
    struct Case {
        int start;
        float wheel;
        int atStart, after;
    };
    // An editor value of 15 stays at start (limit 20); the first scroll brings it into 1 ... 10.
    for (const Case& c : {Case{15, 1.f, 15, 10}, Case{1, -1.f, 1, 1}, Case{10, 1.f, 10, 10}, Case{2, 1.f, 2, 3},
                          Case{2, -3.f, 2, 1}, Case{40, -1.f, 20, 10}, Case{-3, 1.f, 1, 2}}) {
        Demo d;
        d.shooter().shotPower = c.start;
        d.rt.step();
        EXPECT_EQ(d.shooter().shotPower, c.atStart) << c.start;
        d.input().scrollEvent(c.wheel);
        d.rt.step();
        EXPECT_EQ(d.shooter().shotPower, c.after) << c.start << " scrolled " << c.wheel;
        EXPECT_EQ(d.scene.powerLabel->string, std::to_string(c.after) + " (Scroll to change)");
        d.rt.step(); // no wheel: nothing changes
        EXPECT_EQ(d.shooter().shotPower, c.after);
    }
}

TEST(Playershoot, KeysWalkTheMouseLooksAndEscapeTogglesTheCursor) {
    Demo d;
    d.rt.step();
    const Vec3 start = d.camera().position();
    const Vec3 ahead = d.camera().forward(); // pitched 6 degrees down: walking forward descends
    d.input().keyEvent(platform::Key::W, true);
    d.rt.step(30);
    d.input().keyEvent(platform::Key::W, false);
    d.rt.step();
    const float walked = d.shooter().walkSpeed * 30.f / 60.f;
    EXPECT_NEAR(glm::length(d.camera().position() - start - ahead * walked), 0.f, 1e-3f);

    const Vec3 side = d.camera().position();
    d.input().keyEvent(platform::Key::D, true);
    d.rt.step(15);
    d.input().keyEvent(platform::Key::D, false);
    d.rt.step();
    EXPECT_NEAR(glm::dot(d.camera().position() - side, d.camera().right()), d.shooter().walkSpeed * 0.25f, 1e-3f);

    // 100 pixels right is 10 units of mouse movement: 10 x 100 degrees a second for 1/60 s.
    const float yaw = d.shooter().rotY;
    d.input().mouseMotion({100.f, 0.f});
    d.rt.step();
    EXPECT_NEAR(d.shooter().rotY - yaw, 1000.f / 60.f, 1e-3f);
    // Far up: the pitch stops at the limit.
    d.input().mouseMotion({0.f, 5000.f});
    d.rt.step();
    EXPECT_FLOAT_EQ(d.shooter().rotX, -80.f);
    EXPECT_NEAR(d.camera().localEulerAngles().x, 280.f, 1e-2f);

    for (bool expected : {false, true, false}) {
        d.input().keyEvent(platform::Key::Escape, true);
        d.rt.step();
        d.input().keyEvent(platform::Key::Escape, false);
        d.rt.step(3); // held and released: one toggle per press
        EXPECT_EQ(d.input().cursorLocked(), expected);
    }
}

TEST(Playershoot, FiresOncePerPressAtTwentyUnitsASecond) {
    Demo d;
    d.ready();
    d.input().mouseButtonEvent(platform::MouseButton::Left, true);
    d.rt.step();
    ASSERT_EQ(d.bullets(), 1u);
    game::Bullet& shot = *d.scene.camera->scene().findComponents<game::Bullet>().front();
    auto& body = *shot.object().getComponent<platform::RigidBody>();
    // Launched along the view at 10 x power 2, less what one frame of gravity took.
    const Vec3 v = body.velocity();
    EXPECT_NEAR(glm::length(v), 20.f, 0.3f);
    EXPECT_GT(glm::dot(glm::normalize(v), d.camera().forward()), 0.99f);
    d.rt.step(20); // held: no more shots
    EXPECT_EQ(d.bullets(), 1u);
    d.input().mouseButtonEvent(platform::MouseButton::Left, false);
    d.rt.step();
    d.click();
    EXPECT_EQ(d.bullets(), 2u);
    d.input().setCursorLocked(false); // firing works with the cursor free too
    d.click();
    EXPECT_EQ(d.bullets(), 3u);
}

TEST(Bullet, IsGoneThreeSecondsAfterItWasFiredWhateverItHit) {
    Demo d;
    d.ready();
    d.shooter().rotX = 80.f; // straight at the floor: it lands and rests there
    d.click();
    ASSERT_EQ(d.bullets(), 1u);
    d.rt.runFor(2.9f);
    EXPECT_EQ(d.bullets(), 1u);
    d.rt.runFor(0.15f);
    EXPECT_EQ(d.bullets(), 0u);
}

} // namespace
} // namespace demotest
