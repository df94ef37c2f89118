// The first run: the no-display fallback plays away from the player's save, and the window's
// log keeps every line while the terminal shows only what went wrong.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HeadlessFallback.h"
#include "LaunchLog.h"
#include "LaunchOptions.h"
#include "boot/StoredKeys.h"
#include "platform/engine/Engine.h"
#include "platform/store/Store.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

using launcher::LaunchLog;
using launcher::LaunchOptions;
using platform::LogLevel;

// Reads the whole file into one string. A file that cannot be opened gives an empty string, so the
// searches in the caller fail and print their message instead of throwing.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fallback fills in a data folder only where none was named. It takes the asked options and
// returns changed ones, so levels and seed are set here to show they pass through untouched while
// headless and autoplay are turned on.
TEST(HeadlessFallback, PlaysByItselfInTheScratchFolderUnlessADataFolderWasNamed) {
    struct Case {
        std::string dataDir;
        std::string expected;
    } cases[] = {{"", "/tmp/scratch"}, {"/home/p/my-save", "/home/p/my-save"}};
    for (const Case& c : cases) {
        LaunchOptions asked;
        asked.dataDir = c.dataDir;
        asked.levels = 3;
        asked.seed = 9;
        const LaunchOptions o = launcher::headlessFallback(asked, "/tmp/scratch");
        EXPECT_EQ(o.dataDir, c.expected);
        EXPECT_TRUE(o.headless && o.autoplay);
        EXPECT_EQ(o.levels, 3) << "the rest of the line is kept";
        EXPECT_EQ(o.seed, 9u);
    }
}

TEST(HeadlessFallback, TheScratchFolderIsFreshPrivateAndGoneAfterwards) {
    // Declared outside the block so the paths outlive the two folder objects and can still be
    // looked up once their destructors have run.
    std::filesystem::path first, second;
    {
        // Both folders are alive at once, so the names must differ because they are unique, not
        // because one was freed and used again.
        launcher::ScratchDataFolder a, b;
        // An empty path means the folder could not be made, and error() then has the reason.
        // Stopping here keeps the later checks from running on an empty path.
        ASSERT_FALSE(a.path().empty()) << a.error();
        ASSERT_FALSE(b.path().empty()) << b.error();
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(std::filesystem::is_directory(first));
        EXPECT_TRUE(std::filesystem::is_empty(first));
        // The mask keeps just the group and others bits: a folder of mode 0700 leaves nothing,
        // while 0755 would leave 0055 and fail.
        const auto perms = std::filesystem::status(first).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
        // What the game leaves there (its store, nested folders) goes with it.
        std::filesystem::create_directories(first / "nested");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the folders are removed. A file inside a nested folder means that removal has to
        // be recursive.
        std::ofstream(first / "nested" / "store.kv") << "level=2\n";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
}

// The program itself, started with no display as on a fresh server or over plain ssh.
TEST(HeadlessFallback, TheProgramWithNoDisplayPlaysALevelAndLeavesThePlayersSaveAlone) {
    // Three separate folders, each watched for one thing: the player's home must get no save, the
    // temporary folder must end up empty, and the named folder must receive the progress.
    const auto home = testsupport::freshFolder("no-display-home");
    const auto temp = testsupport::freshFolder("no-display-tmp");
    const auto named = testsupport::freshFolder("no-display-named");
    testsupport::ChildOptions o;
    o.timeoutSeconds = 180.0;
    // An inherited DISPLAY or WAYLAND_DISPLAY would lead to a real screen, and SDL_VIDEODRIVER
    // could pick a driver that needs none. With any of them set, the run might open a window
    // instead of falling back.
    o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // HOME and XDG_DATA_HOME point into the test's own folder, so the run cannot reach the save of
    // whoever runs the tests. TMPDIR brings the scratch folder to a place that can be inspected at
    // the end.
    o.setEnv = {{"HOME", home.string()}, {"XDG_DATA_HOME", (home / "data").string()}, {"TMPDIR", temp.string()}};
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path savedIn; // empty: nowhere the player keeps anything
    } cases[] = {{{"--seed", "2"}, {}}, {{"--seed", "2", "--data-dir", named.string()}, named}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedIn.string());
        const auto r = testsupport::runProgram(WF_GAME_PROGRAM, c.args, o);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        // A window build finds no display; a build without windows says it has none.
        EXPECT_TRUE(r.err.find("no display") != std::string::npos || r.err.find("has no window") != std::string::npos)
            << r.err;
        // Neither case passes --levels or --autoplay, so finishing exactly one level and then
        // exiting is the fallback's own doing.
        EXPECT_NE(r.out.find("completed 1 levels"), std::string::npos) << r.out;
        platform::Log log(false);
        const auto player = home / "data" / "wrinklefree";
        EXPECT_FALSE(std::filesystem::exists(player / "store.dat")) << "the player's save was written";
        if (!c.savedIn.empty()) {
            // A fresh save that has completed level 1 stands at level 2. The default of 0 is what
            // a missing store or key would give, so it cannot pass for progress.
            EXPECT_EQ(platform::Store(c.savedIn, log).getInt(game::keys::currentLevel, 0), 2) << "kept where asked";
        }
    }
    // Checked after both runs, so it covers the run that used a scratch folder as well as the one
    // that was given a folder.
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the scratch folder is left behind";
}

