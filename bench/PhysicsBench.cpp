// PhysicsBench: the engine's physics (scene objects, colliders, rigid bodies, contact
// delivery) against the same bodies and shapes in a bare Bullet world stepped the same way
// (BareBullet.h), in the same run.
//
//  (a) 500 fragments of a burst falling onto a floor and settling: 5 s of fixed steps.
//  (b) a board scene of about 30 bodies: a kinematic iron with triggers sweeping over gems,
//      four kinematic obstacles moved every step through a dozen dynamic parts, a static
//      board with rails: 6 s of fixed steps, per step.
// The engine side runs whole engine frames of one fixed step (0.02 s), so everything the game
// pays per step is counted. The two sides run by turns, each round timing one whole run of
// each, and the goals take the median of the rounds' ratios.
//
//   cmake --preset bench && cmake --build --preset bench -j4 && build/bench/bin/bench_physics
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BareBullet.h"
#include "BenchGoal.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace {

using namespace platform;

constexpr float fixedStep = 0.02f;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
// Quat takes w first, so the default is no rotation, while btQuaternion takes w last. Passing the
// parts by name keeps the two orders from being mixed up.
btTransform pose(const Vec3& p, const Quat& q = Quat(1, 0, 0, 0)) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p));
}

// Both sides of a comparison build their own engine from these settings. The fixed seed gives them
// the same start for random numbers, so neither gets a different burst to settle.
EngineSettings quiet() {
    EngineSettings s;
    s.echoLog = false;
    s.seed = 5;
    return s;
}

// --- (a) fragments -------------------------------------------------------------------------

constexpr int fragmentSteps = 250;

/// An engine with a floor and a plane of 1000 triangles burst into 500 fragments.
struct FragmentScene {
    Engine engine{quiet()};
    MeshExploder* burst = nullptr;

    FragmentScene() {
        Scene& scene = engine.scene();
        SceneObject& floor = scene.createObject("floor");
        // The floor is 1 unit thick and centred at -0.5, which puts its top at y = 0. The resting
        // checks after each run count on that height.
        floor.transform().setPosition({0.f, -0.5f, 0.f});
        floor.addComponent<BoxCollider>().size = {60.f, 1.f, 60.f};
        SceneObject& sheet = scene.createObject("sheet");
        sheet.transform().setPosition({0.f, 1.f, 0.f});
        // 25 by 20 cells of two triangles make 1000 triangles. At two triangles a fragment that is
        // exactly 500 pieces, the number the resting checks expect; change one of these and the
        // others must follow.
        sheet.addComponent<MeshRenderer>().setMesh(makePlane({6.f, 5.f}, 25, 20));
        burst = &sheet.addComponent<MeshExploder>();
        burst->settings().trianglesPerFragment = 2;
        burst->settings().maxFragments = 500;
        // Far longer than the 5 s simulated, so no fragment expires during the run and the load
        // stays at 500 to the end.
        burst->settings().lifetime = 1000.f;
        // The burst happens in the constructor, before any frame, so BareFragments can still read
        // the starting poses and velocities.
        burst->explode();
    }
};

/// The same fragments, read off the engine's scene before it steps, in a bare world.
struct BareFragments {
    barebullet::World world;

