// DeformDemoBench: what the deformer's demo costs, each against its baseline in this run.
//
// - Physics: the demo room with 30 projectiles in flight at its 4 deformable meshes (static
//   triangle colliders), whole engine frames of one fixed step (1/240 s, as the demo runs),
//   against the same bodies and shapes in a bare Bullet world stepped the same way.
// - Keeping a dented mesh's collider in step (its triangle shape refitted in place where the
//   vertices moved; the whole rebuild it replaced is shown beside it) against the dent itself
//   (one shot's request and its upload).
// - A drawn frame of the demo offscreen (Mesa's llvmpipe) with 30 projectiles in flight and
//   the meshes denting, against a 60 fps frame; run it under `taskset -c 0,1` for 2 cores.
// The last lines are the goals, each "goal NAME: MEASURED (goal TARGET) met|missed".
//
//   cmake --preset bench && cmake --build --preset bench -j4 --target bench_deformdemo
//   taskset -c 0,1 build/bench/bin/bench_deformdemo

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>

#include "BareBullet.h"
#include "BenchGoal.h"
#include "DemoContacts.h"
#include "DemoRun.h"
#include "DemoScene.h"
#include "backends/desktop/DesktopRuntime.h"
#include "backends/headless/HeadlessRuntime.h"
#include "deform/MeshDeformer.h"
#include "deform/Playershoot.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Vec3;
using namespace deformdemo;

constexpr float step = 1.f / 240.f;
constexpr int shots = 30;
constexpr int volleySteps = 144; // 0.6 s: every shot reaches a mesh

struct Goal {
    std::string name, measured, target;
    bool met;
};
std::vector<Goal> goals;

std::string fmt(const char* pattern, double a, double b = 0.0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

platform::EngineSettings quiet() {
    platform::EngineSettings s;
    s.echoLog = false;
    s.seed = 7;
    return s;
}

// Where each of the 30 shots starts and how fast it goes: from the shooter's eye towards
// points spread over the four meshes, at the speed of a power-2 shot.
struct Shot {
    Vec3 from, velocity;
};
std::vector<Shot> volley(const DemoScene& scene) {
    std::vector<Shot> out;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-0.35f, 0.35f);
    const Vec3 eye = scene.camera->transform().position();
    for (int i = 0; i < shots; ++i) {
        const DemoTarget& t = scene.targets[static_cast<std::size_t>(i) % scene.targets.size()];
        const Vec3 aim = t.object->transform().position() + Vec3(spread(rng), spread(rng), 0.f);
        const Vec3 from = eye + Vec3(spread(rng), spread(rng), 0.f) * 0.5f;
        out.push_back({from, glm::normalize(aim - from) * 20.f});
    }
    return out;
}

struct EngineRoom {
    platform::HeadlessRuntime rt{quiet(), step};
    std::ostringstream errors;
    DemoScene scene = buildDemoScene(rt.engine(), DemoOptions{}, errors);
    EngineRoom() {
        rt.step();
        for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
        rt.step(30); // past the settling time
    }
    void launch(const std::vector<Shot>& shots) {
        platform::Scene& s = rt.engine().scene();
        platform::Scene::Build build(s);
        for (const Shot& shot : shots) {
            platform::SceneObject& o = s.createObject("Shot");
            o.transform().setPosition(shot.from);
            o.addComponent<platform::SphereCollider>().radius = 0.07f;
            auto& body = o.addComponent<platform::RigidBody>();
            body.mass = 0.05f;
            body.addForce(shot.velocity, platform::ForceMode::VelocityChange);
        }
    }
};

// The same room in a bare Bullet world: the boxes of the floor, walls and stands, the four
// meshes' triangles, and the 30 balls.
struct BareRoom {
    barebullet::World world;
    std::vector<std::vector<float>> vertexData;
    std::vector<std::vector<int>> indexData;
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;

    explicit BareRoom(EngineRoom& room) {
        world.bullet().setGravity(btVector3(0, -9.81f, 0));
        for (platform::BoxCollider* box : room.rt.engine().scene().findComponents<platform::BoxCollider>()) {
            const Vec3 half = box->size * 0.5f;
            const Vec3 at = box->transform().position();
            world.addStatic(world.shape<btBoxShape>(btVector3(half.x, half.y, half.z)),
                            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        }
        for (const DemoTarget& t : room.scene.targets) {
            const platform::Mesh& mesh = *t.renderer->mesh();
            std::vector<float> v;
            for (const Vec3& p : mesh.positions()) v.insert(v.end(), {p.x, p.y, p.z});
            std::vector<int> idx(mesh.triangles(0).begin(), mesh.triangles(0).end());
            vertexData.push_back(std::move(v));
            indexData.push_back(std::move(idx));
            arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indexData.back().size() / 3), indexData.back().data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(mesh.vertexCount()), vertexData.back().data(),
                3 * static_cast<int>(sizeof(float))));
            const Vec3 at = t.object->transform().position();
            world.addStatic(world.shape<btBvhTriangleMeshShape>(arrays.back().get(), true),
                            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        }
    }
    void launch(const std::vector<Shot>& shots) {
        for (const Shot& shot : shots) {
            btRigidBody* body = world.addBody(
                world.shape<btSphereShape>(0.07f),
                btTransform(btQuaternion::getIdentity(), btVector3(shot.from.x, shot.from.y, shot.from.z)), 0.05f);
            body->setLinearVelocity(btVector3(shot.velocity.x, shot.velocity.y, shot.velocity.z));
        }
    }
};

