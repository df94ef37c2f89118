/*
 * Holds two material pointers, where a non-null own wins for drawing until setSharedMaterial drops
 * it.
 */
#include "platform/render/Renderer.h"

namespace platform {

Material& Renderer::material() {
    if (!own) own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default");
    return *own;
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    shared = std::move(material);
    own.reset();
}

void Renderer::setMaterial(std::shared_ptr<Material> material) {
    // Copied here because the next line moves the pointer; both slots then hold one object.
    shared = material;
    own = std::move(material);
}

} // namespace platform