    // The source must not have been stepped yet, or the bare world would start from a later state
    // than the engine does.
    explicit BareFragments(const FragmentScene& source) {
        // Bullet's box takes half extents: the engine's floor of 60 x 1 x 60 becomes 30 x 0.5 x 30
        // here.
        world.addStatic(world.shape<btBoxShape>(btVector3(30.f, 0.5f, 30.f)), pose({0.f, -0.5f, 0.f}));
        const Transform& root = source.burst->fragmentRoot()->transform();
        const std::vector<MeshFragment>& pieces = source.burst->fragments();
        // Child i of the fragment root and entry i of fragments() are taken to be the same piece.
        // The pose and box come from the child, the velocities from the entry, so the two orders
        // must agree.
        for (int i = 0; i < root.childCount(); ++i) {
            const SceneObject& o = root.child(i)->object();
            const auto* box = o.getComponent<BoxCollider>();
            const MeshFragment& f = pieces[static_cast<std::size_t>(i)];
            // The mask names Static alone, so the pieces meet the floor but are not tested against
            // one another.
            btRigidBody* body = world.addBody(
                world.shape<btBoxShape>(bt(box->size * 0.5f)), pose(o.transform().position(), o.transform().rotation()),
                o.getComponent<RigidBody>()->mass, false, barebullet::Fragment, barebullet::Static);
            body->setLinearVelocity(bt(f.velocity));
            // The spin is held in degrees per second and Bullet wants radians per second.
            body->setAngularVelocity(bt(glm::radians(f.spin)));
        }
    }
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

/// One settle of the burst in the engine: seconds spent in the frames.
double engineFragmentsOnce() {
    // Building the scene and bursting the mesh happen before the clock starts, so the result holds
    // the frames alone.
    FragmentScene scene;
    const auto t0 = Clock::now();
    for (int i = 0; i < fragmentSteps; ++i) scene.engine.frame(fixedStep);
    const double seconds = secondsSince(t0);
    int resting = 0;
    // Each comparison adds 0 or 1. The window lies around the floor's top at y = 0, so a piece
    // that fell through or is still in the air is left out. A wrong count prints a warning but the
    // time is still returned, so read the output before believing a ratio.
    for (const MeshFragment& f : scene.burst->fragments()) resting += f.position.y > -0.05f && f.position.y < 0.2f;
    if (resting != 500) std::printf("engine: only %d of 500 fragments resting on the floor\n", resting);
    return seconds;
}

/// The same settle in the bare world.
double bareFragmentsOnce() {
    // This engine scene is never stepped: it serves as the source of the starting state, and its
    // cost falls outside the timing.
    FragmentScene source;
    BareFragments bare(source);
    const auto t0 = Clock::now();
    for (int i = 0; i < fragmentSteps; ++i) bare.world.step(fixedStep);
    const double seconds = secondsSince(t0);
    int resting = 0;
    // The floor's own centre at y = -0.5 is outside the window, so it could not be mistaken for a
    // resting fragment.
    for (const barebullet::Pose& p : bare.world.bodyPoses())
        resting += p.position.y() > -0.05f && p.position.y() < 0.2f;
    if (resting != 500) std::printf("bare: only %d of 500 fragments resting on the floor\n", resting);
    return seconds;
}

// --- (b) the board -------------------------------------------------------------------------

constexpr int boardSteps = 300;
// With these counts the scene has one board, four rails, the iron, its two triggers, four
// obstacles, twelve parts and six gems: 30 in all.
constexpr int obstacleCount = 4;
constexpr int partCount = 12;
constexpr int gemCount = 6;

// The position depends on the step number alone, so both worlds follow the same path. At step 50,
// t is 1 s and the iron is near x = 2.89, z = 1.29. It stays within 3 units in x and 2 in z, well
// inside the rails.
Vec3 ironAt(int step) {
    const float t = static_cast<float>(step) * fixedStep;
    return {3.f * std::sin(t * 1.3f), 0.35f, 2.f * std::sin(t * 0.7f)};
}
// The lanes are x = -3, -1, 1 and 3, and each obstacle swings faster than the one before. At the
// far end of a swing the capsule reaches z = 3.5 + 0.3 = 3.8, just short of the rail's inner face
// at 3.9.
Vec3 obstacleAt(int index, int step) {
    const float t = static_cast<float>(step) * fixedStep;
    const float lane = -3.f + 2.f * static_cast<float>(index);
    return {lane, 0.4f, 3.5f * std::sin(t * (1.f + 0.3f * static_cast<float>(index)))};
}
// The remainders spread the parts over three heights and five depths so they don't start in one
// row. Part 7 starts at x = 0.7, y = 0.55, z = 0.
Vec3 partAt(int i) {
    return {-3.5f + 0.6f * static_cast<float>(i), 0.3f + 0.25f * static_cast<float>(i % 3),
            -1.f + 0.5f * static_cast<float>(i % 5)};
}
// The gems lie at z = 1.5, 0.9 and 0.3, within the iron's sweep, so its triggers have something to
// meet.
Vec3 gemAt(int i) { return {-2.5f + static_cast<float>(i), 0.4f, 1.5f - 0.6f * static_cast<float>(i % 3)}; }

// Triggers and collisions go into one count, which serves to show that contacts reached the iron
// at all.
struct BoardCounter : Component {
    int entries = 0;
    void onTriggerEnter(Collider&) override { ++entries; }
    void onCollisionEnter(const Collision&) override { ++entries; }
};

struct BoardScene {
    Engine engine{quiet()};
    SceneObject* iron = nullptr;
    std::vector<SceneObject*> obstacles;
    BoardCounter* counter = nullptr;

