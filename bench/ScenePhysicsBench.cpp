// ScenePhysicsBench: one fixed step of the real game scene's physics against the same bodies
// and shapes in a bare Bullet world (BareBullet.h), in the same run.
//
// The scene is level 4 as the game builds it: three garments, the closing blocks moving, nine
// gems showing, the iron down with its sole trigger, the board and floor, and the toy bricks
// knocked off the blocks flying. Each round teleports the bricks back onto the blocks and
// throws them up again, so every measured step has parts in flight. Between steps the iron and
// the two blocks are moved by hand, the same way in both worlds (the game stops blocks that
// are hit; here they keep moving, so the bricks are let go of them to fly free). Rounds of the
// two worlds alternate; the median round of each is compared. The engine side is
// `PhysicsWorld::step` (following moved transforms, stepping, writing poses back, pairing and
// delivering contacts); the bare side is Bullet's step with the poses copied out.
//
// Goals: at most 1.3x the bare world per step, and under 1/100 of a 60 fps frame (0.167 ms).
//
//   cmake --preset bench && cmake --build --preset bench -j4 --target bench_scenephysics &&
//   build/bench/bin/bench_scenephysics
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AutoplayDriver.h"
#include "BareBullet.h"
#include "BenchGoal.h"
#include "backends/headless/HeadlessRuntime.h"
#include "board/GemSpawnerContainer.h"
#include "board/InteractiveCollider.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "board/PlayerCharacter.h"
#include "boot/StoredKeys.h"
#include "content/GameScenes.h"
#include "content/assets/AssetLibrary.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "play/GameManager.h"

namespace {

using platform::Vec3;

constexpr float fixedStep = 0.02f;
constexpr int stepsPerRound = 40;
constexpr int rounds = 200;

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btTransform pose(const Vec3& p, const platform::Quat& q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bt(p));
}

platform::EngineSettings quiet() {
    platform::EngineSettings s;
    s.seed = 3;
    s.echoLog = false;
    const auto dir = std::filesystem::temp_directory_path() / "wf-bench-scenephysics";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    s.dataFolder = dir;
    return s;
}

/// Where the moved things stand at step `i` of a round: the iron sweeps across the board, the
/// blocks slide towards each other and back.
Vec3 ironOffset(int i) {
    const float t = static_cast<float>(i) * fixedStep;
    return {1.6f * std::sin(t * 2.1f), 0.f, 0.8f * std::sin(t * 1.3f)};
}
float blockOffset(int i) { return 0.8f * std::sin(static_cast<float>(i) * fixedStep * 3.f); }
const Vec3 throwVelocity{1.5f, 4.f, 1.f};
const Vec3 throwSpin{2.f, 1.f, 3.f};

/// Level 4 in play, as the autoplay leaves it a few seconds in, with its bricks thrown.
struct GameScene {
    platform::HeadlessRuntime rt{quiet()};
    launcher::AutoplayDriver driver{rt.engine(), launcher::AutoplayPointer::headless(rt), 1000};
    game::GameManager* gm = nullptr;
    platform::Transform* iron = nullptr;
    std::vector<platform::Transform*> blocks;
    std::vector<Vec3> blockHome;
    Vec3 ironHome{0.f};
    std::vector<platform::RigidBody*> bricks;
    std::vector<Vec3> brickHome;
    std::vector<platform::Quat> brickTurn;
    std::string problem;

    explicit GameScene(std::shared_ptr<const content::AssetLibrary> assets) {
        rt.engine().store().setInt(game::keys::currentLevel, 4);
        content::registerGameScenes(rt.engine(), std::move(assets));
        for (int i = 0; i < 240; ++i) frame();
        gm = driver.gameManager();
        if (!gm || gm->CurrentLevel != 4 || gm->isOneShirtMode || !gm->isGameStarted) {
            problem = "level 4 is not in play";
            return;
        }
        gm->mySpawnerContainer->revealRandomGemObject(9);
        for (int i = 0; i < 60; ++i) frame();
        // The driver lets go now: the iron stays down where it is and the hand moves it.
        iron = &gm->myChar->transform();
        ironHome = iron->position();
        for (game::ObstacleObject* o : gm->myObstacleManager->myLevelBasedObstacles)
            if (o->object().activeInHierarchy()) {
                for (platform::Transform* t : {o->targetToMove, o->alternateToMove})
                    if (t) {
                        rt.engine().tweens().killById(t);
                        blocks.push_back(t);
                        blockHome.push_back(t->position());
                    }
            }
        for (game::InteractiveCollider* c : rt.engine().scene().findComponents<game::InteractiveCollider>(false)) {
            for (platform::SceneObject* part : c->objectsToInteract) {
                auto* body = part->getComponent<platform::RigidBody>();
                if (!body) continue;
                // In the game the touched blocks stop; here they keep moving, so the bricks
                // fly free of them rather than ride along with their parent.
                part->transform().setParent(nullptr, true);
                bricks.push_back(body);
                brickHome.push_back(part->transform().position());
                brickTurn.push_back(part->transform().rotation());
            }
            c->doInteraction();
        }
        if (blocks.size() != 2) problem = "the closing blocks are not there";
        if (bricks.empty()) problem = "no loose bricks to throw";
        if (!gm->colliderContainer->activeInHierarchy()) problem = "the iron is not down";
        rt.engine().physics().step(fixedStep);
    }

