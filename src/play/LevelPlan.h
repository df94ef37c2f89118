#pragma once
// LevelPlan: what a level number plays — its garments, colours, board look, obstacle and gems —
// worked out from the level table (levels 1 to 20) and the rule after it, without a scene.
//
// The plan is a pure function of the level number, the sizes of the content lists and the
// engine's random generator, which it draws from in the order the level is built: the three
// garments (levels after the table), the gem count (gem levels), then the general obstacle.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {
class Random;
}

namespace game {

/// How long the content's lists are; the plan's indexes wrap by them.
struct LevelContentSizes {
    std::size_t garments = 0; ///< the catalogue (allClothes)
    std::size_t garmentColours = 0;
    std::size_t ironColours = 0;
    std::size_t boardColours = 0;
    std::size_t backgrounds = 0;
    std::size_t boardTextures = 0;
    std::size_t generalObstacles = 0;
};

enum class ObstacleList { None, LevelBased, General };

struct LevelPlan {
    std::int32_t level = 1;
    /// Catalogue positions in ironing order; a one-garment level uses shirts[0] only.
    std::array<int, 3> shirts{};
    bool isOneShirt = true;
    /// Entries of the colour and look lists (empty when the list is empty).
    std::optional<std::size_t> garmentColour, ironColour, boardColour, background;
    /// The special board texture of levels divisible by 4.
    std::optional<std::size_t> boardTexture;
    ObstacleList obstacleList = ObstacleList::None;
    int obstacleIndex = -1;
    /// Gems revealed when the level is built: 0, or 5 to 9 on gem levels.
    int gemsAtSetup = 0;
};

/// Levels from 5 on whose number is 1 more than a multiple of 4 reveal gems.
bool isGemLevel(std::int32_t level);

/// The number of gems a reveal shows on `level` (5 to 9 drawn on gem levels, else 0).
int drawGemCount(std::int32_t level, platform::Random& random);

/// The looks of `level`: its colour, background and board-texture entries, no garments, no draws.
LevelPlan planLevelLooks(std::int32_t level, const LevelContentSizes& content);

/// The plan of `level` (1 or more) for content of the given sizes.
LevelPlan planLevel(std::int32_t level, const LevelContentSizes& content, platform::Random& random);

/// The level table's last authored level; later levels follow the rule.
inline constexpr std::int32_t lastAuthoredLevel = 20;

} // namespace game
