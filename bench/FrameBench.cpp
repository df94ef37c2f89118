// A frame of a busy scene: 2,000 objects, 200 components with update, 500 running tweens.
// Goal: one frame under 0.2 ms.
#include <benchmark/benchmark.h>

#include "BenchGoal.h"
#include "backends/headless/HeadlessRuntime.h"
#include "platform/tween/TweenManager.h"

using namespace platform;

namespace {

// The turn is scaled by deltaTime, so speed is an amount per second of scene time, whatever the
// frame length.
struct Spinner : Component {
    float speed = 30.f;
    void update() override { transform().rotate({0.f, speed * engine().time().deltaTime(), 0.f}); }
};

constexpr int kObjects = 2000;
constexpr int kUpdaters = 200;
constexpr int kTweens = 500;

void buildScene(Engine& engine) {
    Scene& scene = engine.scene();
    Scene::Build build(scene);
    // 200 roots with 9 children each: a hierarchy like a real level's, not a flat list.
    std::vector<SceneObject*> all;
    for (int r = 0; r < kObjects / 10; ++r) {
        SceneObject& root = scene.createObject("root" + std::to_string(r));
        root.transform().setPosition({static_cast<float>(r % 20), 0.f, static_cast<float>(r / 20)});
        all.push_back(&root);
        for (int c = 0; c < 9; ++c) {
            SceneObject& child = scene.createObject("child", &root.transform());
            child.transform().setLocalPosition({0.f, static_cast<float>(c) * 0.1f, 0.f});
            all.push_back(&child);
        }
    }
    // Each root is followed in the list by its nine children, so indices 0, 10, 20 up to 1990 are
    // the roots. Every spinner therefore turns a whole subtree of ten objects.
    for (int i = 0; i < kUpdaters; ++i) all[static_cast<std::size_t>(i * 10)]->addComponent<Spinner>();
    for (int i = 0; i < kTweens; ++i) {
        // The indices 1, 5, 9 up to 1997 are odd, so they never hit a root and no transform gets
        // two tweens.
        Transform& t = all[static_cast<std::size_t>(i * 4 + 1)]->transform();
        engine.tweens().moveLocal(t, t.localPosition() + Vec3(0.f, 1.f, 0.f), 2.f).setLoops(-1, LoopType::Yoyo);
    }
}

struct BusyScene {
    HeadlessRuntime rt;
    // The settings function is static because it runs while rt is still being built.
    BusyScene() : rt(settings()) {
        buildScene(rt.engine());
        // These two frames run before any timing, so first-frame work stays out of the figures.
        rt.step(2);
    }
    static EngineSettings settings() {
        EngineSettings s;
        s.echoLog = false;
        return s;
    }
};

void BM_BusyFrame(benchmark::State& state) {
    BusyScene scene;
    for (auto _ : state) scene.rt.step();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    BusyScene scene;
    // This is a second, fresh scene, timed apart from the benchmark above. The limit is in
    // nanoseconds: a median of 150,000 prints as 150.0 us and passes.
    const double ns = benchgoal::medianNanos([&] { scene.rt.step(); }, 200);
    char measured[64];
    std::snprintf(measured, sizeof measured, "%.1f us per frame", ns / 1e3);
    benchgoal::report("busy-frame", measured, "under 200 us", ns < 200e3);
    return 0;
}
