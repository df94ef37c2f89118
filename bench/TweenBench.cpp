// TweenBench: what one frame's update costs per active float tween, for the engine's
// TweenManager and for Debian's tweeny on the same work (N floats, OutQuad, every tween
// stepped by the same frame time and written to its own float). Ends with one line per goal.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bench/bench_tween
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchGoal.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenManager.h"

namespace {

using namespace platform;

constexpr float frameSeconds = 1.f / 60.f;
constexpr int frameMilliseconds = 16;

// Durations spread over 1..1.6 s so the tweens do not all run in step.
float durationOf(int i) { return 1.f + 0.1f * static_cast<float>(i % 7); }

void managerFloats(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    EngineSettings settings;
    settings.echoLog = false;
    Engine engine(settings);
    std::vector<float> values(static_cast<std::size_t>(count), 0.f);
    const TweenProperty<float> property{[](const void* t) { return *static_cast<const float*>(t); },
                                        [](void* t, float v) { *static_cast<float*>(t) = v; }};
    for (int i = 0; i < count; ++i)
        engine.tweens()
            .to(&values[static_cast<std::size_t>(i)], nullptr, property, 1.f, durationOf(i))
            .setEase(Ease::OutQuad)
            .setLoops(-1); // keeps every tween active however long the benchmark runs
    for (auto _ : state) {
        engine.tweens().update(frameSeconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["tweens"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}

void tweenyFloats(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        tweens.push_back(tweeny::from(0.f)
                             .to(1.f)
                             .during(static_cast<int>(durationOf(i) * 1000.f))
                             .via(tweeny::easing::quadraticOut));
    std::vector<float> values(static_cast<std::size_t>(count), 0.f);
    for (auto _ : state) {
        for (std::size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(frameMilliseconds);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["tweens"] = count;
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(managerFloats)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(tweenyFloats)->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);

/// Prints as usual and keeps each benchmark's median CPU time per tween, in nanoseconds.
class PerTweenReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal: the output usually goes to a log.
    PerTweenReporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    std::map<std::string, double> nanoseconds; // "managerFloats/1000" -> ns per tween

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool wanted =
                run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : run.repetitions <= 1;
            const auto tweens = run.counters.find("tweens");
            if (!wanted || run.error_occurred || tweens == run.counters.end() || tweens->second.value <= 0) continue;
            const double perIteration =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            nanoseconds[run.run_name.function_name + "/" + run.run_name.args] = perIteration / tweens->second.value;
        }
    }
};

void reportGoal(const PerTweenReporter& reporter, const char* goal, const std::string& args) {
    const auto ours = reporter.nanoseconds.find("managerFloats/" + args);
    const auto theirs = reporter.nanoseconds.find("tweenyFloats/" + args);
    if (ours == reporter.nanoseconds.end() || theirs == reporter.nanoseconds.end()) {
        benchgoal::report(goal, "not measured", "at most 0.5", false);
        return;
    }
    const double ratio = ours->second / theirs->second;
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.3f of tweeny's cost", ratio);
    benchgoal::report(goal, measured, "at most 0.5", ratio <= 0.5);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PerTweenReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& [name, ns] : reporter.nanoseconds) std::printf("%s: %.2f ns per tween\n", name.c_str(), ns);
    reportGoal(reporter, "tween-vs-tweeny-1k", "1000");
    reportGoal(reporter, "tween-vs-tweeny-10k", "10000");
    return 0;
}
