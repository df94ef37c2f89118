// PaintBench: what one iron stamp plus a coverage read costs, against recounting the whole mask.
//
// The game reads coverage every frame while ironing; the running count exists so that read does
// not cost a full pass over the texture. The last line says whether a typical stamp + read is at
// least 100x cheaper than a rescan of a 1024x1024 mask, measured in this run.

#include "BenchGoal.h"
#include "platform/paint/PaintMask.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int maskSide = 1024;
constexpr float ironRadius = 20.0f; // texels: a typical iron on a 1024 garment texture
constexpr float ironStep = 10.0f;   // texels the iron moves per update
constexpr double goalRatio = 100.0;

// A garment-shaped cloth mask: an ellipse filling most of the texture, the rest transparent.
platform::PaintMask makeGarmentMask() {
    platform::PaintMask mask(maskSide, maskSide);
    std::vector<std::uint8_t> cloth(static_cast<std::size_t>(maskSide) * maskSide, 0);
    for (int y = 0; y < maskSide; ++y) {
        for (int x = 0; x < maskSide; ++x) {
            const double u = (x + 0.5 - 512.0) / 480.0;
            const double v = (y + 0.5 - 512.0) / 400.0;
            if (u * u + v * v <= 1.0) cloth[static_cast<std::size_t>(y) * maskSide + static_cast<std::size_t>(x)] = 1;
        }
    }
    mask.setClothMask(cloth);
    return mask;
}

// The iron sweeping the garment the way a player drags it: long strokes back and forth across
// the cloth, slowly drifting down and up again (no axis-aligned shortcut in the stamps).
class IronPath {
public:
    IronPath() {
        // Strokes of ironStep texels per update bouncing between the garment's sides, while
        // the stroke line drifts slowly down and up, so every segment is slightly slanted.
        // Worked out up front so the timed loop holds only the painting.
        constexpr double left = 52.0;
        constexpr double span = 920.0;
        points.reserve(stepsPerPass);
        for (std::size_t i = 0; i < stepsPerPass; ++i) {
            const double travelled = std::fmod(static_cast<double>(i) * ironStep, 2.0 * span);
            const double x = left + (travelled < span ? travelled : 2.0 * span - travelled);
            const double y = 512.0 + 380.0 * std::sin(static_cast<double>(i) * 0.0031 + 0.4);
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
    }

    glm::vec2 position() const { return points[step]; }

    /// Moves one update along; returns false when a whole pass is done and starts over.
    bool advance() {
        if (++step < points.size()) return true;
        step = 0;
        return false;
    }

private:
    static constexpr std::size_t stepsPerPass = 4000;
    std::vector<glm::vec2> points;
    std::size_t step = 0;
};

struct StampLoop {
    platform::PaintMask mask = makeGarmentMask();
    IronPath path;

    // One update of the iron: stamp from where it was to where it is, then read the progress.
    float step() {
        const glm::vec2 from = path.position();
        if (!path.advance()) {
            mask.clearPaint();
            return 0.0f;
        }
        mask.stampCapsule(from, path.position(), ironRadius);
        return mask.coverage();
    }
};

platform::PaintMask makeHalfIronedMask() {
    StampLoop loop;
    for (int i = 0; i < 1600; ++i) loop.step();
    return loop.mask;
}

void stampAndCoverage(benchmark::State& state) {
    StampLoop loop;
    for (auto _ : state) {
        const glm::vec2 from = loop.path.position();
        if (!loop.path.advance()) {
            state.PauseTiming();
            loop.mask.clearPaint();
            state.ResumeTiming();
            continue;
        }
        loop.mask.stampCapsule(from, loop.path.position(), ironRadius);
        benchmark::DoNotOptimize(loop.mask.coverage());
    }
}

void fullRescan(benchmark::State& state) {
    const platform::PaintMask mask = makeHalfIronedMask();
    for (auto _ : state) benchmark::DoNotOptimize(mask.countPaintedClothByRescan());
}

// Repeated, and judged by the medians: other work on the machine slows single runs by a lot.
BENCHMARK(stampAndCoverage)->Unit(benchmark::kNanosecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(fullRescan)->Unit(benchmark::kNanosecond)->Repetitions(5)->DisplayAggregatesOnly(true);

// Keeps each benchmark's time per iteration (ns): the median over repetitions where there is
// one, otherwise the mean of its runs.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a log or a pipe gets a clean goal line.
    GoalReporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            Sample& sample = samples[run.run_name.function_name];
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                sample.median = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Iteration) {
                sample.total += run.GetAdjustedRealTime();
                ++sample.count;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    /// Nanoseconds per iteration, or a negative value when the benchmark did not run.
    double nanoseconds(const std::string& name) const {
        const auto found = samples.find(name);
        if (found == samples.end()) return -1.0;
        if (found->second.median > 0.0) return found->second.median;
        return found->second.count > 0 ? found->second.total / found->second.count : -1.0;
    }

private:
    struct Sample {
        double median = -1.0;
        double total = 0.0;
        int count = 0;
    };
    std::map<std::string, Sample> samples;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double stampNs = reporter.nanoseconds("stampAndCoverage");
    double rescanNs = reporter.nanoseconds("fullRescan");
    // A filter may have left a benchmark out: time it here so the goal still comes from this run.
    if (stampNs <= 0.0) {
        StampLoop loop;
        float sink = 0.0f;
        stampNs = benchgoal::medianNanos([&] { sink += loop.step(); }, 2000);
        benchmark::DoNotOptimize(sink);
    }
    if (rescanNs <= 0.0) {
        const platform::PaintMask mask = makeHalfIronedMask();
        rescanNs = benchgoal::medianNanos([&] { benchmark::DoNotOptimize(mask.countPaintedClothByRescan()); }, 20);
    }

    const double ratio = rescanNs / std::max(stampNs, 1e-3);
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.1fx cheaper", ratio);
    benchgoal::report("stamp-vs-rescan", measured, "100x", ratio >= goalRatio);
    return 0;
}
