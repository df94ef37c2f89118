#include "platform/render/MeshExploder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {} // namespace

Mat4 MeshFragment::localToWorld() const { return glm::translate(Mat4(1.f), position) * glm::mat4_cast(rotation); }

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
    perFragment = std::max(perFragment, (triangles + cap - 1) / cap);

    const Transform& tf = transform();
    const Vec3 scale = tf.lossyScale();
    const Quat rotation = tf.rotation();
    const Vec3 centre = tf.transformPoint(mesh->bounds().center);
    auto safeInverse = [](float s) { return std::abs(s) > 1e-12f ? 1.f / s : 1.f; };
    const Vec3 inverseScale{safeInverse(scale.x), safeInverse(scale.y), safeInverse(scale.z)};
    const bool hasNormals = !mesh->normals().empty();
    Random& random = engine().random();

    pieces.clear();
    look = renderer->drawnMaterial();
    elapsed = 0.f;
    for (std::size_t first = 0; first < triangles; first += perFragment) {
        const std::size_t last = std::min(first + perFragment, triangles);
        MeshFragment f;
        Vec3 middle(0.f);
        for (std::size_t c = first * 3; c < last * 3; ++c) middle += mesh->positions()[corners[c]];
        middle /= static_cast<float>((last - first) * 3);
        for (std::size_t c = first * 3; c < last * 3; ++c) {
            const std::uint32_t v = corners[c];
            f.positions.push_back(scale * (mesh->positions()[v] - middle));
            f.uvs.push_back(mesh->uvs()[v]);
            if (hasNormals) {
                const Vec3 n = mesh->normals()[v] * inverseScale;
                const float len = glm::length(n);
                f.normals.push_back(len > 1e-12f ? n / len : n);
            }
        }
        f.position = tf.transformPoint(middle);
        f.rotation = rotation;

        Vec3 outward = f.position - centre;
        const float len = glm::length(outward);
        outward = len > 1e-4f ? outward / len : random.onUnitSphere();
        // A little scatter so a flat garment does not fly apart as a flat sheet.
        Vec3 direction = outward + random.onUnitSphere() * 0.5f + Vec3(0.f, config.upwardKick, 0.f);
        const float dirLen = glm::length(direction);
        direction = dirLen > 1e-6f ? direction / dirLen : Vec3(0.f, 1.f, 0.f);
        f.velocity = direction * config.speed.pick(random);
        f.spin = random.onUnitSphere() * random.range(-config.maxSpin, config.maxSpin);
        pieces.push_back(std::move(f));
    }
    return true;
}

void MeshExploder::update() {
    if (pieces.empty()) return;
    const float dt = std::max(engine().time().deltaTime(), 0.f);
    elapsed += dt;
    if (elapsed >= config.lifetime) {
        pieces.clear();
        return;
    }
    for (MeshFragment& f : pieces) {
        f.velocity += config.gravity * dt;
        f.position += f.velocity * dt;
        const float degrees = glm::length(f.spin);
        if (degrees > 1e-6f)
            f.rotation = glm::normalize(glm::angleAxis(glm::radians(degrees * dt), f.spin / degrees) * f.rotation);
    }
}

} // namespace platform
