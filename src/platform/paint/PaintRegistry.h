#pragma once
// PaintRegistry: the paintable garments of one scene, so that a painter finds what it can paint.
//
// Contract:
// - A component living in the scene (put it on a long-lived object, e.g. the board), so the
//   scene owns it; there is no global registry. Content hands it to
//   PaintableTexture::setRegistry and TexturePainter::setRegistry.
// - paintables() holds exactly the PaintableTextures that point here and are enabled and
//   active in the hierarchy: they join on enable and leave on disable (so before destruction).
// - Whichever of a registry and a component pointing at it goes first unlinks the other:
//   once the registry is gone, its painters paint nothing and its paintables join no list.
// - Main thread only.

#include <vector>

#include "platform/core/Component.h"

namespace platform {

class PaintableTexture;
class TexturePainter;

class PaintRegistry : public Component {
public:
    PaintRegistry() = default;
    ~PaintRegistry() override;

    /// The enabled, active paintables, in the order they were enabled.
    const std::vector<PaintableTexture*>& paintables() const { return active; }

private:
    friend class PaintableTexture;
    friend class TexturePainter;

    void join(PaintableTexture& paintable);
    void leave(PaintableTexture& paintable);
    void link(PaintableTexture& paintable);
    void unlink(PaintableTexture& paintable);
    void link(TexturePainter& painter);
    void unlink(TexturePainter& painter);

    std::vector<PaintableTexture*> active;
    std::vector<PaintableTexture*> linkedPaintables; // every paintable pointing here
    std::vector<TexturePainter*> linkedPainters;
};

} // namespace platform
