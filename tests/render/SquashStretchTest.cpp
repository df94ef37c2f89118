// The iron's squash spring: bounded by maxStretch whatever the motion, and back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SquashStretch.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Drives an object along scripted paths and checks how the spring scales it. The table test moves
// the object each frame, tracks the largest and smallest scale relative to rest, then lets it
// stand until it settles. The second test holds one steady speed and checks the shape itself, then
// that disabling restores the rest scale. The scale is read after each step, because that is where
// the spring writes it.
struct Motion {
    const char* name;
    float frameSeconds;
    Vec3 eulerDegrees;                       // the iron's own turn
    float damping;                           // low: bounces hard into both limits
    std::function<Vec3(int frame)> position; // where it is at each frame
};

TEST(SquashStretch, StaysWithinMaxStretchAndSettlesBackToRest) {
    const Motion motions[] = {
        {"fast along x", 1.f / 60.f, {0, 0, 0}, 14.f, [](int f) { return Vec3(0.5f * static_cast<float>(f), 0, 0); }},
        {"fast along x, bouncy spring",
         1.f / 60.f,
         {0, 0, 0},
         0.5f,
         [](int f) { return Vec3(f < 30 ? 0.5f * static_cast<float>(f) : 15.f, 0, 0); }},
        {"diagonal, turned iron",
         1.f / 60.f,
         {0, 40, 0},
         14.f,
         [](int f) { return Vec3(0.2f, 0, 0.3f) * static_cast<float>(f); }},
        {"jerky back and forth",
         1.f / 60.f,
         {0, 0, 0},
         14.f,
         [](int f) { return Vec3(f % 2 ? 3.f : -3.f, 0, static_cast<float>(f % 7)); }},
        {"slow frames", 0.3f, {0, 0, 0}, 14.f, [](int f) { return Vec3(0, 0, 4.f * static_cast<float>(f)); }},
        {"speeding up and stopping",
         1.f / 60.f,
         {0, 0, 0},
         14.f,
         [](int f) { return Vec3(0.0005f * static_cast<float>(f * f), 0, 0); }},
    };
    for (const Motion& m : motions) {
        SCOPED_TRACE(m.name);
        // A new runtime for each motion, so no spring speed or frame length carries over from the
        // case before.
        HeadlessRuntime rt{testsupport::quietSettings()};
        rt.setFrameSeconds(m.frameSeconds);
        SceneObject& iron = rt.engine().scene().createObject("iron");
        // Uneven on purpose: a spring that wrote its stretch without multiplying by the rest scale
        // would fail. The scale is set before the component is added, which then reports it as its
        // rest scale.
        const Vec3 rest{2.f, 0.5f, 1.f};
        iron.transform().setLocalScale(rest);
        iron.transform().setEulerAngles(m.eulerDegrees);
        auto& spring = iron.addComponent<SquashStretch>();
        spring.setMaxStretch(0.2f);
        spring.setDamping(m.damping);
        EXPECT_EQ(spring.restScale(), rest);

        float most = 1.f, least = 1.f;
        auto check = [&] {
            // Dividing by rest axis by axis turns the scale into a stretch factor, where 1 means
            // undisturbed.
            const Vec3 ratio = iron.transform().localScale() / rest;
            most = std::max({most, ratio.x, ratio.y, ratio.z});
            least = std::min({least, ratio.x, ratio.y, ratio.z});
        };
        // 1.5 s of motion whatever the frame length: about 90 frames at 1/60 s, but about 5 at 0.3
        // s.
        const int frames = static_cast<int>(1.5f / m.frameSeconds);
        for (int f = 0; f < frames; ++f) {
            iron.transform().setPosition(m.position(f));
            rt.step();
            check();
        }
        // Guards against an empty pass, as a spring that never moved would satisfy both limits
        // below.
        EXPECT_GT(most, 1.1f) << "it does stretch";
        // The lightly damped spring keeps bouncing far longer, so it gets 40 s to come to rest
        // instead of 3.
        const float settleSeconds = m.damping < 1.f ? 40.f : 3.f;
        for (int f = 0; f < static_cast<int>(settleSeconds / m.frameSeconds); ++f) {
            rt.step(); // standing still
            check();
        }
        // Stretch may reach 1 + 0.2 and squash its inverse, 1 / 1.2 or about 0.833. The extremes
        // include the settling frames, where a bouncy spring overshoots.
        EXPECT_LE(most, 1.2f + 1e-5f);
        EXPECT_GE(least, 1.f / 1.2f - 1e-5f);
        // Exact equality is intended. A spring that merely crept towards rest would leave a tiny
        // error in the scale, so it has to snap to rest at the end.
        EXPECT_EQ(iron.transform().localScale(), rest) << "settled exactly at rest";
        EXPECT_EQ(spring.stretch(), 0.f);
    }
}

TEST(SquashStretch, StretchesAlongTheMotionAndThinsAcross) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    SceneObject& iron = rt.engine().scene().createObject("iron");
    auto& spring = iron.addComponent<SquashStretch>();
    spring.setMaxStretch(0.3f);
    for (int f = 0; f < 60; ++f) {
        iron.transform().translate({0, 0, 0.5f}); // 30 units a second, past full stretch
        rt.step();
    }
    const Vec3 s = iron.transform().localScale();
    EXPECT_NEAR(s.z, 1.3f, 0.01f);
    // Stretching z by 1.3 thins each of the other axes by 1 / sqrt(1.3), about 0.877, and 1.3 *
    // 0.877 * 0.877 is about 1.
    EXPECT_NEAR(s.x, 1.f / std::sqrt(1.3f), 0.01f);
    EXPECT_NEAR(s.x * s.y * s.z, 1.f, 0.01f) << "volume kept for motion along an axis";

    // Switched off, it hands back the rest scale at once.
    spring.setEnabled(false);
    EXPECT_EQ(iron.transform().localScale(), Vec3(1.f));
}

} // namespace