// Both passes log the same lines and expect the same file. Only what the terminal shows may depend
// on verbose.
TEST(LaunchLog, TheFileHoldsEveryLineTheTerminalOnlyProblemsUnlessVerbose) {
    for (const bool verbose : {false, true}) {
        const auto folder = testsupport::freshFolder("launchlog");
        std::ostringstream terminal;
        LaunchLog log(terminal, verbose);
        platform::EngineSettings settings = testsupport::quietSettings();
        // The settings take a plain pointer to the log, so the log is declared outside the
        // engine's block and outlives the engine that writes to it.
        settings.logSinks.push_back(&log);
        {
            // The engine lives only in this block, so it is gone before the file is read back.
            platform::Engine engine(settings);
            // Before the window is known to be there: kept, and the file's first line.
            engine.log().info("renderer: llvmpipe");
            std::string error;
            // The folder does not exist yet: a first run makes it.
            ASSERT_TRUE(log.openFile(LaunchLog::fileIn(folder / "data"), error)) << error;
            engine.log().info("PointerDown (12, 40)");
            engine.log().info("haptics: light");
            engine.log().warning("sound: clip too long");
            engine.log().error("text: no font");
        }
        const std::string file = readAll(log.file());
        // rfind with position 0 can match only at the very start, which makes it a "starts with"
        // test. The renderer line was logged before openFile, so it must have been held back and
        // written ahead of everything else.
        EXPECT_EQ(file.rfind("[info] renderer: llvmpipe\n", 0), 0u) << file;
        for (const char* line : {"[info] PointerDown (12, 40)", "[info] haptics: light",
                                 "[warning] sound: clip too long", "[error] text: no font"})
            EXPECT_NE(file.find(line), std::string::npos) << line << " missing from the file:\n" << file;
        const std::string shown = terminal.str();
        EXPECT_NE(shown.find("[warning] sound: clip too long"), std::string::npos) << shown;
        EXPECT_NE(shown.find("[error] text: no font"), std::string::npos) << shown;
        // One comparison serves both passes: the line must be found when verbose is true and must
        // be absent when it is false.
        EXPECT_EQ(shown.find("PointerDown") != std::string::npos, verbose) << shown;
        EXPECT_EQ(shown.find("haptics") != std::string::npos, verbose) << shown;
    }
}

TEST(LaunchLog, AFileThatCannotBeWrittenIsSaidAndTheTerminalStillWorks) {
    const auto folder = testsupport::freshFolder("launchlog-bad");
    // A folder with the log's name blocks the open even for root, whom permission bits would not
    // stop.
    std::filesystem::create_directories(folder / "wrinklefree.log"); // a folder where the file should be
    std::ostringstream terminal;
    LaunchLog log(terminal, false);
    std::string error;
    EXPECT_FALSE(log.openFile(LaunchLog::fileIn(folder), error));
    EXPECT_NE(error.find("wrinklefree.log"), std::string::npos) << error;
    // Written straight to the log without an engine. The level is Error because verbose is off,
    // and an info line would be kept from the terminal anyway.
    log.write(LogLevel::Error, "still shown");
    EXPECT_NE(terminal.str().find("still shown"), std::string::npos);
}

TEST(LaunchOptions, VerboseAndTheAutoplayInBothFrontEnds) {
    EXPECT_FALSE(launcher::parseLaunchOptions({}).options.verbose);
    for (const char* flag : {"--verbose", "-v"}) {
        // The autoplay flag must not turn on headless by itself; the no-display fallback is what
        // sets the two together.
        const auto r = launcher::parseLaunchOptions({flag, "--autoplay"});
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.options.verbose);
        EXPECT_TRUE(r.options.autoplay);
        EXPECT_FALSE(r.options.headless) << "the autoplay plays in the window too";
    }
    EXPECT_EQ(launcher::parseLaunchOptions({"--frame-times", "f.txt"}).options.frameTimes, "f.txt");
    // An empty value and a missing value are different mistakes and get different messages: the
    // first says the value is empty, the second that the option needs one.
    EXPECT_NE(launcher::parseLaunchOptions({"--frame-times", ""}).error.find("empty"), std::string::npos);
    EXPECT_NE(launcher::parseLaunchOptions({"--frame-times"}).error.find("--frame-times needs"), std::string::npos);
    const std::string usage = launcher::launchUsage();
    EXPECT_NE(usage.find("in the window or with"), std::string::npos) << usage;
    EXPECT_NE(usage.find("--verbose"), std::string::npos) << usage;
}

} // namespace