    void frame() {
        driver.beforeFrame();
        rt.step();
    }

    /// Bricks back on the blocks and thrown up again (not timed).
    void throwAgain() {
        for (std::size_t i = 0; i < bricks.size(); ++i) {
            bricks[i]->transform().setPosition(brickHome[i]);
            bricks[i]->transform().setRotation(brickTurn[i]);
            bricks[i]->setVelocity(throwVelocity);
            bricks[i]->setAngularVelocity(throwSpin);
        }
    }

    void move(int i) {
        iron->setPosition(ironHome + ironOffset(i));
        for (std::size_t k = 0; k < blocks.size(); ++k)
            blocks[k]->setPosition(blockHome[k] + Vec3((k == 0 ? 1.f : -1.f) * blockOffset(i), 0.f, 0.f));
    }

    void step() { rt.engine().physics().step(fixedStep); }

    int flying() const {
        int n = 0;
        for (const platform::RigidBody* b : bricks) n += glm::length(b->velocity()) > 0.2f ? 1 : 0;
        return n;
    }
};

/// The same bodies and shapes, read off the game scene, in a bare world; moved the same way.
struct BareScene {
    barebullet::World world;
    struct Moved {
        btCollisionObject* object;
        Vec3 home;
        platform::Quat turn;
        int kind; // 0: the iron, 1 and 2: the blocks
    };
    std::vector<Moved> moved;
    std::vector<btRigidBody*> bricks;
    std::vector<btTransform> brickHome;
    int objects = 0;

    btCollisionShape* shapeOf(const platform::Collider& c) {
        const platform::ColliderShape s = c.shape();
        const Vec3 scale = glm::abs(c.transform().lossyScale());
        switch (s.kind) {
        case platform::ColliderShape::Kind::Box: return world.shape<btBoxShape>(bt(s.size * scale * 0.5f));
        case platform::ColliderShape::Kind::Sphere:
            return world.shape<btSphereShape>(s.size.x * std::max({scale.x, scale.y, scale.z}));
        case platform::ColliderShape::Kind::ConvexMesh:
        case platform::ColliderShape::Kind::TriangleMesh: {
            const platform::Mesh* mesh = s.mesh;
            if (!mesh)
                if (auto* r = c.object().getComponent<platform::MeshRenderer>()) mesh = r->mesh().get();
            auto* hull = world.shape<btConvexHullShape>();
            if (mesh)
                for (const Vec3& p : mesh->positions()) hull->addPoint(bt(p * c.transform().lossyScale()), false);
            hull->recalcLocalAabb();
            if (mesh && mesh->vertexCount() > 32) hull->optimizeConvexHull();
            return hull;
        }
        default: return nullptr;
        }
    }

    explicit BareScene(GameScene& game) {
        using namespace barebullet;
        for (const platform::Collider* c : game.rt.engine().scene().findComponents<platform::Collider>(false)) {
            if (!c->inWorld()) continue;
            btCollisionShape* shape = shapeOf(*c);
            if (!shape) continue;
            const platform::Transform& tf = c->transform();
            const Vec3 at = tf.position() + tf.rotation() * (c->shape().center * glm::abs(tf.lossyScale()));
            const btTransform where = pose(at, tf.rotation());
            const platform::RigidBody* body = c->attachedRigidBody();
            ++objects;
            if (!body) {
                // Static: the moved blocks are kinematic objects to Bullet, the rest sleep.
                int kind = -1;
                for (std::size_t k = 0; k < game.blocks.size(); ++k)
                    if (&tf == game.blocks[k]) kind = static_cast<int>(k) + 1;
                btCollisionObject* o = c->isTrigger
                                           ? world.addStatic(shape, where, true, false, Trigger, Kinematic | Dynamic)
                                           : world.addStatic(shape, where, false, kind > 0);
                if (kind > 0) moved.push_back({o, at, tf.rotation(), kind});
            } else if (body->isKinematic && c->isTrigger) {
                // The iron: an empty kinematic body carrying its trigger, a kinematic object.
                world.addBody(world.shape<btCompoundShape>(),
                              pose(body->transform().position(), body->transform().rotation()), 0.f, true, Kinematic,
                              0);
                btCollisionObject* o =
                    world.addStatic(shape, where, true, true, Trigger, Static | Dynamic | Trigger | Kinematic);
                moved.push_back({o, at, tf.rotation(), 0});
            } else {
                btRigidBody* b =
                    world.addBody(shape, where, body->mass, body->isKinematic, body->isKinematic ? Kinematic : Dynamic,
                                  body->isKinematic ? Dynamic | Trigger : Static | Kinematic | Dynamic | Trigger);
                for (const platform::RigidBody* brick : game.bricks)
                    if (brick == body) {
                        bricks.push_back(b);
                        brickHome.push_back(where);
                    }
            }
        }
    }

