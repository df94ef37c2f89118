#pragma once
// SkinnedMeshRenderer: draws a mesh bent by bones (Transforms in the hierarchy), each vertex
// moved by up to four of them by the mesh's bone weights (linear blend skinning).
//
// Contract: bone i pairs with bind pose i, the matrix from the renderer's object space (the
// mesh's space) into bone i's space at the time the mesh was bound; `bindToCurrentPose()`
// takes the bones' present pose as that. A vertex lands at sum_i w_i * bone_i.localToWorld *
// bindPose_i * v, weights normalised; a vertex with no weight, and the share of a bone whose
// object was destroyed, follow the renderer's own transform. `skin` is the CPU path that
// backends without GPU skinning and tests use. The material rule is Renderer's. Main thread only.

#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class SkinnedMeshRenderer : public Renderer, public SceneObserver {
public:
    SkinnedMeshRenderer() = default;
    ~SkinnedMeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const override { return meshAsset; }
    void setMesh(std::shared_ptr<Mesh> mesh) { meshAsset = std::move(mesh); }

    /// Entries go null when their object is destroyed.
    const std::vector<Transform*>& bones() const { return boneList; }
    void setBones(std::vector<Transform*> bones);
    const std::vector<Mat4>& bindPoses() const { return binds; }
    void setBindPoses(std::vector<Mat4> bindPoses) { binds = std::move(bindPoses); }
    /// Bind poses from where the bones and this object are now.
    void bindToCurrentPose();

    /// Skinned world-space positions and normals (normals empty when the mesh has none).
    /// False, with both outputs emptied, when there is no mesh, bones and bind poses differ in
    /// number, or a weight names a bone that is not there.
    bool skin(std::vector<Vec3>& positions, std::vector<Vec3>& normals) const;

    /// A box sure to hold the skinned mesh: the mesh box carried by every bone's matrix.
    Bounds worldBounds() const override;

    void onObjectDestroyed(SceneObject& object) override;

private:
    std::vector<Mat4> skinningMatrices() const;

    std::shared_ptr<Mesh> meshAsset;
    std::vector<Transform*> boneList;
    std::vector<Mat4> binds;
    Scene* observed = nullptr;
};

} // namespace platform
