#pragma once
// Renderer: what mesh renderers have in common: the material slot and its sharing rule.
//
// The rule (one table, used by every renderer):
//   material()              this renderer's own instance, made on first use by copying the
//                           shared material (or a default white one when there is none);
//                           edits through it change this renderer only
//   sharedMaterial()        the shared material; edits change every renderer drawing it
//                           (those with their own instance keep their copy)
//   setSharedMaterial(m)    draws m from now on and drops the own instance; the next
//                           material() copies m again
//   setMaterial(m)          draws m itself, no copy: material() then returns m, so edits
//                           reach whoever else holds m
// `drawnMaterial()` is what the backend draws with. The component's enabled flag says
// whether it is drawn at all. Main thread only.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Component {
public:
    /// This renderer's own material (see the table above).
    Material& material();
    const std::shared_ptr<Material>& sharedMaterial() const { return shared; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    void setMaterial(std::shared_ptr<Material> material);
    /// The instance when there is one, else the shared material; may be null.
    const std::shared_ptr<Material>& drawnMaterial() const { return own ? own : shared; }
    /// True once material() has made (or setMaterial has given) this renderer its own.
    bool hasOwnMaterial() const { return static_cast<bool>(own); }

    /// The mesh drawn (for a skinned renderer, before skinning); may be null.
    virtual const std::shared_ptr<Mesh>& mesh() const = 0;
    /// The world box around what this renderer draws (for sorting and culling).
    virtual Bounds worldBounds() const = 0;

protected:
    Renderer() = default;

private:
    std::shared_ptr<Material> shared;
    std::shared_ptr<Material> own;
};

} // namespace platform
