// The software rasteriser's workers spread one to a core on a small machine.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/RasteriserThreads.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
/// Threads named like the rasteriser's, each parked until the test is done with them.
struct NamedThreads {
    std::atomic<bool> done{false};
    std::atomic<int> ready{0};
    // Sized before any thread starts and never resized, so each thread can write its own slot
    // without a lock.
    std::vector<pid_t> tids;
    std::vector<std::thread> threads;

    // Returns only once every thread has its name and has stored its id; a search by name made
    // earlier could miss some of them.
    NamedThreads(const std::vector<std::string>& names) : tids(names.size()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            threads.emplace_back([this, i, name = names[i]] {
                // Linux allows 15 characters here and refuses a longer name, so the names in these
                // tests must stay short.
                pthread_setname_np(pthread_self(), name.c_str());
                tids[i] = gettid();
                // Must come last: it tells the constructor that the name and the id are in place.
                ++ready;
                while (!done) std::this_thread::yield();
            });
        while (ready < static_cast<int>(names.size())) std::this_thread::yield();
    }
    ~NamedThreads() {
        // Set before joining, or the threads would spin on and join would never return.
        done = true;
        for (auto& t : threads) t.join();
    }
    // The CPUs thread i may run on, in rising order. A failed query gives an empty list, which
    // matches none of the expected ones.
    std::vector<int> cpusOf(std::size_t i) const {
        cpu_set_t set;
        CPU_ZERO(&set);
        std::vector<int> out;
        if (sched_getaffinity(tids[i], sizeof set, &set) != 0) return out;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
        return out;
    }
};

// The calling thread's own CPUs, which may be fewer than the machine has and need not start at 0.
// New threads inherit this set, so an unpinned one reports the same list.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> out;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return out;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) out.push_back(cpu);
    return out;
}

TEST(RasteriserThreads, EachWorkerGetsACoreInTurnAndOtherThreadsKeepThemAll) {
    const std::vector<int> allowed = allowedCpus();
    ASSERT_FALSE(allowed.empty());
    const int count = static_cast<int>(allowed.size());
    // "wfraster-1" after "wfraster-0" and a third wrapping round on a two-core machine;
    // the others are not workers of the rasteriser.
    NamedThreads threads({"wfraster-0", "wfraster-1", "wfraster-2", "wfraster-x", "wfrasterish", "game"});
    // The limit equals the number of allowed CPUs, the largest machine that still gets pinning.
    const platform::SpreadThreads spread = platform::spreadThreads("wfraster-", count);
    EXPECT_EQ(spread.pinned, 3);
    EXPECT_EQ(spread.cpus, allowed);
    // With CPUs 2 and 5 allowed, the workers get 2, 5 and 2 again.
    for (std::size_t n = 0; n < 3; ++n)
        EXPECT_EQ(threads.cpusOf(n), std::vector<int>{allowed[n % allowed.size()]}) << "wfraster-" << n;
    for (std::size_t other = 3; other < 6; ++other) EXPECT_EQ(threads.cpusOf(other), allowed) << other;
}

TEST(RasteriserThreads, OnMoreCoresThanTheLimitNothingIsPinned) {
    const std::vector<int> allowed = allowedCpus();
    ASSERT_FALSE(allowed.empty());
    NamedThreads threads({"wfwide-0", "wfwide-1"});
    // One below the allowed count, so the machine is just over the limit; with a single CPU the
    // limit is 0.
    const platform::SpreadThreads spread = platform::spreadThreads("wfwide-", static_cast<int>(allowed.size()) - 1);
    EXPECT_EQ(spread.pinned, 0);
    EXPECT_TRUE(spread.cpus.empty());
    EXPECT_EQ(threads.cpusOf(0), allowed);
    EXPECT_EQ(threads.cpusOf(1), allowed);
}
#endif

} // namespace
