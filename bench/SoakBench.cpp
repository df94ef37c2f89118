// A long headless autoplay run, for memory that grows with the levels played: the resident set
// after the first 1,000 levels (the baseline) against the one after many more levels of the same
// run. Anything recorded per level and never let go shows up as the difference.
// Goal: the resident set at the end within 5 % of the one after 1,000 levels.
//
//   bench_soak                    1,000 then 20,000 levels (about 2.5 minutes in a release build)
//   bench_soak --levels N         1,000 then N levels
//   bench_soak --keep-all-sounds  the headless sound log unbounded, as it once was, to see what
//                                 the bound is worth
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "AutoplayDriver.h"
#include "BenchGoal.h"
#include "backends/headless/HeadlessRuntime.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"

namespace {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), or -1.
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    constexpr int baselineLevels = 1000;
    int levels = 20000;
    bool keepAllSounds = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-all-sounds") == 0)
            keepAllSounds = true;
        else if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc)
            levels = std::atoi(argv[++i]);
    }
    if (levels <= baselineLevels) {
        std::fprintf(stderr, "bench_soak: --levels must be more than %d\n", baselineLevels);
        return 2;
    }

    const auto folder = std::filesystem::temp_directory_path() / "wf-bench-soak";
    std::filesystem::remove_all(folder);
    platform::EngineSettings settings;
    settings.seed = 5;
    settings.echoLog = false;
    settings.dataFolder = folder;
    platform::HeadlessRuntime rt(settings);
    if (keepAllSounds) rt.audioLog().setCapacity(SIZE_MAX);
    content::registerGameScenes(rt.engine(), content::buildAssetLibrary());
    launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), levels);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long baselineKb = -1;
    double baselineSeconds = 0.0;
    int completed = 0;
    driver.onLevelCompleted = [&](const launcher::AutoplayLevel&) {
        if (++completed != baselineLevels) return;
        baselineKb = statusKb("VmRSS");
        baselineSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    };
    while (!driver.finished()) {
        driver.beforeFrame();
        rt.step();
    }
    const long endKb = statusKb("VmRSS");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove_all(folder);
    if (!driver.succeeded() || baselineKb <= 0 || endKb <= 0) {
        std::printf("bench_soak: the run did not get through (%s)\n", driver.failure().c_str());
        return 1;
    }

    std::printf("resident set after %d levels: %.1f MB (%.0f s); after %d levels: %.1f MB (%.0f s); peak %.1f MB\n",
                baselineLevels, static_cast<double>(baselineKb) / 1024.0, baselineSeconds, levels,
                static_cast<double>(endKb) / 1024.0, seconds, static_cast<double>(statusKb("VmHWM")) / 1024.0);
    const double growth = static_cast<double>(endKb - baselineKb) / static_cast<double>(baselineKb);
    char measured[64];
    std::snprintf(measured, sizeof measured, "%+.1f %%", growth * 100.0);
    const bool met = benchgoal::report("soak_rss_" + std::to_string(levels) + "_levels_vs_1000", measured, "within 5 %",
                                       growth <= 0.05 && growth >= -0.05);
    return met ? 0 : 1;
}
