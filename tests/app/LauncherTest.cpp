// The game program as a player or a script starts it: the data folder checked and locked before
// play, quit signals that keep the run, failed saves that are said and make the exit status
// non-zero, and an inspection of the store that only reads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "boot/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/store/FolderLock.h"
#include "platform/store/Store.h"
#include "store/StoreTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The program built alongside, unless WF_GAME_PROGRAM names another build to hold to the same test.
const std::filesystem::path game = std::getenv("WF_GAME_PROGRAM") ? std::getenv("WF_GAME_PROGRAM") : WF_GAME_PROGRAM;

// Turns a finished run into the text printed when a check fails. The signal and the timeout appear
// only if they happened, so a clean run begins with just "exit 0" before its two output streams.
std::string describe(const testsupport::ChildResult& r) {
    return "exit " + std::to_string(r.exitCode) +
           (r.killedBy ? ", killed by signal " + std::to_string(r.killedBy) : "") + (r.timedOut ? ", timed out" : "") +
           "\n--- stdout\n" + r.out + "--- stderr\n" + r.err;
}

// Runs the chosen game program to its end and returns its exit status and output. The tests start
// the game through here so that the timeout rule and the program override hold for all of them.
testsupport::ChildResult play(const std::vector<std::string>& args, testsupport::ChildOptions options = {}) {
    // A timeout of exactly 60 seconds is raised to 180; any other value is passed on as it is.
    if (options.timeoutSeconds == 60.0) options.timeoutSeconds = 180.0;
    return testsupport::runProgram(game, args, options);
}

// Opens the store in the test's own process, after the child has exited, so it sees what reached
// the disk and not what the game had in memory. The callers pass 0 for absent and expect at least
// 1, so a missing save fails their checks.
int storedInt(const std::filesystem::path& folder, const char* key, int absent) {
    platform::Log log(false);
    return platform::Store(folder, log).getInt(key, absent);
}

// Every name in the folder with its bytes, to see that nothing moved.
std::vector<std::string> snapshot(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    // With an error code, a folder that cannot be listed gives an empty snapshot instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        out.push_back(e.path().filename().string() + "=" + storetest::readFile(e.path()));
    // Folder iteration has no fixed order, so two listings of the same files can be compared only
    // once sorted.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Launcher, QuitSignalsEndTheRunAsAPauseAndKeepItsProgress) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const auto folder = testsupport::freshFolder("signal");
        testsupport::ChildOptions o;
        // The signal is tied to a line of the child's output rather than to a delay, so a slow
        // machine cannot be signalled before there is progress to keep.
        o.signal = signal;
        o.signalWhen = "level 3 complete";
        // Far more levels than can be played before the signal arrives, so the signal is the only
        // thing that ends the run.
        const auto r = play({"--headless", "--autoplay", "--levels", "100000", "--seed", "4", "--data-dir", folder}, o);
        ASSERT_TRUE(r.signalSent) << describe(r);
        // The shell's convention for a run ended by a signal: SIGTERM is 15 and gives 143, SIGINT
        // gives 130, SIGHUP gives 129. The program returns this status itself after saving.
        EXPECT_EQ(r.exitCode, 128 + signal) << describe(r);
        EXPECT_THAT(r.err, HasSubstr(std::string("stopped by ") + (signal == SIGTERM  ? "SIGTERM"
                                                                   : signal == SIGINT ? "SIGINT"
                                                                                      : "SIGHUP")));
        // Completing level 3 moves the save to level 4. It is a lower bound because more levels
        // may be finished between the log line and the moment the signal takes effect.
        EXPECT_GE(storedInt(folder, game::keys::currentLevel, 0), 4) << "the levels played were saved";
    }
    // Not autoplaying: the frames stop early too, once the game has booted (its log says so).
    const auto folder = testsupport::freshFolder("signal-frames");
    testsupport::ChildOptions o;
    o.signal = SIGTERM;
    o.signalWhen = "OnInitCompleteCalled";
    // Close to the largest 32-bit int, 2147483647, yet still within it, so the count parses but
    // the frames cannot run out first.
    const auto r = play({"--headless", "--frames", "2000000000", "--data-dir", folder}, o);
    ASSERT_TRUE(r.signalSent) << describe(r);
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << describe(r);
    // The folder was fresh, so a count of 1 shows that this one launch was saved although the run
    // was cut short.
    EXPECT_EQ(storedInt(folder, game::keys::timesPlayed, 0), 1);
}

