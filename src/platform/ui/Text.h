#pragma once
// Text: a label drawn inside its rect. Layout and glyphs are the backend's business; the UI
// says what, how big, where and how aligned. Works under screen and world canvases (floating
// "+N" texts). Unlike images, texts let presses through unless `raycastTarget` is set.
// Main thread only.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAlignment.h"

namespace platform {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    /// What it says (UTF-8).
    std::string string;
    /// Line height in local units (reference units under a screen canvas).
    float fontSize = 48.f;
    TextAlignment alignment;
    bool bold = false;

    void appendDrawItems(UiDrawList& list, const Canvas& canvas) const override;
};

} // namespace platform
