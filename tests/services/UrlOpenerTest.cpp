// Which links are opened, and how the opener is started.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "backends/headless/HeadlessRuntime.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct UrlFixture : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()};
    UrlOpener& urls = rt.engine().services().urls();
    std::vector<std::vector<std::string>> launched;

    void SetUp() override {
        urls.setLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
};

TEST_F(UrlFixture, WebLinksAreOpenedWithExactlyXdgOpenAndTheUrl) {
    const std::string accepted[] = {
        "https://example.com",
        "http://example.com/privacy?lang=en#top",
        "HTTPS://Shop.Example.co.uk:8443/app/id123",
        "https://[2001:db8::1]/x",
        "http://127.0.0.1:8080",
        "https://example.com/a;b&c=$(id)!x'y*", // nothing here reaches a shell
    };
    for (const std::string& url : accepted) {
        launched.clear();
        EXPECT_TRUE(urls.open(url)) << url;
        ASSERT_EQ(launched.size(), 1u) << url;
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST_F(UrlFixture, AnythingElseIsRefusedWithAWarningNamingTheReason) {
    struct Case {
        std::string url, reason;
    };
    const Case refused[] = {
        {"", "empty"},
        {"file:///etc/passwd", "not file:"},
        {"javascript:alert(1)", "not javascript:"},
        {"ftp://example.com/x", "not ftp:"},
        {"https://a b", "space"},
        {"https://x\n", "control character"},
        {std::string("https://x\0y", 11), "control character"},
        {"http://", "no host"},
        {"https:example.com", "no host"},
        {"https://:443/", "no host"},
        {"https://user:pass@example.com", "credentials"},
        {"https://exa_mple.com", "not a valid name"},
        {"https://-example.com", "not a valid name"},
        {"https://example..com", "not a valid name"},
        {"https://example.com:0", "bad port"},
        {"https://example.com:99999", "bad port"},
        {"https://example.com:80x", "bad port"},
        {"https://[zz::1]/", "IPv6"},
        {"https://ex\xc3\xa4mple.com", "non-ASCII"},
        {"https://example.com/\"quoted\"", "never hold raw"},
        {"https://example.com\\@evil.com", "never hold raw"},
        {"example.com", "no scheme"},
        {"https://example.com/" + std::string(3000, 'a'), "longer than"},
    };
    for (const Case& c : refused) {
        ScopedLogCapture capture(rt.engine().log());
        EXPECT_FALSE(urls.open(c.url)) << c.url;
        EXPECT_EQ(capture.lines().size(), 1u) << c.url;
        EXPECT_TRUE(capture.contains(LogLevel::Warning, c.reason))
            << c.url << " -> " << (capture.lines().empty() ? "" : capture.lines()[0].text);
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(UrlFixture, LogLinesNameTheHostButNotThePathOrQuery) {
    ScopedLogCapture capture(rt.engine().log());
    urls.open("https://example.com/reset?token=s3cret");
    EXPECT_TRUE(capture.contains(LogLevel::Info, "example.com"));
    EXPECT_FALSE(capture.contains("s3cret"));
}

// The real launcher, with a stand-in xdg-open first on PATH that records its arguments.
TEST_F(UrlFixture, TheDefaultLauncherPassesTheUrlAsOneArgumentAndReapsTheChild) {
    const auto dir = testsupport::freshFolder("fake-xdg-open");
    const auto script = dir / "xdg-open";
    std::ofstream(script)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit 3\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    urls.setLauncher(nullptr);
    ScopedLogCapture capture(rt.engine().log());
    const std::string url = "https://example.com/a;b&c=$(touch%20pwned)";
    const bool opened = urls.open(url);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(urls.runningChildren(), 1u);

    for (int i = 0; i < 500 && urls.runningChildren() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rt.step();
    }
    EXPECT_EQ(urls.runningChildren(), 0u) << "the child was reaped";
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "status 3")) << "a failing opener is reported";

    std::ifstream args(dir / "args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(args, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{url}));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

} // namespace
