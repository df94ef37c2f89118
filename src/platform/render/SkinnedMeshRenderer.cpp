/*
 * Bends a mesh on the CPU from a list of borrowed bone pointers and a parallel list of bind
 * matrices. setBones stores the bones and registers with the scene; bindToCurrentPose or
 * setBindPoses must then supply one matrix per bone before skin succeeds. skinningMatrices
 * combines both lists, and skin and worldBounds both build on it, so vertices and box follow the
 * same pose.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

SkinnedMeshRenderer::~SkinnedMeshRenderer() {
    if (observed) observed->removeObserver(this);
}

// The bind matrices are left as they were, so a new list of the same length is paired by index
// with the old ones until it is bound again.
void SkinnedMeshRenderer::setBones(std::vector<Transform*> bones) {
    boneList = std::move(bones);
    if (!observed) {
        // Bones can die before this renderer; hearing of it keeps the pointers honest.
        observed = &object().scene();
        observed->addObserver(this);
    }
}

void SkinnedMeshRenderer::onObjectDestroyed(SceneObject& dead) {
    // Entries are nulled, not erased, because the mesh's weights and the bind matrices refer to
    // bones by index.
    for (Transform*& bone : boneList)
        if (bone && &bone->object() == &dead) bone = nullptr;
}

void SkinnedMeshRenderer::bindToCurrentPose() {
    const Mat4& meshToWorld = transform().localToWorld();
    binds.assign(boneList.size(), Mat4(1.f));
    // Right after binding, localToWorld times this matrix gives meshToWorld again, so the mesh
    // starts out unbent.
    for (std::size_t i = 0; i < boneList.size(); ++i)
        if (boneList[i]) binds[i] = boneList[i]->worldToLocal() * meshToWorld;
}

std::vector<Mat4> SkinnedMeshRenderer::skinningMatrices() const {
    const Mat4& own = transform().localToWorld();
    // Prefilling with the renderer's own matrix covers null bones and bones that have no bind
    // matrix.
    std::vector<Mat4> out(boneList.size(), own);
    for (std::size_t i = 0; i < boneList.size() && i < binds.size(); ++i)
        if (boneList[i]) out[i] = boneList[i]->localToWorld() * binds[i];
    return out;
}

bool SkinnedMeshRenderer::skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const {
    positions.clear();
    normals.clear();
    if (!meshAsset || boneList.size() != binds.size()) return false;
    const Mesh& m = *meshAsset;
    const std::vector<Mat4> matrices = skinningMatrices();
    std::vector<glm::mat3> normalMatrices;
    normalMatrices.reserve(matrices.size());
    // The inverse transpose keeps normals perpendicular to the surface when a bone is scaled
    // unevenly.
    for (const Mat4& s : matrices) normalMatrices.push_back(glm::inverseTranspose(glm::mat3(s)));

    const Mat4& own = transform().localToWorld();
    const glm::mat3 ownNormal = glm::inverseTranspose(glm::mat3(own));
    const bool hasNormals = !m.normals().empty();
    const bool hasWeights = !m.boneWeights().empty();
    positions.resize(m.vertexCount());
    if (hasNormals) normals.resize(m.vertexCount());

    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        Mat4 blend(0.f);
        glm::mat3 normalBlend(0.f);
        float total = 0.f;
        if (hasWeights) {
            const BoneWeights& bw = m.boneWeights()[v];
            for (std::size_t k = 0; k < 4; ++k) {
                const float w = bw.weights[k];
                // Skipped slots never reach the index check below, so an unused slot may hold any
                // bone number.
                if (w <= 0.f) continue;
                const std::size_t bone = bw.bones[k];
                if (bone >= matrices.size()) {
                    positions.clear();
                    normals.clear();
                    return false;
                }
                blend += matrices[bone] * w;
                normalBlend += normalMatrices[bone] * w;
                total += w;
            }
        }
        if (total > 0.f) {
            // Weights of 0.5 and 0.25 total 0.75 and become 2/3 and 1/3; unscaled, the vertex
            // would be pulled towards the world origin.
            blend = blend * (1.f / total);
            normalBlend = normalBlend * (1.f / total);
        } else {
            blend = own;
            normalBlend = ownNormal;
        }
        positions[v] = Vec3(blend * Vec4(m.positions()[v], 1.f));
        if (hasNormals) {
            const Vec3 n = normalBlend * m.normals()[v];
            const float len = glm::length(n);
            // A normal of almost no length is kept as it is, which avoids dividing by zero.
            normals[v] = len > 1e-12f ? n / len : n;
        }
    }
    return true;
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!meshAsset) return {transform().position(), Vec3(0.f)};
    const Bounds local = meshAsset->bounds();
    // Each skinned vertex is a weighted mix of bone-carried copies of itself, so it lies in
    // the hull of those copies; the union of the carried boxes holds it.
    Bounds box = local.transformed(transform().localToWorld());
    // The box starts from the renderer's own transform, which is where vertices without weights
    // land.
    for (const Mat4& s : skinningMatrices()) box.encapsulate(local.transformed(s));
    return box;
}

} // namespace platform
