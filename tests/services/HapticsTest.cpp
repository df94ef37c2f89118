// Haptic requests and the rating prompt, through the engine's services.
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct RumbleRecorder : HapticsDevice {
    std::vector<HapticKind> felt;
    void rumble(HapticKind kind) override { felt.push_back(kind); }
};

struct HapticsFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Haptics& haptics = rt.engine().services().haptics();
    RumbleRecorder pad;
    ScopedLogCapture capture{rt.engine().log()};

    void SetUp() override { haptics.setDevice(&pad); }
    void TearDown() override { haptics.setDevice(nullptr); }
};

TEST_F(HapticsFixture, RequestsAreCountedPerKindLoggedOnceAndFelt) {
    haptics.request(HapticKind::LightImpact);
    haptics.request(HapticKind::LightImpact);
    haptics.request(HapticKind::Success);
    haptics.request(HapticKind::None);

    EXPECT_EQ(haptics.count(HapticKind::LightImpact), 2);
    EXPECT_EQ(haptics.count(HapticKind::Success), 1);
    EXPECT_EQ(haptics.count(HapticKind::None), 1);
    EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 0);
    EXPECT_EQ(haptics.totalCount(), 4);
    EXPECT_EQ(capture.count("LightImpact"), 2);
    EXPECT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(pad.felt,
              (std::vector<HapticKind>{HapticKind::LightImpact, HapticKind::LightImpact, HapticKind::Success}))
        << "None is counted but never rumbles";
}

TEST_F(HapticsFixture, WhileDisabledARequestDoesNothingButTheRatingPromptStillCounts) {
    haptics.setDisabled(true);
    haptics.request(HapticKind::HeavyImpact);
    EXPECT_EQ(haptics.totalCount(), 0);
    EXPECT_TRUE(pad.felt.empty());
    EXPECT_TRUE(capture.lines().empty());

    haptics.requestRatingPrompt();
    EXPECT_EQ(haptics.ratingPromptCount(), 1);
    EXPECT_TRUE(capture.contains(LogLevel::Info, "rating prompt"));

    haptics.setDisabled(false);
    haptics.request(HapticKind::HeavyImpact);
    EXPECT_EQ(haptics.count(HapticKind::HeavyImpact), 1);
}

} // namespace
