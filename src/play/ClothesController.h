#pragma once
// ClothesController: the garment catalogue. Positions in `allClothes` are the garment numbers of
// the level table and of the folding copies. Main thread only.

#include <vector>

#include "platform/core/Component.h"

namespace game {

class Clothes;
class LevelContainer;

class ClothesController : public platform::Component {
public:
    /// Every garment of the game, by garment number.
    std::vector<Clothes*> allClothes;
    /// The level group whose garment slots level setup fills.
    LevelContainer* myLevel = nullptr;
};

} // namespace game
