#pragma once
// StoredProgress: the rules for reading and advancing the stored progress, in one place, so
// every reader of a key agrees on what an odd stored value means (a hand-edited file, or a
// counter grown to the integer limit) and no advance ever overflows.

#include <cstddef>
#include <cstdint>

namespace platform {
class Random;
class Store;
} // namespace platform

namespace game::stored {

/// The level the game scene plays: stored "currentLevel" (absent 1); a stored value below 1
/// plays level 1. Every reader of the level goes through this.
std::int32_t playableLevel(const platform::Store& store);

/// a + b held at the int32 limits instead of overflowing.
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);

/// The theme after `stored` among `themes` themes: the next one, or 0 when that is not less than
/// `themes`.
std::int32_t nextTheme(std::int32_t stored, std::size_t themes);

/// The share of players shown after a level completion: `stored` falls by a draw from 0.1..1.9
/// above 10 and from 0.01..0.1 at 10 or below; a result below 1, or one that is not a finite
/// number (a stored NaN or infinity), is redrawn from 0.1..1.
float nextShare(float stored, platform::Random& random);

} // namespace game::stored
