#pragma once
// Shared by the tween tests: a headless engine stepping in quarter seconds (exact in binary,
// so loop and completion frames are unambiguous) and comparisons for vectors and angles.

#include <gtest/gtest.h>

#include <cmath>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/tween/TweenManager.h"
#include "support/TestSupport.h"

namespace tweentest {

using namespace platform;

struct TweenFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings(), 0.25f};
    Scene& scene = rt.engine().scene();
    TweenManager& tweens = rt.engine().tweens();

    Transform& makeObject(const char* name = "thing", Transform* parent = nullptr) {
        return scene.createObject(name, parent).transform();
    }
};

inline ::testing::AssertionResult near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vec3(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// How far apart two angles in degrees are, the short way round (0..180).
inline float degreesApart(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.f);
    return d > 180.f ? 360.f - d : d;
}

} // namespace tweentest
