#pragma once
// ClothesAnimationContainer: the folding copies of the garments shown in the closet, and the
// bookkeeping of which folding step each thrown-away slot has reached.
//
// Every entry of `animatableClothing` sits at its garment's catalogue number and holds folding
// clips named "1", "2", ... in order. Each tap advances the current slot by one clip; once the
// clips are used up the next tap throws the garment to its target. Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Animation;
class Transform;
} // namespace platform

namespace game {

class Clothes;

class ClothesAnimationContainer : public platform::Component {
public:
    /// One animated folding copy per catalogue garment, by garment number.
    std::vector<platform::Animation*> animatableClothing;
    /// For each folding slot, how many clips have been played.
    std::array<std::int32_t, 100> animIndex{};
    /// The folding slot: how many garments have been thrown so far.
    std::int32_t myAnimCounter = 0;
    /// Where the garment of slot k is thrown.
    std::vector<platform::Transform*> shootClothesTargets;
    /// The orientation (Euler degrees) a thrown garment turns to.
    platform::Vec3 rotationClothing{0.f};
    /// Set by the first folding tap after the closet opens.
    bool veryFirst = false;
    /// The garment of the current slot has been shown and is ready to fold.
    bool firstScaleSequence = false;

    /// Advances the folding of the copy at catalogue position `index` by one tap; true when that
    /// tap threw the garment away. An index without a copy does nothing and returns true, so a
    /// broken catalogue cannot hold the level forever. Main thread only.
    bool playAnimationForClothing(int index);
    /// Whether the copy at `index` still has a fold to play (false: its next tap throws it, or
    /// there is no copy). The tap that only brings a later garment in counts as before its folds.
    bool hasFoldsLeft(int index) const;

    /// Gives every skinned renderer of a folding copy the material of the ironed garment's mesh
    /// renderer, so the folded garment shows its colour and paint. Main thread only.
    static void dressFoldingCopy(platform::Animation& copy, const Clothes* garment);
};

} // namespace game
