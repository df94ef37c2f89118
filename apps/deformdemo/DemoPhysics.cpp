/*
 * Moves point projectiles through a world of static boxes and meshes, without a physics engine.
 * Colliders enter themselves in the world's lists on awake and leave them on destruction. Each
 * fixed step a projectile asks the world for the nearest crossing of its path, tells both objects
 * of the collision, bounces and spends what is left of the step. Hits are passed around as a
 * fraction of the path from 0 to 1, which lets box and mesh hits be compared directly.
 */
#include "DemoPhysics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace deformdemo {

namespace {

using platform::Vec3;

// Where the segment p + t d (t in [0, 1]) enters the box, and the face's normal.
std::optional<std::pair<float, Vec3>> segmentBox(const Vec3& p, const Vec3& d, const platform::Bounds& box) {
    const Vec3 lo = box.min(), hi = box.max();
    // Narrows the stretch of the segment that lies between both planes of each axis; once it is
    // empty, the box is missed. Starting leave at 1 also rejects boxes beyond the segment's end.
    float enter = 0.f, leave = 1.f;
    int axis = -1;
    float sign = 0.f;
    for (int k = 0; k < 3; ++k) {
        // A segment parallel to these planes never crosses them, so it only has to lie between
        // them. This also avoids dividing by almost zero.
        if (std::abs(d[k]) < 1e-12f) {
            if (p[k] < lo[k] || p[k] > hi[k]) return std::nullopt;
            continue;
        }
        float t0 = (lo[k] - p[k]) / d[k], t1 = (hi[k] - p[k]) / d[k];
        // The low face is entered first when d[k] is positive. For a box from -1 to 1, p = 3 and d
        // = -4 give t0 = 1 and t1 = 0.5; the swap makes the entry 0.5, through the high face, with
        // normal +1.
        float s = -1.f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = k;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (axis < 0) return std::nullopt; // starts inside: leaving is not a collision
    Vec3 normal(0.f);
    normal[axis] = sign;
    return std::make_pair(enter, normal);
}

template <class T>
void forget(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

void BoxTarget::awake() {
    // world has to be set before awake runs, or this collider is never listed and nothing hits it.
    if (world) world->boxes.push_back(this);
}
void BoxTarget::onDestroy() {
    if (world) forget(world->boxes, this);
}
void MeshTarget::awake() {
    if (world) world->meshes.push_back(this);
}
void MeshTarget::onDestroy() {
    if (world) forget(world->meshes, this);
}

std::optional<std::pair<float, Vec3>> MeshTarget::sweep(const Vec3& from, const Vec3& to) {
    if (!renderer || !renderer->mesh()) return std::nullopt;
    const platform::Mesh& mesh = *renderer->mesh();
    const std::vector<Vec3>& at = mesh.positions();
    // The version alone is not enough, since the renderer may be given another mesh with the same
    // version number.
    if (&mesh != boundsMesh || mesh.version() != boundsVersion) {
        localBox = platform::Bounds::fromPoints(at);
        boundsMesh = &mesh;
        boundsVersion = mesh.version();
    }
    const platform::Transform& t = renderer->transform();
    // The test runs in the mesh's own space, so no vertices need transforming. d is not
    // normalised, so the fraction found here also holds for the world-space segment.
    const Vec3 a = t.inverseTransformPoint(from);
    const Vec3 b = t.inverseTransformPoint(to);
    const Vec3 d = b - a;
    platform::Bounds grown = localBox;
    // Gives a flat mesh such as a wall panel some thickness, so rounding does not lose it here.
    grown.size += Vec3(1e-3f);
    // segmentBox reports nothing for a segment that starts inside, hence the separate contains
    // test.
    if (!grown.contains(a) && !segmentBox(a, d, grown)) return std::nullopt;

    float best = std::numeric_limits<float>::infinity();
    Vec3 bestNormal(0.f);
    for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
        const std::vector<std::uint32_t>& tris = mesh.triangles(sub);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // Moller-Trumbore, both sides.
            const Vec3& p0 = at[tris[i]];
            const Vec3 e1 = at[tris[i + 1]] - p0;
            const Vec3 e2 = at[tris[i + 2]] - p0;
            const Vec3 h = glm::cross(d, e2);
            const float det = glm::dot(e1, h);
            // Skips triangles parallel to the path and those without area, so bestNormal has a
            // length to normalise.
            if (std::abs(det) < 1e-12f) continue;
            const float inv = 1.f / det;
            const Vec3 s = a - p0;
            const float u = glm::dot(s, h) * inv;
            if (u < 0.f || u > 1.f) continue;
            const Vec3 q = glm::cross(s, e1);
            const float v = glm::dot(d, q) * inv;
            if (v < 0.f || u + v > 1.f) continue;
            const float hit = glm::dot(e2, q) * inv;
            if (hit < 0.f || hit > 1.f || hit >= best) continue;
            best = hit;
            bestNormal = glm::cross(e1, e2);
        }
    }
    if (!std::isfinite(best)) return std::nullopt;
    Vec3 normal = t.transformDirection(glm::normalize(bestNormal));
    // Triangles are hit from both sides, so the normal is turned to face where the segment came
    // from.
    if (glm::dot(normal, to - from) > 0.f) normal = -normal;
    return std::make_pair(best, normal);
}

std::optional<DemoHit> DemoWorld::sweep(const Vec3& from, const Vec3& to) {
    std::optional<DemoHit> best;
    const Vec3 d = to - from;
    for (BoxTarget* box : boxes) {
        if (!box->isActiveAndEnabled()) continue;
        // The strict comparison keeps the earlier hit on a tie, so a box wins over a mesh at the
        // same fraction.
        if (auto hit = segmentBox(from, d, box->box); hit && (!best || hit->first < best->fraction))
            best = DemoHit{box, from + d * hit->first, hit->second, hit->first};
    }
    for (MeshTarget* mesh : meshes) {
        if (!mesh->isActiveAndEnabled()) continue;
        if (auto hit = mesh->sweep(from, to); hit && (!best || hit->first < best->fraction))
            best = DemoHit{mesh, from + d * hit->first, hit->second, hit->first};
    }
    return best;
}

void ProjectileBody::addVelocityChange(const Vec3& change) {
    speed += change;
    asleep = false;
}

void ProjectileBody::fixedUpdate() {
    // A resting body gets no gravity either; only addVelocityChange wakes it.
    if (asleep || !world) return;
    const float dt = engine().time().fixedDeltaTime();
    speed += world->gravity * dt;
    platform::Transform& t = transform();
    Vec3 from = t.position();
    float left = 1.f;
    // At most a few bounces a step, so a projectile wedged in a corner cannot spin here.
    for (int bounce = 0; bounce < 3 && left > 0.f; ++bounce) {
        // left is the share of the step not yet travelled, so each sweep after a bounce covers
        // only the remaining time.
        const Vec3 to = from + speed * (dt * left);
        const std::optional<DemoHit> hit = world->sweep(from, to);
        if (!hit) {
            from = to;
            break;
        }
        platform::SceneObject& struck = hit->collider->object();
        platform::Collider* mine = object().getComponent<platform::Collider>();
        // Both sides hear of it: the struck object with this one as the other, and back.
        platform::Collision toStruck{&object(), speed, {{hit->point, -hit->normal, hit->collider, mine}}};
        platform::Collision toMe{&struck, -speed, {{hit->point, hit->normal, mine, hit->collider}}};
        if (dynamic_cast<MeshTarget*>(hit->collider)) {
            if (world->recent.size() == 64) world->recent.erase(world->recent.begin());
            world->recent.push_back({&struck, hit->point});
        }
        // Listeners run before the bounce changes speed and before the transform is moved, so the
        // projectile's transform still shows the start of the step.
        for (platform::Component* c : struck.getComponents<platform::Component>())
            if (c->isActiveAndEnabled()) c->onCollisionEnter(toStruck);
        for (platform::Component* c : object().getComponents<platform::Component>())
            if (c->isActiveAndEnabled()) c->onCollisionEnter(toMe);
        // Mirrors the velocity about the surface, then scales all of it, sideways motion included.
        // Falling at 10 onto a floor with bounciness 0.3 gives 3 upwards.
        speed = (speed - 2.f * glm::dot(speed, hit->normal) * hit->normal) * bounciness;
        // Lifts the start off the surface, or the next sweep could hit the same face again at
        // fraction 0.
        from = hit->point + hit->normal * 1e-3f;
        // The fraction is of the remaining path: hits at 0.25 and then 0.5 leave 0.75 and then
        // 0.375 of the step.
        left *= 1.f - hit->fraction;
        // With the default values, an impact slower than 2 ends here, as 2 times 0.3 is 0.6.
        if (glm::length(speed) < sleepSpeed) {
            speed = Vec3(0.f);
            asleep = true;
            break;
        }
    }
    t.setPosition(from);
}

} // namespace deformdemo
