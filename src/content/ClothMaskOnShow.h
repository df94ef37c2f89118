#pragma once
// ClothMaskOnShow: gives a catalogue garment's paint mask its cloth shape the first time the
// garment is shown, instead of at every scene load.
//
// Every load builds the whole catalogue (24 and more garments), but a level shows one to three
// of them; shaping every mask up front was most of a load's cost. A garment is always shown
// before the iron can paint it or the coverage counter reads it, so shaping it on its first
// enable changes nothing the game can see. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class PaintableTexture;
}

namespace content {

class ClothMaskOnShow : public platform::Component {
public:
    /// The mask to shape, and the cloth texels (row-major from v = 0, non-zero = cloth). The
    /// texels belong to the shared asset library, which outlives every scene.
    platform::PaintableTexture* paintable = nullptr;
    const std::vector<std::uint8_t>* clothTexels = nullptr;

    /// Whether the mask has its cloth shape yet.
    bool shaped() const { return done; }

    void onEnable() override;

private:
    bool done = false;
};

} // namespace content
