// Kills a saving process at random moments: every reload must see one whole saved state.

#include "platform/store/Store.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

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

// Runs in the forked child until killed: no gtest, no return, only _exit.
[[noreturn]] void saveForever(const std::filesystem::path& folder) {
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
    }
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

    const auto deadline = std::chrono::steady_clock::now() + timeBudget;
    int kills = 0;
    std::int32_t lastGeneration = 0;
    while (kills < killsWanted && std::chrono::steady_clock::now() < deadline) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) saveForever(folder);

        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself (a failed save exits with 3), status "
                                         << status;
        ++kills;

        std::string problem;
        const std::int32_t generation = wholeGeneration(folder, log, problem);
        ASSERT_GE(generation, 0) << "after kill " << kills << ": " << problem;
        ASSERT_GE(generation, lastGeneration) << "after kill " << kills << ": a saved state was lost";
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
