// Social initialisation and the analytics event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// An event line up to its clock fields, which differ from run to run.
std::string beforeClock(const std::string& line) { return line.substr(0, line.find(",\"gameTime\":")); }

TEST(Social, InitialisationCompletesOnALaterFrameAndNobodyIsLoggedIn) {
    struct Starter : Component {
        std::vector<std::uint64_t> completedAt;
        bool initialisedInCallback = false;
        void start() override {
            Social& social = engine().services().social();
            social.initialize([this, &social] {
                completedAt.push_back(engine().time().frameCount());
                initialisedInCallback = social.isInitialized();
            });
        }
    };
    HeadlessRuntime rt{testsupport::quietSettings()};
    auto& starter = rt.engine().scene().createObject("Boot").addComponent<Starter>();
    rt.step();
    EXPECT_TRUE(starter.completedAt.empty()) << "not in the frame that asked";
    EXPECT_FALSE(rt.engine().services().social().isInitialized());
    rt.step(3);
    EXPECT_EQ(starter.completedAt, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(starter.initialisedInCallback);
    EXPECT_FALSE(rt.engine().services().social().isLoggedIn());
}

TEST(Social, EveryCallerOfInitializeHearsItComplete) {
    HeadlessRuntime rt{testsupport::quietSettings()};
    Social& social = rt.engine().services().social();
    std::vector<std::string> heard;
    // Two systems ask in the same frame; a third asks from inside a completion.
    social.initialize([&] { heard.push_back("boot"); });
    social.initialize([&] {
        heard.push_back("analytics");
        social.initialize([&] { heard.push_back("late"); });
    });
    rt.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"boot", "analytics"}));
    rt.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"boot", "analytics", "late"})) << "on a later frame, not inside";
}

TEST(Social, EachEventIsOneEscapedJsonLineInTheDataFolderWhichIsCreated) {
    EngineSettings settings = testsupport::quietSettings();
    settings.dataFolder /= "not/yet/there";
    HeadlessRuntime rt{settings};
    Social& social = rt.engine().services().social();
    rt.step(3);

    EXPECT_TRUE(
        social.logEvent("level \"won\"\n", 2.5f, {{"level", 3}, {"who", std::string("a\\b\t\x01")}, {"ratio", 0.25f}}));
    EXPECT_TRUE(social.logEvent("bad\xff"
                                "byte\xe2\x82",
                                0.f, {{"caf\xc3\xa9", std::string("\xe2\x82\xac")}}));
    social.activateApp();

    const auto lines = readLines(settings.dataFolder / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(beforeClock(lines[0]),
              R"({"event":"level \"won\"\n","valueToSum":2.5,"params":{"level":3,"ratio":0.25,"who":"a\\b\t\u0001"})");
    EXPECT_NE(lines[0].find(R"("gameTime":0.05,"frame":3,"unixMs":)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].back(), '}');
    // Broken UTF-8 becomes U+FFFD; good UTF-8 passes through.
    EXPECT_EQ(beforeClock(lines[1]), "{\"event\":\"bad\xef\xbf\xbd"
                                     "byte\xef\xbf\xbd\xef\xbf\xbd\",\"valueToSum\":0,"
                                     "\"params\":{\"caf\xc3\xa9\":\"\xe2\x82\xac\"}");
    EXPECT_EQ(beforeClock(lines[2]), R"({"event":"activate_app","valueToSum":0,"params":{})");
}

TEST(Social, AnEventThatCannotBeWrittenCostsOneWarningAndNothingElse) {
    EngineSettings settings = testsupport::quietSettings();
    HeadlessRuntime rt{settings};
    Social& social = rt.engine().services().social();
    ScopedLogCapture capture(rt.engine().log());

    std::filesystem::create_directories(settings.dataFolder / "analytics.jsonl"); // a folder where the file goes
    EXPECT_FALSE(social.logEvent("tap", 1.f));
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "\"tap\""));

    capture.clear();
    std::filesystem::remove(settings.dataFolder / "analytics.jsonl");
    std::ofstream(settings.dataFolder / "blocker") << "x";
    Social blocked(rt.engine().log(), rt.engine().time(), settings.dataFolder / "blocker" / "save");
    EXPECT_FALSE(blocked.logEvent("tap", 1.f));
    EXPECT_EQ(capture.lines().size(), 1u);

    EXPECT_FALSE(social.logEvent("", 1.f));
    EXPECT_EQ(capture.lines().size(), 2u);
    EXPECT_TRUE(social.logEvent("tap", 1.f)) << "the failures left nothing broken";
}

} // namespace
