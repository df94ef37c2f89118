// The launcher's command line: good lines parse, bad ones say what is wrong.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LaunchOptions.h"

using launcher::parseLaunchOptions;

namespace {

// One line that mixes bare flags with options that take the next argument as their value, to show
// that each value is consumed by its own option and the flags around it still count.
TEST(LaunchOptions, ParsesTheAutoplayLine) {
    const auto r = parseLaunchOptions({"--headless", "--autoplay", "--levels", "25", "--seed", "3", "--data-dir", "D"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.levels, 25);
    EXPECT_EQ(r.options.seed, 3u);
    EXPECT_EQ(r.options.dataDir, "D");
    EXPECT_FALSE(r.options.autoplayShop);
    // The two extra flags stand on both sides of --autoplay. As they are refused without it, that
    // check can be made only after the whole line has been read, not when each flag is met.
    const auto shop = parseLaunchOptions({"--autoplay-settings", "--autoplay", "--autoplay-shop"});
    ASSERT_EQ(shop.error, "");
    EXPECT_TRUE(shop.options.autoplayShop);
    EXPECT_TRUE(shop.options.autoplaySettings);
}

// The reckless flag sets two options, autoplay and reckless, so code that asks only whether to
// autoplay needs no special case. The plain flag must leave reckless false.
TEST(LaunchOptions, TheRecklessAutoplayIsAnAutoplayAndALevelCanBeChosen) {
    for (const bool reckless : {false, true}) {
        const auto r = parseLaunchOptions({"--headless", reckless ? "--autoplay-reckless" : "--autoplay"});
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.options.autoplay);
        EXPECT_EQ(r.options.reckless, reckless);
    }
    const auto r = parseLaunchOptions({"--level", "4"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.startLevel, 4);
    // The start level is optional, so "not asked" stays distinct from every level number and the
    // caller can tell when to go on from the save.
    EXPECT_FALSE(parseLaunchOptions({}).options.startLevel.has_value());
}

TEST(LaunchOptions, ParsesTheWindowAndScreenshotLine) {
    const auto r = parseLaunchOptions(
        {"--window", "720x1280", "--fullscreen", "--screenshot", "shot.png", "--frames", "9", "--show-fps"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.showFps);
    // The first number is the top inset and the second the bottom one. They differ here, so
    // swapping them would be noticed.
    const auto notched = parseLaunchOptions({"--safe-insets", "90,40"});
    ASSERT_EQ(notched.error, "");
    EXPECT_EQ(notched.options.safeInsetTop, 90);
    EXPECT_EQ(notched.options.safeInsetBottom, 40);
    EXPECT_FALSE(parseLaunchOptions({"--screenshot", "shot.png"}).options.showFps);
    EXPECT_EQ(r.options.windowWidth, 720);
    EXPECT_EQ(r.options.windowHeight, 1280);
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_EQ(r.options.screenshot, "shot.png");
    EXPECT_EQ(r.options.frames, 9);
    EXPECT_FALSE(r.options.sceneScale) << "no fixed scale unless asked";
    // Both ends of the allowed range, 0.5 and 1, are accepted. These three values are exact in
    // binary floating point, so comparing with == is sound.
    for (const char* scale : {"0.5", "0.75", "1"})
        EXPECT_EQ(parseLaunchOptions({"--scene-scale", scale}).options.sceneScale, std::strtof(scale, nullptr))
            << scale;
}

// A build without a window refuses --window even at the default size, so the parser has to
// remember that it was given at all.
TEST(LaunchOptions, RemembersWhetherTheWindowSizeWasAsked) {
    EXPECT_FALSE(parseLaunchOptions({}).options.windowSizeGiven);
    EXPECT_FALSE(parseLaunchOptions({"--fullscreen"}).options.windowSizeGiven);
    EXPECT_TRUE(parseLaunchOptions({"--window", "540x960"}).options.windowSizeGiven);
    // A width of 10 is refused, and a refused size does not count as given.
    EXPECT_FALSE(parseLaunchOptions({"--window", "10x960"}).options.windowSizeGiven);
}

// Each line holds one mistake, and the message has to name the option, quote the bad value or
// state the allowed range. Several values would slip through a loose parser: "3x" and "0.7x" begin
// with a good number, " 0.7" has a leading space that strtof skips, "nan" compares false with both
// ends of a range, and 99999999999 is above the 32-bit maximum of 4294967295.
TEST(LaunchOptions, RefusesBadLinesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, so the rest of the wording can change without touching the
        // table.
        const char* mentions;
    } cases[] = {
        {{"--levels"}, "--levels needs"},
        {{"--levels", "0"}, "from 1 up"},
        {{"--levels", "3x"}, "'3x'"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "99999999999"}, "--seed"},
        {{"--data-dir", ""}, "empty"},
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames", "-5"}, "--frames"},
        {{"--level", "0"}, "--level takes a whole number from 1 up"},
        {{"--window", "540"}, "WIDTHxHEIGHT"},
        {{"--window", "10x960"}, "'10x960'"},
        {{"--window", "540x"}, "--window"},
        {{"--screenshot"}, "--screenshot needs"},
        {{"--headless", "--screenshot", "a.png"}, "cannot be --headless"},
        {{"--safe-insets", "90"}, "--safe-insets takes TOP,BOTTOM"},
        {{"--safe-insets", "90,-1"}, "'90,-1'"},
        {{"--headless", "--show-fps"}, "--show-fps draws on the screen, so it cannot be --headless"},
        {{"--headless", "--autoplay-shop"}, "--autoplay-shop tells the autoplay what to do, so it needs --autoplay"},
        {{"--autoplay-settings"}, "--autoplay-settings tells"},
        {{"--scene-scale"}, "--scene-scale needs"},
        {{"--scene-scale", "0.4"}, "from 0.5 to 1, not '0.4'"},
        {{"--scene-scale", "1.5"}, "'1.5'"},
        {{"--scene-scale", "0.7x"}, "'0.7x'"},
        {{"--scene-scale", "nan"}, "'nan'"},
        {{"--scene-scale", " 0.7"}, "--scene-scale takes"},
    };
    for (const Case& c : cases) {
        const auto r = parseLaunchOptions(c.args);
        // A line that was wrongly accepted has an empty error, in which none of these texts can be
        // found, so this one check covers both acceptance and wrong wording.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

} // namespace