    void throwAgain() {
        for (std::size_t i = 0; i < bricks.size(); ++i) {
            bricks[i]->setWorldTransform(brickHome[i]);
            bricks[i]->setLinearVelocity(bt(throwVelocity));
            bricks[i]->setAngularVelocity(bt(throwSpin));
            bricks[i]->activate(true);
        }
    }

    void move(int i) {
        for (Moved& m : moved) {
            Vec3 at = m.home;
            if (m.kind == 0) at += ironOffset(i);
            if (m.kind > 0) at.x += (m.kind == 1 ? 1.f : -1.f) * blockOffset(i);
            m.object->setWorldTransform(pose(at, m.turn));
        }
    }

    void step() { world.step(fixedStep); }

    int flying() const {
        int n = 0;
        for (const btRigidBody* b : bricks) n += b->getLinearVelocity().length() > 0.2f ? 1 : 0;
        return n;
    }
};

/// One round: the bricks thrown again (untimed), then `stepsPerRound` steps with the hand
/// moves in between (untimed). Returns the mean wall time of a step, in nanoseconds.
template <class World>
double round(World& w, int r, int& flyingMidway) {
    w.throwAgain();
    double spent = 0.0;
    for (int i = 0; i < stepsPerRound; ++i) {
        w.move(r * stepsPerRound + i);
        const auto t0 = std::chrono::steady_clock::now();
        w.step();
        spent += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        if (i == stepsPerRound / 2) flyingMidway = w.flying();
    }
    return spent / stepsPerRound;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    const std::shared_ptr<const content::AssetLibrary> assets = content::buildAssetLibrary();
    GameScene game(assets);
    if (!game.problem.empty()) {
        std::printf("the level-4 scene could not be set up: %s\n", game.problem.c_str());
        benchgoal::report("scene-step-vs-bullet", "not measured", "at most 1.3x bare Bullet", false);
        benchgoal::report("scene-step", "not measured", "under 0.167 ms", false);
        return 0;
    }
    BareScene bare(game);
    const std::size_t inWorld = game.rt.engine().physics().objectCount();

    // Rounds of the two worlds alternate, so that a busy moment of the machine falls on both;
    // the first few warm them (caches, Bullet's pair cache) and are not counted.
    int flyingOurs = 0, flyingBare = 0;
    std::vector<double> oursRounds, bareRounds;
    for (int r = 0; r < rounds; ++r) {
        const double a = round(game, r, flyingOurs);
        const double b = round(bare, r, flyingBare);
        if (r < 5) continue;
        oursRounds.push_back(a);
        bareRounds.push_back(b);
    }
    const double ours = median(oursRounds);
    const double base = median(bareRounds);

    std::printf("level 4: %zu objects in our world, %d colliders mirrored, %zu bricks (%d and %d in flight "
                "midway through a round)\n",
                inWorld, bare.objects, game.bricks.size(), flyingOurs, flyingBare);
    std::printf("ours: %.2f us a step, bare Bullet: %.2f us a step\n", ours / 1e3, base / 1e3);
    char measured[96];
    std::snprintf(measured, sizeof measured, "%.3fx bare Bullet (%.1f us vs %.1f us a step)", ours / base, ours / 1e3,
                  base / 1e3);
    benchgoal::report("scene-step-vs-bullet", measured, "at most 1.3x bare Bullet", ours / base <= 1.3);
    std::snprintf(measured, sizeof measured, "%.4f ms a fixed step", ours / 1e6);
    benchgoal::report("scene-step", measured, "under 0.167 ms", ours < 0.167e6);
    return 0;
}