    BoardScene() {
        Scene& scene = engine.scene();
        Scene::Build build(scene);
        SceneObject& board = scene.createObject("board");
        board.transform().setPosition({0.f, -0.25f, 0.f});
        board.addComponent<BoxCollider>().size = {10.f, 0.5f, 8.f};
        for (int side = 0; side < 4; ++side) {
            SceneObject& rail = scene.createObject("rail");
            // Sides 0 and 1 are the long rails at z = -4 and 4; sides 2 and 3 close the ends at x
            // = -5 and 5.
            const bool alongX = side < 2;
            rail.transform().setPosition(alongX ? Vec3(0.f, 0.25f, side == 0 ? -4.f : 4.f)
                                                : Vec3(side == 2 ? -5.f : 5.f, 0.25f, 0.f));
            rail.addComponent<BoxCollider>().size = alongX ? Vec3(10.f, 0.5f, 0.2f) : Vec3(0.2f, 0.5f, 8.f);
        }
        iron = &scene.createObject("iron");
        iron->transform().setPosition(ironAt(0));
        // The iron has a body but no collider of its own. The shapes sit on its two children,
        // which follow when the iron's transform is set, and the counter on the iron is where
        // their contacts are looked for.
        iron->addComponent<RigidBody>().isKinematic = true;
        counter = &iron->addComponent<BoardCounter>();
        for (int k = 0; k < 2; ++k) {
            SceneObject& c = scene.createObject("iron trigger", &iron->transform());
            // Two boxes 0.6 wide, offset by 0.3 either way, meet at the iron's centre and together
            // cover x from -0.6 to 0.6.
            c.transform().setLocalPosition({k == 0 ? -0.3f : 0.3f, 0.f, 0.f});
            auto& box = c.addComponent<BoxCollider>();
            box.size = {0.6f, 0.4f, 1.f};
            box.isTrigger = true;
        }
        for (int i = 0; i < gemCount; ++i) {
            SceneObject& gem = scene.createObject("gem");
            gem.transform().setPosition(gemAt(i));
            auto& s = gem.addComponent<SphereCollider>();
            s.radius = 0.25f;
            s.isTrigger = true;
        }
        for (int i = 0; i < obstacleCount; ++i) {
            SceneObject& o = scene.createObject("obstacle");
            o.transform().setPosition(obstacleAt(i, 0));
            o.addComponent<RigidBody>().isKinematic = true;
            auto& c = o.addComponent<CapsuleCollider>();
            c.radius = 0.3f;
            c.height = 1.6f;
            c.direction = CapsuleCollider::Axis::X;
            obstacles.push_back(&o);
        }
        for (int i = 0; i < partCount; ++i) {
            SceneObject& p = scene.createObject("part");
            p.transform().setPosition(partAt(i));
            if (i % 2)
                p.addComponent<BoxCollider>().size = Vec3(0.3f);
            else
                p.addComponent<SphereCollider>().radius = 0.18f;
            p.addComponent<RigidBody>().mass = 0.5f;
        }
    }

    // The poses are set before the frame, so the physics step inside it works with this step's
    // positions. BareBoard keeps the same order.
    void step(int i) {
        iron->transform().setPosition(ironAt(i));
        for (int k = 0; k < obstacleCount; ++k)
            obstacles[static_cast<std::size_t>(k)]->transform().setPosition(obstacleAt(k, i));
        engine.frame(fixedStep);
    }
};

// Repeats BoardScene shape by shape, with half extents in place of sizes. A size, mass or position
// changed on one side must be changed on the other, or the ratio no longer compares like with
// like.
struct BareBoard {
    barebullet::World world;
    btRigidBody* iron = nullptr;
    std::vector<btCollisionObject*> ironTriggers;
    std::vector<btRigidBody*> obstacles;

