#pragma once
// Clothes: one garment of the catalogue. It lies on the board (shown when its turn comes), carries
// the icon the progress row shows, and says how much painted coverage fills its bar.
//
// The garment's scene object also carries the PaintableTexture the iron paints and the MeshRenderer
// whose material takes the level's garment colour; level setup reaches both through this object.
// Main thread only.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"

namespace platform {
class Sprite;
}

namespace game {

class Clothes : public platform::Component {
public:
    /// The garment's icon in the progress row.
    std::shared_ptr<platform::Sprite> topImage;
    /// Painted coverage, in percent of the garment's texture, that counts as a full bar.
    float percentageForCompletion = 65.f;
    /// The garment's position in the catalogue; written by level setup when it is chosen.
    std::int32_t index = 0;

    /// Stores `index`. Main thread only.
    void setIndex(std::int32_t value) { index = value; }
    /// Returns `index`. Main thread only.
    std::int32_t getIndex() const { return index; }
};

} // namespace game
