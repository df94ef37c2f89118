/*
 * Breaks a renderer's mesh into small pieces that fly apart for a limited time. A burst cuts the
 * triangles into runs, bakes the object's scale into each piece and gives it a world pose,
 * velocity and spin. From there either rigid bodies move the pieces and the update copies their
 * poses back, or the update moves them itself. The pieces and the bodies are parallel lists, so
 * index i must mean the same fragment in both. The scene owns the body objects, and this class
 * observes it to drop pointers to those that are destroyed.
 */
#include "platform/render/MeshExploder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

// Holds no scale, because the positions already have it multiplied in.
Mat4 MeshFragment::localToWorld() const { return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation); }

// Returns false with a logged error when there is nothing to cut, before the previous burst is
// cleared, so a failed call leaves that one flying.
bool MeshExploder::explode() {
    const MeshRenderer* renderer = object().getComponent<MeshRenderer>();
    const Mesh* mesh = renderer ? renderer->mesh().get() : nullptr;
    if (!mesh || mesh->triangleCount() == 0) {
        engine().log().error("MeshExploder on '" + object().name() + "': needs a MeshRenderer with a mesh to explode");
        return false;
    }

    // Every triangle, as vertex index triples, over all sub-meshes.
    std::vector<std::uint32_t> corners;
    corners.reserve(mesh->triangleCount() * 3);
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& tris = mesh->triangles(s);
        corners.insert(corners.end(), tris.begin(), tris.end());
    }
    const std::size_t triangles = corners.size() / 3;
    const auto cap = static_cast<std::size_t>(std::max(config.maxFragments, 1));
    std::size_t perFragment = static_cast<std::size_t>(std::max(config.trianglesPerFragment, 1));
    // Rounding up keeps the number of pieces within the cap by making them bigger. For 1000
    // triangles and a cap of 64 it gives (1000 + 63) / 64 = 16 per fragment, so 63 pieces, the
    // last with 8 triangles.
    perFragment = std::max(perFragment, (triangles + cap - 1) / cap);

    const Transform& tf = transform();
    const Vec3 scale = tf.lossyScale();
    const Quat rotation = tf.rotation();
    const Vec3 centre = tf.transformPoint(mesh->bounds().center);
    // An axis scaled to zero has no inverse; 1 stands in so that the normals stay finite.
    auto safeInverse = [](float s) { return std::abs(s) > 1e-12f ? 1.f / s : 1.f; };
    const Vec3 inverseScale{safeInverse(scale.x), safeInverse(scale.y), safeInverse(scale.z)};
    const bool hasNormals = !mesh->normals().empty();
    Random& random = engine().random();

    // The old bodies must be released before makeBodies overwrites the pointer to their root.
    clearFragments();
    look = renderer->drawnMaterial();
    elapsed = 0.f;
    for (std::size_t first = 0; first < triangles; first += perFragment) {
        const std::size_t last = std::min(first + perFragment, triangles);
        MeshFragment f;
        // The centre of the fragment's box: a body built around it needs no offset.
        Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
        for (std::size_t c = first * 3; c < last * 3; ++c) {
            low = glm::min(low, mesh->positions()[corners[c]]);
            high = glm::max(high, mesh->positions()[corners[c]]);
        }
        const Vec3 middle = (low + high) * 0.5f;
        for (std::size_t c = first * 3; c < last * 3; ++c) {
            const std::uint32_t v = corners[c];
            // Corners are written out one by one, so a vertex shared by two triangles appears
            // twice and each run of three entries is a triangle. The rotation is left to the
            // fragment's pose.
            f.positions.push_back(scale * (mesh->positions()[v] - middle));
            f.uvs.push_back(mesh->uvs()[v]);
            if (hasNormals) {
                // Normals take the inverse scale to stay perpendicular to a stretched surface. At
                // scale (2, 1, 1) a normal of (0.71, 0.71, 0) becomes (0.35, 0.71, 0), then (0.45,
                // 0.89, 0) at unit length.
                const Vec3 n = mesh->normals()[v] * inverseScale;
                const float len = glm::length(n);
                f.normals.push_back(len > 1e-12f ? n / len : n);
            }
        }
        f.position = tf.transformPoint(middle);
        f.rotation = rotation;

        Vec3 outward = f.position - centre;
        const float len = glm::length(outward);
        // A piece sitting on the mesh's centre has no outward direction, so it gets a random one.
        outward = len > 1e-4f ? outward / len : random.onUnitSphere();
        // A little scatter so a flat garment does not fly apart as a flat sheet.
        Vec3 direction = outward + random.onUnitSphere() * 0.5f + Vec3(0.f, config.upwardKick, 0.f);
        const float dirLen = glm::length(direction);
        direction = dirLen > 1e-6f ? direction / dirLen : Vec3(0.f, 1.f, 0.f);
        f.velocity = direction * config.speed.pick(random);
        // The vector's direction is the axis and its length the speed in degrees per second; a
        // negative pick turns the other way.
        f.spin = random.onUnitSphere() * random.range(-config.maxSpin, config.maxSpin);
        pieces.push_back(std::move(f));
    }
    if (config.physicsFragments) makeBodies();
    return true;
}

