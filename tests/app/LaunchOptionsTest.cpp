// The launcher's command line: good lines parse, bad ones say what is wrong.
#include <gtest/gtest.h>

#include "LaunchOptions.h"

using launcher::parseLaunchOptions;

namespace {

TEST(LaunchOptions, ParsesTheAutoplayLine) {
    const auto r = parseLaunchOptions({"--headless", "--autoplay", "--levels", "25", "--seed", "3", "--data-dir", "D"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.levels, 25);
    EXPECT_EQ(r.options.seed, 3u);
    EXPECT_EQ(r.options.dataDir, "D");
}

TEST(LaunchOptions, RefusesBadLinesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--levels"}, "--levels needs"},      {{"--levels", "0"}, "from 1 up"},      {{"--levels", "3x"}, "'3x'"},
        {{"--seed", "-1"}, "--seed"},          {{"--seed", "99999999999"}, "--seed"}, {{"--data-dir", ""}, "empty"},
        {{"--fly"}, "unknown option '--fly'"}, {{"--frames", "-5"}, "--frames"},
    };
    for (const Case& c : cases) {
        const auto r = parseLaunchOptions(c.args);
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

} // namespace