void physics() {
    std::printf("== physics: 30 projectiles at 4 deformable meshes, %d steps of 1/240 s (median of 5 rounds)\n",
                volleySteps);
    std::vector<double> engineTimes, bareTimes;
    for (int round = 0; round < 5; ++round) {
        EngineRoom room;
        const std::vector<Shot> shots = volley(room.scene);
        BareRoom bare(room);
        room.launch(shots);
        bare.launch(shots);
        const auto t0 = Clock::now();
        for (int i = 0; i < volleySteps; ++i) room.rt.step();
        const auto t1 = Clock::now();
        for (int i = 0; i < volleySteps; ++i) bare.world.step(step);
        const auto t2 = Clock::now();
        engineTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / volleySteps);
        bareTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / volleySteps);
        if (round == 0) {
            std::size_t struck = room.scene.strikes->total();
            std::printf("   %zu strikes on the meshes in the first round\n", struck);
        }
    }
    const double e = median(engineTimes), b = median(bareTimes);
    std::printf("engine frame of one step %8.1f us | bare Bullet step %8.1f us | %.2fx\n", e, b, e / b);
    goals.push_back({"physics step, 30 shots and 4 deformable colliders vs bare Bullet", fmt("%.2fx", e / b), "<= 1.3x",
                     e / b <= 1.3});
}

