#pragma once
// DemoContacts: what the demo adds around the engine's physics for its deformable meshes:
// a record of where projectiles struck (for the report and the chunk view), and a mesh
// collider kept in step with its dents.
//
// Contract:
// - `StrikeRecord` (one, on the demo's root) keeps the last 64 strikes on deformable meshes:
//   the object struck and the first contact point, in world space. `StrikeListener` on a mesh
//   adds each of its collision entries to it.
// - `ColliderInStep` on a mesh with a MeshCollider gives the collider the dented mesh, at
//   most once a frame. A triangle collider takes it in place once the rendered mesh has
//   stayed the same for `refitQuietSeconds` (the dents of a volley go in together, before a
//   shot fired at them once they show can arrive), or after `refitStaleSeconds` under steady
//   fire:
//   MeshCollider::verticesMoved copies the moved vertices and refits Bullet's tree where they
//   moved (about two thirds of the dent's own cost for the same vertices, bench_deformdemo;
//   what it needs is made on the first frame). A convex one is rebuilt, as a hull cannot be refitted: only
//   once the rendered mesh changed and then stayed the same for `settleSeconds`.
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Mesh;
class MeshCollider;
class MeshRenderer;
class SceneObject;
} // namespace platform

namespace deformdemo {

class StrikeRecord : public platform::Component {
public:
    struct Strike {
        platform::SceneObject* object;
        platform::Vec3 point;
    };
    const std::vector<Strike>& strikes() const { return recent; }
    /// Every strike heard, including those the list no longer holds.
    std::size_t total() const { return heard; }
    void add(platform::SceneObject& object, const platform::Vec3& point);

private:
    std::vector<Strike> recent;
    std::size_t heard = 0;
};

class StrikeListener : public platform::Component {
public:
    StrikeRecord* record = nullptr;
    void onCollisionEnter(const platform::Collision& collision) override;
};

class ColliderInStep : public platform::Component {
public:
    platform::MeshRenderer* renderer = nullptr;
    platform::MeshCollider* collider = nullptr;
    float settleSeconds = 0.5f;
    float refitQuietSeconds = 0.25f;
    float refitStaleSeconds = 0.5f;

    void update() override;
    /// Shapes refitted in place so far (triangle colliders).
    int refits() const { return refitted; }
    /// Shapes rebuilt so far (convex colliders).
    int rebuilds() const { return rebuilt; }

private:
    const platform::Mesh* seenMesh = nullptr;
    std::uint64_t seenVersion = 0;
    std::uint64_t builtVersion = 0;
    const platform::Mesh* builtMesh = nullptr;
    float quietFor = 0.f;
    float staleFor = 0.f;
    int refitted = 0;
    int rebuilt = 0;
};

} // namespace deformdemo
