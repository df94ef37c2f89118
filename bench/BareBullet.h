#pragma once
// BareBullet: a Bullet world driven directly, the baseline the engine's physics is measured
// against. It is built and stepped as the engine's world is (the same broadphase, solver and
// settings, one simulation step per fixed step of 0.02 s), and after each step it copies the
// poses of the bodies that moved out, as any program that draws them must. What the engine
// adds on top (scene objects, transforms, pair tracking, contact callbacks) is what the
// benchmarks measure.
//
// Benchmarks build the same bodies and shapes in it as in their engine scene: statics,
// triggers, kinematic and dynamic bodies, with filter groups standing in for the engine's
// pair rules (see `Filter`).

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace barebullet {

/// Collision filter groups: what may touch what, as the engine's pair rules decide it for the
/// same scene. A body's mask lists the groups it meets.
enum Filter : int {
    Static = 1 << 0,
    Kinematic = 1 << 1,
    Dynamic = 1 << 2,
    Trigger = 1 << 3,
    Fragment = 1 << 4, // pieces of one burst: they meet everything but each other
};

struct Pose {
    btVector3 position;
    btQuaternion rotation;
};

class World {
public:
    World() {
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
    }
    ~World() {
        for (auto& body : bodies) world->removeRigidBody(body.get());
        for (auto& object : objects) world->removeCollisionObject(object.get());
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    btDiscreteDynamicsWorld& bullet() { return *world; }

    template <class Shape, class... Args>
    Shape* shape(Args&&... args) {
        auto s = std::make_unique<Shape>(std::forward<Args>(args)...);
        Shape* raw = s.get();
        shapes.push_back(std::move(s));
        return raw;
    }

    /// A collider without a body; `trigger` reports overlaps only. A `moving` one is
    /// kinematic to Bullet (it is moved by hand every step).
    btCollisionObject* addStatic(btCollisionShape* s, const btTransform& pose, bool trigger = false,
                                 bool moving = false, int group = Static,
                                 int mask = Dynamic | Kinematic | Trigger | Fragment) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(s);
        object->setFriction(0.6f); // the engine's collider default
        object->setWorldTransform(pose);
        object->setInterpolationWorldTransform(pose);
        int flags = moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        if (moving) object->setActivationState(DISABLE_DEACTIVATION);
        world->addCollisionObject(object.get(), group, mask);
        if (!moving) object->setActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(object));
        return objects.back().get();
    }

    /// A rigid body; mass 0 with `kinematic` makes a kinematic one.
    btRigidBody* addBody(btCollisionShape* s, const btTransform& pose, float mass, bool kinematic = false,
                         int group = Dynamic, int mask = Static | Kinematic | Dynamic | Trigger) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic) s->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.f : mass, nullptr, s, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        info.m_angularDamping = 0.05f;
        auto body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        world->addRigidBody(body.get(), group, mask);
        bodies.push_back(std::move(body));
        poses.push_back({pose.getOrigin(), pose.getRotation()});
        return bodies.back().get();
    }

    /// One fixed step, then the poses of the moving bodies are copied out.
    void step(float dt = 0.02f) {
        world->stepSimulation(dt, 0);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const btRigidBody& b = *bodies[i];
            if (b.isStaticOrKinematicObject() || !b.isActive()) continue;
            poses[i] = {b.getWorldTransform().getOrigin(), b.getWorldTransform().getRotation()};
        }
    }

    const std::vector<Pose>& bodyPoses() const { return poses; }
    const std::vector<std::unique_ptr<btRigidBody>>& allBodies() const { return bodies; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config = std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    std::unique_ptr<btDbvtBroadphase> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<Pose> poses;
};

} // namespace barebullet
