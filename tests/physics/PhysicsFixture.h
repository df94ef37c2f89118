#pragma once
// A small physics scene on the headless runtime, one fixed step per frame, and a component
// that writes down every contact it hears of.

#include <string>
#include <vector>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "support/TestSupport.h"

namespace physicstest {

using namespace platform;

/// Writes down the contacts its object hears of; a hook can react to them.
struct Listener : Component {
    struct Heard {
        bool trigger = false;
        std::uint64_t step = 0;
        Collider* other = nullptr; // the trigger's other collider
        Collision collision;       // a copy (collisions only)
    };
    std::vector<Heard> heard;
    std::function<void(Listener&, const Heard&)> react;
    /// Also written to, and outlives the listener (for objects destroyed in the test).
    std::vector<Heard>* journal = nullptr;

    void onTriggerEnter(Collider& other) override {
        Heard h;
        h.trigger = true;
        h.step = engine().physics().stepCount();
        h.other = &other;
        record(h);
    }
    void onCollisionEnter(const Collision& collision) override {
        Heard h;
        h.step = engine().physics().stepCount();
        h.collision = collision;
        h.other = collision.collider;
        record(h);
    }
    void record(const Heard& h) {
        heard.push_back(h);
        if (journal) journal->push_back(h);
        if (react) react(*this, h);
    }
    static int triggersIn(const std::vector<Heard>& list) {
        int n = 0;
        for (const Heard& h : list) n += h.trigger ? 1 : 0;
        return n;
    }
    int triggers() const { return triggersIn(heard); }
    int collisions() const { return static_cast<int>(heard.size()) - triggers(); }
};

struct World {
    HeadlessRuntime rt;
    Scene& scene = rt.engine().scene();

    explicit World(std::uint32_t seed = 1) : rt(testsupport::quietSettings(seed), 0.02f) {}

    PhysicsWorld& physics() { return rt.engine().physics(); }
    void steps(int n) { rt.step(n); }

    SceneObject& object(const std::string& name, const Vec3& at, Transform* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.transform().setPosition(at);
        return o;
    }
    BoxCollider& box(SceneObject& o, const Vec3& size) {
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        return c;
    }
    SphereCollider& sphere(SceneObject& o, float radius) {
        auto& c = o.addComponent<SphereCollider>();
        c.radius = radius;
        return c;
    }
    RigidBody& body(SceneObject& o, bool kinematic = false) {
        auto& b = o.addComponent<RigidBody>();
        b.isKinematic = kinematic;
        return b;
    }
    /// A static floor whose top is at y = 0.
    SceneObject& floor(const Vec3& size = {20.f, 1.f, 20.f}) {
        SceneObject& f = object("floor", {0.f, -size.y / 2.f, 0.f});
        box(f, size);
        return f;
    }
};

} // namespace physicstest
