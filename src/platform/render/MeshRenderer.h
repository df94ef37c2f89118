#pragma once
// MeshRenderer: draws a shared mesh at its object's transform with the renderer's material
// (every sub-mesh uses it). The material rule is Renderer's. Main thread only.

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& mesh() const override { return meshAsset; }
    void setMesh(std::shared_ptr<Mesh> mesh) { meshAsset = std::move(mesh); }

    /// The mesh's box carried to the world; a zero box at the object without a mesh.
    Bounds worldBounds() const override;

private:
    std::shared_ptr<Mesh> meshAsset;
};

} // namespace platform