TEST(Launcher, AFailedSaveIsSaidWithItsReasonAndTheExitStatusIsNonZero) {
    const auto folder = testsupport::freshFolder("readonly");
    // A normal run first, so there is a good save whose survival can be checked after the failed
    // one.
    ASSERT_EQ(play({"--headless", "--autoplay", "--levels", "1", "--seed", "2", "--data-dir", folder}).exitCode, 0);
    const int level = storedInt(folder, game::keys::currentLevel, 0);
    ASSERT_EQ(level, 2);

    // The folder stays root's and the game runs as "nobody"; or, not root, the folder is made
    // read-only. Either way the autoplay (whose log echo is off) must not exit 0.
    testsupport::ChildOptions o;
    o.unprivileged = true;
    // Mode 0500 lets the owner list and enter the folder but not create or replace files in it.
    // Root ignores these bits, which is why a root test run relies on the child changing its user
    // instead.
    if (::geteuid() != 0) ::chmod(folder.c_str(), 0500);
    // Levels are completed from the saved level 2, so a save that got through would move the
    // stored level past it. The folder is made writable again right after this run, before any
    // check or skip can leave the test.
    const auto r = play({"--headless", "--autoplay", "--levels", "2", "--seed", "2", "--data-dir", folder}, o);
    ::chmod(folder.c_str(), 0700);
    // Without the change of user the child could still write as root, and the checks below would
    // prove nothing.
    if (r.couldNotDropPrivileges) GTEST_SKIP() << "cannot become an unprivileged user here: " << r.err;
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    // A failed save does not stop the play: both levels are finished, and the failure shows in the
    // error output and the exit status.
    EXPECT_THAT(r.out, HasSubstr("completed 2 levels"));
    EXPECT_THAT(r.err, HasSubstr("cannot be written"));
    EXPECT_THAT(r.err, HasSubstr("progress was NOT saved: could not save " + (folder / "store.dat").string()));
    // The old save must be intact, not emptied or half replaced by the failed attempt.
    EXPECT_EQ(storedInt(folder, game::keys::currentLevel, 0), level);
}

TEST(Launcher, ASecondCopyOnTheSameFolderSaysWhichAndExitsNonZero) {
    const auto folder = testsupport::freshFolder("locked");
    platform::FolderLock::Outcome outcome{};
    std::string why;
    // The test itself takes the lock, so the child meets a folder held by another process, just as
    // a second copy of the game would.
    auto held = platform::FolderLock::acquire(folder, outcome, why);
    ASSERT_TRUE(held) << why;
    const auto r = play({"--headless", "--frames", "5", "--data-dir", folder});
    EXPECT_EQ(r.exitCode, 1) << describe(r);
    EXPECT_THAT(r.err, HasSubstr(folder.string() + " is in use"));
    EXPECT_FALSE(std::filesystem::exists(folder / "store.dat")) << "the second copy touched the store";

    // Reading needs no lock.
    const auto read = play({"--print-store", "--data-dir", folder});
    EXPECT_EQ(read.exitCode, 0) << describe(read);

    // Releases the lock. The same command line then succeeds, which shows that the lock alone had
    // stopped it.
    held.reset();
    const auto free = play({"--headless", "--frames", "5", "--data-dir", folder});
    EXPECT_EQ(free.exitCode, 0) << describe(free);
    EXPECT_TRUE(std::filesystem::exists(folder / "store.dat"));
}