    BareBoard() {
        using namespace barebullet;
        world.addStatic(world.shape<btBoxShape>(btVector3(5.f, 0.25f, 4.f)), pose({0.f, -0.25f, 0.f}));
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side < 2;
            const Vec3 at =
                alongX ? Vec3(0.f, 0.25f, side == 0 ? -4.f : 4.f) : Vec3(side == 2 ? -5.f : 5.f, 0.25f, 0.f);
            const btVector3 half = alongX ? btVector3(5.f, 0.25f, 0.1f) : btVector3(0.1f, 0.25f, 4.f);
            world.addStatic(world.shape<btBoxShape>(half), pose(at));
        }
        // The iron's body carries nothing solid; its triggers are kinematic objects moved with it.
        iron = world.addBody(world.shape<btCompoundShape>(), pose(ironAt(0)), 0.f, true, Kinematic, 0);
        for (int k = 0; k < 2; ++k) {
            const Vec3 at = ironAt(0) + Vec3(k == 0 ? -0.3f : 0.3f, 0.f, 0.f);
            ironTriggers.push_back(world.addStatic(world.shape<btBoxShape>(btVector3(0.3f, 0.2f, 0.5f)), pose(at), true,
                                                   true, Trigger, Static | Dynamic | Trigger | Kinematic));
        }
        // The gems carry Trigger and Static, and their mask includes Trigger. The iron's triggers
        // accept both groups, so the two sides agree and Bullet makes the pair.
        for (int i = 0; i < gemCount; ++i)
            world.addStatic(world.shape<btSphereShape>(0.25f), pose(gemAt(i)), true, false, Trigger | Static,
                            Trigger | Dynamic | Kinematic);
        // Bullet's capsule height leaves out the round ends: 1.0 plus twice the radius of 0.3 is
        // the engine's 1.6. The mask leaves out Static and Kinematic, so obstacles are not tested
        // against the board, the rails or one another.
        for (int i = 0; i < obstacleCount; ++i)
            obstacles.push_back(world.addBody(world.shape<btCapsuleShapeX>(0.3f, 1.f), pose(obstacleAt(i, 0)), 0.f,
                                              true, Kinematic, Dynamic | Trigger));
        for (int i = 0; i < partCount; ++i) {
            btCollisionShape* s =
                i % 2 ? static_cast<btCollisionShape*>(world.shape<btBoxShape>(btVector3(0.15f, 0.15f, 0.15f)))
                      : world.shape<btSphereShape>(0.18f);
            world.addBody(s, pose(partAt(i)), 0.5f);
        }
    }

    void step(int i) {
        iron->setWorldTransform(pose(ironAt(i)));
        // There is no hierarchy here, so the offsets that the engine's child transforms hold are
        // added again by hand at every step.
        for (int k = 0; k < 2; ++k) {
            ironTriggers[static_cast<std::size_t>(k)]->setWorldTransform(
                pose(ironAt(i) + Vec3(k == 0 ? -0.3f : 0.3f, 0.f, 0.f)));
        }
        for (int k = 0; k < obstacleCount; ++k)
            obstacles[static_cast<std::size_t>(k)]->setWorldTransform(pose(obstacleAt(k, i)));
        world.step(fixedStep);
    }
};

double engineBoardOnce() {
    BoardScene scene;
    scene.engine.frame(0.f); // starts, outside the timing
    const auto t0 = Clock::now();
    // Counting starts at 1 because the scene was built in the pose of step 0.
    for (int i = 1; i <= boardSteps; ++i) scene.step(i);
    const double seconds = secondsSince(t0);
    if (scene.counter->entries == 0) std::printf("engine: the iron met nothing\n");
    return seconds;
}

