// Kills a saving process at random moments: every reload must see one whole saved state.

#include "platform/store/Store.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

using platform::Log;
using platform::LogLevel;
using platform::ScopedLogCapture;
using platform::Store;

namespace {

constexpr int keyCount = 8;
constexpr int killsWanted = 250;
constexpr int killsRequired = 200;
constexpr auto timeBudget = std::chrono::seconds(18);

std::string intKey(int i) { return "key_" + std::to_string(i); }
std::string floatKey(int i) { return "float_" + std::to_string(i); }
std::int32_t intFor(std::int32_t generation, int i) { return generation * 1000 + i; }
// Spreads over all bit patterns (NaNs included) so a torn float would show.
std::uint32_t floatBitsFor(std::int32_t generation, int i) {
    std::uint32_t x = static_cast<std::uint32_t>(generation) * 2654435761u + static_cast<std::uint32_t>(i) * 40503u;
    x ^= x >> 15;
    return x * 2246822519u;
}

// Runs in the forked child until killed: no gtest, no return, only _exit. After each save that
// reports success it writes the generation just saved to `saved`, so the parent knows what must
// survive the kill and can time its kill from real progress rather than from the wall clock of a
// busy machine.
[[noreturn]] void saveForever(const std::filesystem::path& folder, int saved) {
    Log log(false);
    Store store(folder, log);
    std::int32_t generation = store.getInt("generation", 0);
    for (;;) {
        ++generation;
        for (int i = 0; i < keyCount; ++i) {
            store.setInt(intKey(i), intFor(generation, i));
            store.setFloat(floatKey(i), std::bit_cast<float>(floatBitsFor(generation, i)));
        }
        // Keys that appear over time make the file grow, so kills land at ever new offsets.
        store.setInt("seen_" + std::to_string(generation % 64), generation);
        store.setInt("generation", generation);
        if (!store.save()) ::_exit(3);
        if (::write(saved, &generation, sizeof generation) != sizeof generation) ::_exit(4);
    }
}

// Reads generations from the child's pipe: blocks until `count` have come (0: none), then takes
// whatever else is already there; returns the last one read, or `last` if none.
std::int32_t readSaved(int pipe, int count, std::int32_t last) {
    std::int32_t generation = 0;
    for (int n = 0; n < count; ++n) {
        if (::read(pipe, &generation, sizeof generation) != sizeof generation) return last;
        last = generation;
    }
    ::fcntl(pipe, F_SETFL, ::fcntl(pipe, F_GETFL) | O_NONBLOCK);
    while (::read(pipe, &generation, sizeof generation) == sizeof generation) last = generation;
    return last;
}

// The generation `folder` holds, after checking every key belongs to it; -1 on a mix.
std::int32_t wholeGeneration(const std::filesystem::path& folder, Log& log, std::string& problem) {
    ScopedLogCapture capture(log);
    Store store(folder, log);
    for (const auto& line : capture.lines()) {
        if (line.level != LogLevel::Info) {
            problem = "unexpected log line: " + line.text;
            return -1;
        }
    }
    const std::int32_t generation = store.getInt("generation", 0);
    for (int i = 0; i < keyCount; ++i) {
        const std::int32_t expectedInt = generation == 0 ? -1 : intFor(generation, i);
        const std::uint32_t expectedBits = generation == 0 ? 0x12345u : floatBitsFor(generation, i);
        if (store.getInt(intKey(i), -1) != expectedInt ||
            std::bit_cast<std::uint32_t>(store.getFloat(floatKey(i), std::bit_cast<float>(0x12345u))) != expectedBits) {
            problem = "key " + std::to_string(i) + " is not from generation " + std::to_string(generation);
            return -1;
        }
    }
    return generation;
}

std::chrono::microseconds typicalSaveTime(const std::filesystem::path& folder, Log& log) {
    Store store(folder, log);
    constexpr int saves = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < saves; ++n) {
        store.setInt("generation", n + 1);
        store.save();
    }
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / saves;
}

TEST(StoreCrashTest, KilledWhileSavingLeavesOneWholeSavedState) {
    storetest::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "store";
    const std::filesystem::path backupCheck = temp.path() / "backup-check";
    std::filesystem::create_directories(folder);
    Log log(false);

    // A few ms between start and kill: long enough for some saves to finish, short enough to often
    // land inside one. A disk with slow fsync gets proportionally longer delays.
    const std::chrono::microseconds saveTime = typicalSaveTime(temp.path() / "calibration", log);
    const int longestDelay = static_cast<int>(std::max<std::int64_t>(6000, 4 * saveTime.count()));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", one save takes " + std::to_string(saveTime.count()) + " us");
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicroseconds(300, longestDelay);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);

    const auto deadline = std::chrono::steady_clock::now() + timeBudget;
    int kills = 0;
    std::int32_t lastGeneration = 0;
    while (kills < killsWanted && std::chrono::steady_clock::now() < deadline) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0) << "pipe failed";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(pipe[0]);
            saveForever(folder, pipe[1]);
        }
        ::close(pipe[1]);

        // Let the child finish 0 to 2 saves, then kill it a few ms later: often inside a save.
        const std::int32_t waited = readSaved(pipe[0], savesBeforeKill(rng), lastGeneration);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself (a failed save exits with 3), status "
                                         << status;
        const std::int32_t reportedSaved = readSaved(pipe[0], 0, waited);
        ::close(pipe[0]);
        ++kills;

        std::string problem;
        const std::int32_t generation = wholeGeneration(folder, log, problem);
        ASSERT_GE(generation, 0) << "after kill " << kills << ": " << problem;
        ASSERT_GE(generation, lastGeneration) << "after kill " << kills << ": a saved state was lost";
        ASSERT_GE(generation, reportedSaved) << "after kill " << kills << ": a save that reported success was lost";
        lastGeneration = generation;

        // The last good copy must be a whole, older state too.
        if (std::filesystem::exists(folder / "store.bak")) {
            std::filesystem::remove_all(backupCheck);
            std::filesystem::create_directories(backupCheck);
            std::filesystem::copy_file(folder / "store.bak", backupCheck / "store.dat");
            const std::int32_t backupGeneration = wholeGeneration(backupCheck, log, problem);
            ASSERT_GE(backupGeneration, 0) << "store.bak after kill " << kills << ": " << problem;
            ASSERT_LE(backupGeneration, generation) << "after kill " << kills;
        }
        ASSERT_TRUE(storetest::namesStartingWith(folder, "store.dat.damaged-").empty()) << "after kill " << kills;
    }
    EXPECT_GE(kills, killsRequired) << "ran out of time";
    // Without real progress the kills prove nothing.
    EXPECT_GT(lastGeneration, kills / 4) << "too few saves completed between kills";
}

} // namespace