// The first two folders cannot hold a save, so the program must end with status 1 before any frame
// is played. The other two can be worked around: the program says so, plays and still saves.
TEST(Launcher, DataFoldersThatCannotServeStopBeforePlayOrSaySoAndWork) {
    struct Case {
        const char* name;
        // Each setUp builds its obstacle under the base folder and returns the path to pass on. An
        // empty path means that --data-dir is left out altogether.
        std::function<std::filesystem::path(const std::filesystem::path&)> setUp; // the --data-dir, or ""
        int exitCode;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a file",
         [](const std::filesystem::path& base) {
             storetest::writeFile(base / "file", "x");
             return base / "file";
         },
         1, "is not a folder"},
        {"under a file",
         [](const std::filesystem::path& base) {
             storetest::writeFile(base / "file", "x");
             return base / "file" / "save";
         },
         1, "cannot create the data folder"},
        {"a FIFO at store.dat",
         [](const std::filesystem::path& base) {
             // Opening a FIFO for reading normally waits until someone opens it for writing, so a
             // game that simply opened store.dat would hang here. It has to look at the kind of
             // file first.
             std::filesystem::create_directories(base / "save");
             ::mkfifo((base / "save" / "store.dat").c_str(), 0644);
             return base / "save";
         },
         0, "not a regular file"},
        {"no HOME and no XDG_DATA_HOME", [](const std::filesystem::path&) { return std::filesystem::path(); }, 0,
         "the save goes in the current folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto base = testsupport::freshFolder("folders");
        const std::filesystem::path dir = c.setUp(base);
        testsupport::ChildOptions o;
        // With no home to go to, the save lands in the current folder, so the child is started
        // inside the test's own folder.
        o.workingFolder = base;
        o.unsetEnv = {"HOME", "XDG_DATA_HOME"};
        o.timeoutSeconds = 60.0;
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        if (!dir.empty()) args.insert(args.end(), {"--data-dir", dir.string()});
        const auto r = play(args, o);
        EXPECT_EQ(r.exitCode, c.exitCode) << describe(r);
        EXPECT_THAT(r.err, HasSubstr(c.says));
        if (c.exitCode != 0) {
            EXPECT_THAT(r.out, Not(HasSubstr("headless frames"))) << "it played";
            // Counting line ends checks that the reason is given once, without further messages
            // piling up behind it.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
        } else {
            // Without --data-dir the save goes into a "wrinklefree" folder under the working
            // folder. In the FIFO case the count must read back as 1 although store.dat began as a
            // pipe.
            const auto used = dir.empty() ? base / "wrinklefree" : dir;
            EXPECT_EQ(storedInt(used, game::keys::timesPlayed, 0), 1) << "the run was saved in " << used;
        }
    }
}

TEST(Launcher, PrintStoreOnlyReadsAndReportsDamageWithANonZeroExit) {
    const auto folder = testsupport::freshFolder("print");
    ASSERT_EQ(play({"--headless", "--frames", "3", "--data-dir", folder}).exitCode, 0);
    // A second save, so store.bak holds the first launch and store.dat the second.
    ASSERT_EQ(play({"--headless", "--frames", "3", "--data-dir", folder}).exitCode, 0);
    // The store is printed as key=value lines. The checks include the line end after the number,
    // so an expected 2 does not also match 21.
    const std::string timesPlayed = std::string(game::keys::timesPlayed) + "=";

    const auto whole = play({"--print-store", "--data-dir", folder});
    EXPECT_EQ(whole.exitCode, 0) << describe(whole);
    EXPECT_THAT(whole.out, HasSubstr(timesPlayed + "2\n"));

    storetest::writeFile(folder / "store.dat", "damaged");
    // Taken after the damage is done, so any difference can come only from the print run.
    const auto before = snapshot(folder);
    const auto damaged = play({"--print-store", "--data-dir", folder});
    EXPECT_EQ(snapshot(folder), before) << "nothing renamed, removed or written";
    EXPECT_EQ(damaged.exitCode, 1) << describe(damaged);
    EXPECT_THAT(damaged.err, HasSubstr((folder / "store.dat").string() + " is damaged"));
    // The first launch wrote a count of 1 and the second moved that copy to store.bak. With
    // store.dat unreadable the printed value falls back from 2 to 1, while the exit status still
    // reports the damage.
    EXPECT_THAT(damaged.out, HasSubstr(timesPlayed + "1\n")) << "what a game would load: the last good copy";

    // Two levels that do not exist. Looking for the upper one afterwards catches a path that was
    // created only in part.
    const auto missing = folder / "never" / "made";
    const auto none = play({"--print-store", "--data-dir", missing});
    // A store that was never made is not damage: nothing is printed and the status is 0.
    EXPECT_EQ(none.exitCode, 0) << describe(none);
    EXPECT_EQ(none.out, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "never")) << "no folder is created";
}

} // namespace
