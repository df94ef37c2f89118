// The full game, headless: a frame while ironing a three-garment level (level 4, its obstacle
// moving) with gems spinning; a load of the scene "main" once the assets are built; and how
// much faster than real time the autoplay plays.
// Goals: a frame under 0.3 ms median; a load under 10 ms; the autoplay at least 1,000x real time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AutoplayDriver.h"
#include "BenchGoal.h"
#include "backends/headless/HeadlessRuntime.h"
#include "board/GemSpawnerContainer.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "boot/StoredKeys.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/core/SceneObject.h"
#include "play/GameManager.h"

namespace {

std::shared_ptr<const content::AssetLibrary> assets() {
    static const std::shared_ptr<const content::AssetLibrary> library = content::buildAssetLibrary();
    return library;
}

std::filesystem::path scratchFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("wf-bench-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

platform::EngineSettings quiet(const std::string& name) {
    platform::EngineSettings s;
    s.seed = 3;
    s.echoLog = false;
    s.dataFolder = scratchFolder(name);
    return s;
}

/// Level 4 being ironed by the autoplay, its level-based obstacle moving, nine gems showing.
struct IroningGame {
    platform::HeadlessRuntime rt;
    launcher::AutoplayDriver driver;

    IroningGame() : rt(quiet("ironing")), driver(rt.engine(), launcher::AutoplayPointer::headless(rt), 1000) {
        rt.engine().store().setInt(game::keys::currentLevel, 4);
        content::registerGameScenes(rt.engine(), assets());
        // Into play: the first touch, the first garment scaled in, the strokes begun.
        for (int i = 0; i < 240; ++i) frame();
        if (game::GameManager* gm = driver.gameManager()) gm->mySpawnerContainer->revealRandomGemObject(9);
        for (int i = 0; i < 30; ++i) frame();
    }
    void frame() {
        driver.beforeFrame();
        rt.step();
    }
    /// The scene is what the goal says: level 4 in play with three garments, a moving
    /// obstacle and gems showing.
    bool asIntended() {
        game::GameManager* gm = driver.gameManager();
        if (!gm || gm->CurrentLevel != 4 || gm->isOneShirtMode || !gm->isGameStarted || gm->levelIsComplete)
            return false;
        int gems = 0;
        for (platform::SceneObject* gem : gm->mySpawnerContainer->gemObjects) gems += gem->activeInHierarchy() ? 1 : 0;
        bool obstacle = false;
        for (game::ObstacleObject* o : gm->myObstacleManager->myLevelBasedObstacles)
            obstacle =
                obstacle || (o->object().activeInHierarchy() && rt.engine().tweens().isTweening(o->targetToMove));
        return gems >= 5 && obstacle;
    }
};

void BM_IroningFrame(benchmark::State& state) {
    IroningGame game;
    for (auto _ : state) game.frame();
}
BENCHMARK(BM_IroningFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

struct LoadedGame {
    platform::HeadlessRuntime rt;
    LoadedGame() : rt(quiet("load")) {
        content::registerGameScenes(rt.engine(), assets());
        rt.runFor(0.5f);
    }
    /// One load of "main": it is carried out at the end of the frame that follows.
    void reload() {
        rt.engine().scenes().load(content::mainSceneName);
        rt.step();
    }
};

void BM_LoadMain(benchmark::State& state) {
    LoadedGame game;
    for (auto _ : state) game.reload();
}
BENCHMARK(BM_LoadMain)->Unit(benchmark::kMillisecond);

std::string ratioText(double measured, double goal) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2fx the goal", measured / goal);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    assets(); // built once, before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    {
        IroningGame game;
        const bool intended = game.asIntended();
        const double ns = benchgoal::medianNanos([&] { game.frame(); }, 100);
        const double ms = ns / 1e6;
        char measured[96];
        std::snprintf(measured, sizeof measured, "%.3f ms median per frame, %s", ms, ratioText(ms, 0.3).c_str());
        if (!intended) std::printf("the ironing scene is not level 4 in play with its obstacle and gems\n");
        benchgoal::report("game-frame-ironing", measured, "under 0.3 ms", intended && ms < 0.3);
    }
    {
        LoadedGame game;
        const double ns = benchgoal::medianNanos([&] { game.reload(); }, 3);
        const double ms = ns / 1e6;
        char measured[96];
        std::snprintf(measured, sizeof measured, "%.2f ms median per load, %s", ms, ratioText(ms, 10.0).c_str());
        benchgoal::report("load-main", measured, "under 10 ms", ms < 10.0);
    }
    {
        platform::HeadlessRuntime rt(quiet("autoplay"));
        content::registerGameScenes(rt.engine(), assets());
        launcher::AutoplayDriver driver(rt.engine(), launcher::AutoplayPointer::headless(rt), 4);
        const auto t0 = std::chrono::steady_clock::now();
        while (!driver.finished()) {
            driver.beforeFrame();
            rt.step();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double speed = rt.simulatedSeconds() / wall;
        char measured[128];
        std::snprintf(measured, sizeof measured, "%.0fx real time (%.1f s simulated in %.3f s, %s), %s", speed,
                      rt.simulatedSeconds(), wall, driver.succeeded() ? "4 levels" : driver.failure().c_str(),
                      ratioText(speed, 1000.0).c_str());
        benchgoal::report("autoplay-speed", measured, "at least 1000x real time",
                          driver.succeeded() && speed >= 1000.0);
    }
    return 0;
}
