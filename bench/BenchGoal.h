#pragma once
// Shared by the benchmark programs: time a piece of work in this run and print goal lines
// of the form "goal NAME: MEASURED (goal TARGET) met|missed".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace benchgoal {

/// Median wall time of one call of `work`, in nanoseconds, over `rounds` rounds of `reps` calls.
template <class F>
double medianNanos(F&& work, int reps, int rounds = 9) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < reps; ++i) work();
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / reps);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

/// Prints one goal line and returns whether it was met.
inline bool report(const std::string& name, const std::string& measured, const std::string& target, bool met) {
    std::printf("goal %s: %s (goal %s) %s\n", name.c_str(), measured.c_str(), target.c_str(), met ? "met" : "missed");
    std::fflush(stdout);
    return met;
}

/// Whether a benchmark program given parts to run on its command line runs `part` (every part
/// without arguments).
inline bool partWanted(int argc, char** argv, const char* part) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == part) return true;
    return false;
}

} // namespace benchgoal