double bareBoardOnce() {
    BareBoard bare;
    const auto t0 = Clock::now();
    for (int i = 1; i <= boardSteps; ++i) bare.step(i);
    return secondsSince(t0);
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper of
// the two middle values: of 12 it picks the seventh. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// Runs the engine and the bare world by turns (the order swapping each round), so that the
/// load of a shared machine weighs on both alike. Reports the engine's time; the counters
/// carry both per step and the median of the rounds' ratios.
template <class Ours, class Bare>
void paired(benchmark::State& state, Ours ours, Bare bare, int steps) {
    std::vector<double> oursSeconds, bareSeconds, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0.0, b = 0.0;
        if (oursFirst) {
            a = ours();
            b = bare();
        } else {
            b = bare();
            a = ours();
        }
        oursFirst = !oursFirst;
        oursSeconds.push_back(a);
        bareSeconds.push_back(b);
        // Each ratio pairs two runs made back to back, so a slow spell of the machine tends to
        // affect both halves.
        ratios.push_back(a / b);
        // Only the engine's share is handed over as the iteration's time, which is why the
        // benchmarks are registered with UseManualTime.
        state.SetIterationTime(a);
    }
    // Whole-run seconds become microseconds per step: 0.015 s over 300 steps gives 50.
    state.counters["engine_us_step"] = median(oursSeconds) / steps * 1e6;
    state.counters["bare_us_step"] = median(bareSeconds) / steps * 1e6;
    // This is the median of the ratios, not the ratio of the medians, so it can differ slightly
    // from dividing the two counters above.
    state.counters["ratio"] = median(ratios);
}

void fragments(benchmark::State& state) { paired(state, engineFragmentsOnce, bareFragmentsOnce, fragmentSteps); }
void board(benchmark::State& state) { paired(state, engineBoardOnce, bareBoardOnce, boardSteps); }

// One iteration is a full run of both sides, so the number is fixed by hand. Being even, it lets
// each side go first equally often.
BENCHMARK(fragments)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);
BENCHMARK(board)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

/// Prints as usual and keeps each benchmark's counters.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    // Colour codes are left out when the output goes to a file or a pipe.
    CounterReporter() : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // Keyed by the bare function name, without the suffixes the library adds for
            // iterations and manual time, so main can look up "board" directly. A repeated run
            // would replace the earlier values.
            for (const auto& [name, counter] : run.counters) counters[run.run_name.function_name][name] = counter.value;
        }
    }

    // Returns -1 when the benchmark or the counter is absent, for instance when a filter skipped
    // it. Real values here are positive, so callers test for zero or less.
    double get(const std::string& benchmark, const std::string& counter) const {
        const auto b = counters.find(benchmark);
        if (b == counters.end()) return -1.0;
        const auto c = b->second.find(counter);
        return c == b->second.end() ? -1.0 : c->second;
    }
};

void ratioGoal(const CounterReporter& r, const char* goal, const char* benchmark, double most) {
    const double ratio = r.get(benchmark, "ratio");
    char target[32];
    std::snprintf(target, sizeof target, "at most %.1fx bare Bullet", most);
    // A benchmark that did not run counts as a missed goal, never as a pass.
    if (ratio <= 0.0) {
        benchgoal::report(goal, "not measured", target, false);
        return;
    }
    char measured[96];
    std::snprintf(measured, sizeof measured, "%.3fx bare Bullet (%.1f us vs %.1f us a step)", ratio,
                  r.get(benchmark, "engine_us_step"), r.get(benchmark, "bare_us_step"));
    benchgoal::report(goal, measured, target, ratio <= most);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ratioGoal(reporter, "fragments-500-vs-bullet", "fragments", 1.2);
    ratioGoal(reporter, "board-30-vs-bullet", "board", 1.3);
    const double step = reporter.get("board", "engine_us_step");
    if (step <= 0.0) {
        benchgoal::report("board-30-step", "not measured", "under 0.167 ms", false);
    } else {
        char measured[48];
        std::snprintf(measured, sizeof measured, "%.4f ms a fixed step", step / 1e3);
        // The counter is in microseconds, so 167.0 is the 0.167 ms of the goal, while the printed
        // figure is divided down to milliseconds.
        benchgoal::report("board-30-step", measured, "under 0.167 ms", step < 167.0);
    }
    return 0;
}
