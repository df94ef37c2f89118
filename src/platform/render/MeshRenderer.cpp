/*
 * Computes the renderer's world box afresh on each call, from the object's current transform.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"

namespace platform {

Bounds MeshRenderer::worldBounds() const {
    if (!meshAsset) return {transform().position(), Vec3(0.f)};
    return meshAsset->bounds().transformed(transform().localToWorld());
}

} // namespace platform
