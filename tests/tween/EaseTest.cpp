// Every ease against Penner's closed forms, worked out independently for this table (the
// values were evaluated from the formulas in the comments, not from the engine's code).
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "platform/tween/Ease.h"

namespace tweentest {
namespace {

struct EaseRow {
    Ease ease;
    float quarter, half, threeQuarters;
};

TEST(Ease, MatchesPennersFormulasAndLandsExactlyOnBothEnds) {
    const EaseRow table[] = {
        {Ease::Linear, 0.25, 0.5, 0.75},                            // t
        {Ease::InQuad, 0.0625, 0.25, 0.5625},                       // t^2
        {Ease::OutQuad, 0.4375, 0.75, 0.9375},                      // 1-(1-t)^2
        {Ease::InOutQuad, 0.125, 0.5, 0.875},                       // 2t^2 | 1-(2-2t)^2/2
        {Ease::InCubic, 0.015625, 0.125, 0.421875},                 // t^3
        {Ease::OutCubic, 0.578125, 0.875, 0.984375},                // 1-(1-t)^3
        {Ease::InOutCubic, 0.0625, 0.5, 0.9375},                    // 4t^3 | 1-(2-2t)^3/2
        {Ease::InQuart, 0.00390625, 0.0625, 0.31640625},            // t^4
        {Ease::OutQuart, 0.68359375, 0.9375, 0.99609375},           // 1-(1-t)^4
        {Ease::InOutQuart, 0.03125, 0.5, 0.96875},                  // 8t^4 | 1-(2-2t)^4/2
        {Ease::InQuint, 0.0009765625, 0.03125, 0.237304688},        // t^5
        {Ease::OutQuint, 0.762695312, 0.96875, 0.999023438},        // 1-(1-t)^5
        {Ease::InOutQuint, 0.015625, 0.5, 0.984375},                // 16t^5 | 1-(2-2t)^5/2
        {Ease::InSine, 0.0761204675, 0.292893219, 0.617316568},     // 1-cos(t pi/2)
        {Ease::OutSine, 0.382683432, 0.707106781, 0.923879533},     // sin(t pi/2)
        {Ease::InOutSine, 0.146446609, 0.5, 0.853553391},           // (1-cos(t pi))/2
        {Ease::InExpo, 0.00552427173, 0.03125, 0.176776695},        // 2^(10t-10)
        {Ease::OutExpo, 0.823223305, 0.96875, 0.994475728},         // 1-2^(-10t)
        {Ease::InOutExpo, 0.015625, 0.5, 0.984375},                 // 2^(20t-10)/2 | (2-2^(10-20t))/2
        {Ease::InCirc, 0.0317541634, 0.133974596, 0.338562172},     // 1-sqrt(1-t^2)
        {Ease::OutCirc, 0.661437828, 0.866025404, 0.968245837},     // sqrt(1-(t-1)^2)
        {Ease::InOutCirc, 0.0669872981, 0.5, 0.933012702},          // (1-sqrt(1-4t^2))/2 | (sqrt(1-(2-2t)^2)+1)/2
        {Ease::InBack, -0.0641365625, -0.0876975, 0.182590312},     // 2.70158t^3-1.70158t^2
        {Ease::OutBack, 0.817409688, 1.0876975, 1.06413656},        // 1+2.70158(t-1)^3+1.70158(t-1)^2
        {Ease::InOutBack, -0.0996818437, 0.5, 1.09968184},          // c2=1.70158*1.525
        {Ease::InElastic, -0.00552427173, -0.015625, 0.0883883476}, // -2^(10t-10) sin((10t-10.75) 2pi/3)
        {Ease::OutElastic, 0.911611652, 1.015625, 1.00552427},      // 2^(-10t) sin((10t-0.75) 2pi/3)+1
        {Ease::InOutElastic, 0.0119694444, 0.5, 0.988030556},       // c5=2pi/4.5
        {Ease::InBounce, 0.02734375, 0.234375, 0.52734375},         // 1-OutBounce(1-t)
        {Ease::OutBounce, 0.47265625, 0.765625, 0.97265625},        // 7.5625 t^2 piecewise
        {Ease::InOutBounce, 0.1171875, 0.5, 0.8828125},             // halves of OutBounce
    };
    for (const EaseRow& row : table) {
        SCOPED_TRACE(static_cast<int>(row.ease));
        EXPECT_EQ(evaluateEase(row.ease, 0.f), 0.f);
        EXPECT_NEAR(evaluateEase(row.ease, 0.25f), row.quarter, 2e-6f);
        EXPECT_NEAR(evaluateEase(row.ease, 0.5f), row.half, 2e-6f);
        EXPECT_NEAR(evaluateEase(row.ease, 0.75f), row.threeQuarters, 2e-6f);
        EXPECT_EQ(evaluateEase(row.ease, 1.f), 1.f);
        // Outside the tween's time the curve holds its end values.
        EXPECT_EQ(evaluateEase(row.ease, -0.5f), 0.f);
        EXPECT_EQ(evaluateEase(row.ease, 1.5f), 1.f);
    }
}

using DefaultEase = TweenFixture;

TEST_F(DefaultEase, IsOutQuadForTweensThatSetNone) {
    EXPECT_EQ(defaultEase, Ease::OutQuad);
    Transform& tf = makeObject();
    tweens.moveLocalX(tf, 4.f, 1.f);
    rt.step(); // 0.25 s: OutQuad(0.25) = 1 - 0.75^2 = 0.4375
    EXPECT_NEAR(tf.localPosition().x, 4.f * 0.4375f, 1e-5f);
}

} // namespace
} // namespace tweentest
