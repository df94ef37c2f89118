// The demo's command line.

#include <gtest/gtest.h>

#include "DemoOptions.h"

namespace {

using deformdemo::parseDemoOptions;

TEST(DemoOptions, ParsesEveryOptionAndRefusesBadOnesWithAReason) {
    // The seed is the largest 32-bit unsigned value, which a parser going through a signed int
    // could not hold.
    const auto good = parseDemoOptions(
        {"--headless", "--shots", "40", "--seed", "4294967295", "--model", "/tmp/m.ply", "--window", "800x600"});
    ASSERT_EQ(good.error, "");
    EXPECT_TRUE(good.options.headless);
    EXPECT_EQ(good.options.shots, 40);
    EXPECT_EQ(good.options.seed, 4294967295u);
    EXPECT_EQ(good.options.model, "/tmp/m.ply");
    EXPECT_EQ(good.options.windowWidth, 800);
    EXPECT_EQ(good.options.windowHeight, 600);
    // This needs a command line of its own, because --screenshot is refused together with
    // --headless.
    const auto shot = parseDemoOptions({"--screenshot", "a.png", "--frames", "90"});
    EXPECT_EQ(shot.options.screenshot, "a.png");
    EXPECT_EQ(shot.options.frames, 90);
    EXPECT_TRUE(parseDemoOptions({"--help"}).options.help);
    EXPECT_NE(deformdemo::demoUsage().find("--headless"), std::string::npos);

    // `says` is only a part of the expected message, so the wording around it may change.
    struct Bad {
        std::vector<std::string> args;
        const char* says;
    };
    // The cases cover a missing value, values out of range or malformed, an unknown option, an
    // empty file name, and two options that are each valid alone but not together.
    for (const Bad& b : {Bad{{"--shots"}, "--shots needs a value"}, Bad{{"--shots", "-1"}, "--shots takes a count"},
                         Bad{{"--seed", "x"}, "--seed takes a number"}, Bad{{"--frames", "0"}, "--frames takes"},
                         Bad{{"--window", "800"}, "--window takes WIDTHxHEIGHT"}, Bad{{"--nope"}, "unknown option"},
                         Bad{{"--headless", "--screenshot", "a.png"}, "do not go together"},
                         Bad{{"--screenshot", ""}, "needs a file name"}}) {
        const auto r = parseDemoOptions(b.args);
        EXPECT_NE(r.error.find(b.says), std::string::npos) << "'" << r.error << "'";
    }
}

} // namespace
