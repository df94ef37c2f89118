#pragma once
// LevelContainer: one level group of the scene. Its garment slots are the garments of the level
// being played: slot 0 is ironed first, slots 1 and 2 second and third. Through a slot the play
// code shows, hides and slides the garment's scene object. Main thread only.

#include <vector>

#include "platform/core/Component.h"

namespace platform {
class PaintableTexture;
}

namespace game {

class LevelContainer : public platform::Component {
public:
    /// The paintable texture of the garment in each slot (three slots; level setup fills them).
    std::vector<platform::PaintableTexture*> myShirtTex = std::vector<platform::PaintableTexture*>(3, nullptr);
};

} // namespace game
