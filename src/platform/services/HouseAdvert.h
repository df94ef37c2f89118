#pragma once
// HouseAdvert: what the house interstitial shows, described by the one who fills it: a heading
// and a few panels, each a picture with its texts. The advert service knows nothing of what
// the pictures mean; a presenter lays them out. Plain value; main thread only (the sprites are
// shared render assets).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace platform {

struct HouseAdvert {
    struct Panel {
        /// The picture (none: the panel shows its texts alone), drawn tinted by `tint`.
        std::shared_ptr<const Sprite> picture;
        Color tint = Color::white();
        /// A small line over the caption ("NEXT UP"), the caption itself, and a detail under it.
        std::string kicker;
        std::string caption;
        std::string detail;
        /// A bar under the texts, 0..1 full; negative shows none.
        float progress = -1.f;
    };

    /// The advert's own title, on its coloured band.
    std::string heading;
    /// A line at the foot of the card, saying whose advert it is.
    std::string footer;
    /// The band's colour and the bars' fill.
    Color accent = Color::hex(0x3D7BFF);
    std::vector<Panel> panels;

    bool empty() const { return heading.empty() && panels.empty(); }
};

} // namespace platform
