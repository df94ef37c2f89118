#pragma once
// DemoPhysics: the little physics the demo's projectiles fly on until the engine has rigid
// bodies of its own: gravity, a swept point against static colliders, a bounce, and the
// engine's collision entry (contact point, normal, relative velocity) delivered to both
// objects, so a struck MeshDeformer dents exactly as under a real physics engine.
//
// Contract:
// - `DemoWorld` holds the static colliders: boxes (`BoxTarget`: floor, walls, stands, in world
//   space) and meshes (`MeshTarget`: the triangles of the object's rendered mesh as they are
//   now, dents included, so the collider never lags the dent and costs nothing to keep in
//   step; a bounding box of the current positions is kept per mesh version).
// - `ProjectileBody` (a `game::BulletBody`): a dynamic point body. Each fixed step it falls,
//   moves along its velocity and stops at the first collider the path crosses: both objects
//   get onCollisionEnter once (relative velocity = the projectile's velocity, the colliders
//   being static), then it bounces off with `bounciness` and goes on. Below `sleepSpeed`
//   after a bounce it comes to rest.
// Main thread only.

#include <optional>
#include <vector>

#include "deform/Bullet.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/render/Bounds.h"

namespace platform {
class Mesh;
class MeshRenderer;
}

namespace deformdemo {

class DemoWorld;

class BoxTarget : public platform::Collider {
public:
    /// The box in world space.
    platform::Bounds box;
    DemoWorld* world = nullptr;
    void awake() override;
    void onDestroy() override;
};

class MeshTarget : public platform::Collider {
public:
    platform::MeshRenderer* renderer = nullptr;
    DemoWorld* world = nullptr;
    void awake() override;
    void onDestroy() override;

    /// The nearest crossing of the segment from `from` to `to` (world space) with the mesh's
    /// triangles: the fraction along it and the world normal facing `from`.
    std::optional<std::pair<float, platform::Vec3>> sweep(const platform::Vec3& from, const platform::Vec3& to);

private:
    std::uint64_t boundsVersion = ~0ull;
    const platform::Mesh* boundsMesh = nullptr;
    platform::Bounds localBox;
};

struct DemoHit {
    platform::Collider* collider = nullptr;
    platform::Vec3 point{0.f}, normal{0.f};
    float fraction = 1.f;
};

class DemoWorld : public platform::Component {
public:
    platform::Vec3 gravity{0.f, -9.81f, 0.f};
    /// The first collider the segment crosses.
    std::optional<DemoHit> sweep(const platform::Vec3& from, const platform::Vec3& to);

    /// Every mesh collision so far: the struck object and where (newest last, at most 64).
    struct Strike {
        platform::SceneObject* object;
        platform::Vec3 point;
    };
    const std::vector<Strike>& strikes() const { return recent; }

private:
    friend class BoxTarget;
    friend class MeshTarget;
    friend class ProjectileBody;
    std::vector<BoxTarget*> boxes;
    std::vector<MeshTarget*> meshes;
    std::vector<Strike> recent;
};

class ProjectileBody : public game::BulletBody {
public:
    DemoWorld* world = nullptr;
    float bounciness = 0.3f;
    float sleepSpeed = 0.6f;

    void addVelocityChange(const platform::Vec3& change) override;
    platform::Vec3 velocity() const override { return speed; }
    void fixedUpdate() override;
    bool resting() const { return asleep; }

private:
    platform::Vec3 speed{0.f};
    bool asleep = false;
};

} // namespace deformdemo