// After onDestroy the pointer is already null, so the observer is not removed twice.
MeshExploder::~MeshExploder() {
    // Freed with the scene (no hooks): the scene frees the bodies' objects itself.
    if (observedScene) observedScene->removeObserver(this);
}

void MeshExploder::makeBodies() {
    Scene& scene = object().scene();
    // Registered once and kept across bursts, so exploding again does not add a second
    // registration.
    if (!observedScene) {
        scene.addObserver(this);
        observedScene = &scene;
    }
    bodiesRoot = &scene.createObject(object().name() + " fragments");
    // One burst's pieces share a group so that they can pass through each other.
    const auto group = static_cast<std::uint32_t>(bodiesRoot->id() % 0xFFFFFFFFu) + 1u;
    bodies.clear();
    bodies.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const MeshFragment& f = pieces[i];
        SceneObject& o = scene.createObject("fragment " + std::to_string(i), &bodiesRoot->transform());
        o.transform().setPosition(f.position);
        o.transform().setRotation(f.rotation);
        Collider* collider = nullptr;
        if (config.fragmentShape == ExplosionSettings::Shape::ConvexHull) {
            auto hull = std::make_shared<Mesh>("fragment hull");
            hull->setPositions(f.positions);
            auto& c = o.addComponent<MeshCollider>();
            c.mesh = std::move(hull);
            collider = &c;
        } else {
            Vec3 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
            for (const Vec3& p : f.positions) {
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            // A lone triangle can have no extent along one axis, so each side is raised to at
            // least the configured thickness, and never below 0.001.
            auto& c = o.addComponent<BoxCollider>();
            // The pieces are built around their box's middle; what is left is rounding.
            c.size = glm::max(high - low, Vec3(std::max(config.fragmentThickness, 1e-3f)));
            const Vec3 middle = (low + high) * 0.5f;
            c.center = glm::length(middle) > 1e-5f * glm::length(c.size) ? middle : Vec3(0.f);
            collider = &c;
        }
        collider->ignoreGroup = config.fragmentsCollide ? 0u : group;
        auto& body = o.addComponent<RigidBody>();
        body.mass = config.fragmentMass > 0.f ? config.fragmentMass : 0.2f;
        body.drag = 0.f;
        body.setVelocity(f.velocity);
        // Spin is kept in degrees, while the body works in radians; update converts back.
        body.setAngularVelocity(glm::radians(f.spin));
        bodies.push_back(&body);
    }
}

void MeshExploder::releaseBodies() {
    if (bodiesRoot) {
        // Out of the world at once, gone at the end of the frame.
        bodiesRoot->setActive(false);
        object().scene().destroy(*bodiesRoot);
    }
    // Forgotten now, so that the later notice of this root's destruction is not mistaken for the
    // loss of a newer burst's root, which would wipe its pieces.
    bodiesRoot = nullptr;
    bodies.clear();
}

void MeshExploder::clearFragments() {
    releaseBodies();
    pieces.clear();
}

void MeshExploder::onDestroy() {
    releaseBodies();
    if (observedScene) observedScene->removeObserver(this);
    observedScene = nullptr;
}

void MeshExploder::onObjectDestroyed(SceneObject& gone) {
    if (&gone == bodiesRoot) {
        // Taken by someone else (a scene load): the fragments go with it.
        bodiesRoot = nullptr;
        bodies.clear();
        pieces.clear();
        return;
    }
    // The slot is nulled rather than erased, which would shift later bodies onto the wrong pieces.
    for (RigidBody*& body : bodies)
        if (body && &body->object() == &gone) body = nullptr;
}

void MeshExploder::update() {
    if (pieces.empty()) return;
    const float dt = std::max(engine().time().deltaTime(), 0.f);
    elapsed += dt;
    if (elapsed >= config.lifetime) {
        clearFragments();
        return;
    }
    // Tests the list, not its entries: when every body has been lost the pieces rest at their last
    // pose until the lifetime ends, and do not switch to the free flight below.
    if (!bodies.empty()) {
        for (std::size_t i = 0; i < pieces.size() && i < bodies.size(); ++i) {
            const RigidBody* body = bodies[i];
            if (!body) continue;
            const BodyMotion m = body->motion();
            MeshFragment& f = pieces[i];
            f.position = m.position;
            f.rotation = m.rotation;
            f.velocity = m.velocity;
            f.spin = glm::degrees(m.angularVelocity);
        }
        return;
    }
    for (MeshFragment& f : pieces) {
        // Velocity is updated first and the new value moves the piece: from rest, a pull of -10
        // over 0.1 s gives -1, then a step of -0.1.
        f.velocity += config.gravity * dt;
        f.position += f.velocity * dt;
        const float degrees = glm::length(f.spin);
        // Skips pieces without spin, whose axis would be a division by zero. The turn is
        // multiplied on the left, so the axis is fixed in the world: 90 degrees per second over
        // 0.5 s adds 45 about it. Normalising stops rounding from building up over frames.
        if (degrees > 1e-6f)
            f.rotation = glm::normalize(glm::angleAxis(glm::radians(degrees * dt), f.spin / degrees) * f.rotation);
    }
}

} // namespace platform