void colliderInStep() {
    std::printf("== keeping a dented mesh's collider in step vs the dent (the scanned model, median of 9)\n");
    EngineRoom room;
    const DemoTarget* model = nullptr;
    for (const DemoTarget& t : room.scene.targets)
        if (t.name == "model" || (!model && t.name == "sphere")) model = &t;
    auto& collider = *model->object->getComponent<platform::MeshCollider>();
    model->object->getComponent<ColliderInStep>()->setEnabled(false); // done by hand below
    game::MeshDeformer& deformer = *model->deformer;
    deformer.UseRuntimeThreading = false; // the dent measured on this thread
    const Vec3 centre = model->object->transform().position();
    std::vector<double> dents, refits, rebuilds, plain;
    for (int i = 0; i < 9; ++i) {
        const Vec3 at = centre + Vec3(0.1f * static_cast<float>(i % 3) - 0.1f, 0.f, -0.6f);
        const auto t0 = Clock::now();
        deformer.DeformMesh(at, Vec3(0.f, 0.f, 20.f)); // a power-2 shot's dent
        room.rt.step();                                // and its upload with the normals
        const auto t1 = Clock::now();
        room.rt.step(); // nothing to do: the baseline step
        const auto t2 = Clock::now();
        collider.mesh = model->renderer->mesh(); // what ColliderInStep does the frame after
        collider.verticesMoved();
        const auto t3 = Clock::now();
        const double base = std::chrono::duration<double, std::micro>(t2 - t1).count();
        dents.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() - base);
        refits.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
        plain.push_back(base);
    }
    // The whole new shape instead, as it was kept in step before.
    for (int i = 0; i < 9; ++i) {
        const auto t0 = Clock::now();
        room.rt.step();
        const auto t1 = Clock::now();
        collider.shapeChanged();
        room.rt.step(); // the step that builds it
        const auto t2 = Clock::now();
        rebuilds.push_back(std::chrono::duration<double, std::micro>((t2 - t1) - (t1 - t0)).count());
    }
    const double d = median(dents), f = median(refits), r = median(rebuilds);
    std::printf("%zu vertices: dent and upload %8.1f us | collider refitted in place %8.1f us (%.2fx the dent; the "
                "first, which makes its index, %.1f us) | rebuilt %8.1f us (%.1fx the dent, %.0fx the refit) | a bare "
                "frame %.1f us\n",
                deformer.baseMesh()->vertexCount(), d, f, f / d, refits.front(), r, r / d, r / f, median(plain));

    // Bullet's whole-tree refit of the same triangles in place, for comparison.
    const platform::Mesh& dented = *model->renderer->mesh();
    std::vector<float> vertices;
    for (const Vec3& p : deformer.baseMesh()->positions()) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    std::vector<int> indexes(dented.triangles(0).begin(), dented.triangles(0).end());
    btTriangleIndexVertexArray array(static_cast<int>(indexes.size() / 3), indexes.data(),
                                     3 * static_cast<int>(sizeof(int)), static_cast<int>(dented.vertexCount()),
                                     vertices.data(), 3 * static_cast<int>(sizeof(float)));
    btBvhTriangleMeshShape shape(&array, true);
    std::vector<double> wholeRefits;
    for (int i = 0; i < 9; ++i) {
        const auto t0 = Clock::now();
        std::size_t k = 0;
        for (const Vec3& p : dented.positions()) {
            vertices[k++] = p.x;
            vertices[k++] = p.y;
            vertices[k++] = p.z;
        }
        btVector3 lo, hi;
        array.calculateAabbBruteForce(lo, hi);
        shape.refitTree(lo, hi);
        wholeRefits.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::printf("   a bare Bullet refit of the whole tree in place: %.1f us (%.2fx the dent)\n", median(wholeRefits),
                median(wholeRefits) / d);
    goals.push_back(
        {"collider kept in step vs the dent", fmt("%.1f us vs %.1f us", f, d), "less than the dent", f < d});
}

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// The median busy and idle frame of the demo offscreen at one window size.
struct FrameTimes {
    bool opened = false;
    std::string renderer, error;
    double busy = 0.0, idle = 0.0;
    std::size_t triangles = 0;
    int drawCalls = 0;
    float scale = 1.f; // the scene's share of the window at the end
};
FrameTimes framesAt(int width, int height, bool asTheDemo = false) {
    FrameTimes out;
    DemoOptions options;
    options.windowWidth = width;
    options.windowHeight = height;
    // As the demo opens it (the scene's share of the window following its frames on a
    // software renderer), or the whole window drawn every frame.
    platform::DesktopSettings window = demoWindowSettings(options);
    window.dynamicResolution = asTheDemo;
    window.hidden = true;
    window.vsync = false;
    auto runtime = platform::DesktopRuntime::open(quiet(), window, out.error);
    if (!runtime) return out;
    out.opened = true;
    out.renderer = runtime->glRenderer();
    std::ostringstream errors;
    DemoScene scene = buildDemoScene(runtime->engine(), DemoOptions{}, errors);
    runtime->step(2, 1.f / 60.f);
    for (DemoTarget& t : scene.targets) t.deformer->finishPendingDeformations();
    runtime->step(10, 1.f / 60.f);
    std::vector<double> idle;
    for (int i = 0; i < 30; ++i) {
        const auto t0 = Clock::now();
        runtime->step(1, 1.f / 60.f);
        runtime->waitForGpu();
        idle.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    // Keep 30 shots in the air: fire one every frame at the meshes (each lives 3 s, but lands
    // and rests within a second), and measure the frames once 30 are out.
    std::vector<double> busy;
    std::mt19937 rng(5);
    for (int i = 0; i < 150; ++i) {
        const DemoTarget& t = scene.targets[rng() % scene.targets.size()];
        aimAt(scene, t.object->transform().position() + Vec3(0.f, 0.2f, 0.f));
        runtime->engine().input().mouseButtonEvent(platform::MouseButton::Left, i % 2 == 0);
        const auto t0 = Clock::now();
        runtime->step(1, 1.f / 60.f);
        runtime->waitForGpu();
        if (i >= 60) busy.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    out.busy = median(busy);
    out.idle = median(idle);
    out.triangles = runtime->sceneStats().triangles;
    out.drawCalls = runtime->sceneStats().drawCalls;
    out.scale = runtime->sceneScale();
    return out;
}

void drawnFrame() {
    std::printf("== a drawn frame offscreen, 30 projectiles in flight and the meshes denting (%d usable cores)\n",
                usableCores());
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("EGL_PLATFORM", "surfaceless", 0);
    const DemoOptions defaults;
    const FrameTimes main = framesAt(defaults.windowWidth, defaults.windowHeight, true);
    if (!main.opened) {
        std::printf("   no offscreen GL: %s\n", main.error.c_str());
        goals.push_back({"demo frame, 30 shots in flight", "not measured", "<= 16.7 ms", false});
        return;
    }
    std::printf("renderer %s, %dx%d (the default window) as the demo draws it (the scene at %.2f of the window a "
                "side at the end): busy frame %6.2f ms | the same room idle %6.2f ms | %zu triangles in %d draws\n",
                main.renderer.c_str(), defaults.windowWidth, defaults.windowHeight, main.scale, main.busy, main.idle,
                main.triangles, main.drawCalls);
    // Where the time goes: the whole window drawn every frame, and smaller windows (what scales
    // with the pixels).
    for (const auto& [w, h] :
         {std::pair{defaults.windowWidth, defaults.windowHeight}, std::pair{960, 540}, std::pair{640, 360}}) {
        const FrameTimes whole = framesAt(w, h);
        if (whole.opened)
            std::printf("   %dx%d, every pixel drawn: busy frame %6.2f ms (%.2fx the demo's) | idle %6.2f ms\n", w, h,
                        whole.busy, whole.busy / main.busy, whole.idle);
    }
    goals.push_back({"demo frame, 30 shots in flight and meshes denting", fmt("%.2f ms", main.busy), "<= 16.7 ms",
                     main.busy <= 16.7});
}

} // namespace

int main(int argc, char** argv) {
    const auto wanted = [&](const char* part) { return benchgoal::partWanted(argc, argv, part); };
    if (wanted("physics")) physics();
    if (wanted("collider")) colliderInStep();
    if (wanted("frame")) drawnFrame();
    for (const Goal& g : goals) benchgoal::report(g.name, g.measured, g.target, g.met);
    return 0;
}
