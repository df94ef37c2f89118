/*
 * Turns a level number into a LevelPlan. planLevelLooks fills in what follows from the number
 * alone by wrapping it over the content lists; planLevel starts from that and adds garments,
 * obstacle and gems, from a table row up to level 20 and from random draws beyond it. The draws
 * share one generator, so adding, dropping or reordering one changes what the later ones give.
 */
#include "play/LevelPlan.h"

#include "platform/core/Random.h"
#include "play/PlayTuning.h"

namespace game {

namespace {

/// One row of the authored level table.
struct LevelRow {
    int shirt1, shirt2, shirt3;
    bool threeGarments;
    int levelBasedObstacle; // -1: none
};

// Row level - 1 belongs to a level: level 4 reads the fourth row, which has garments 5, 16 and 9,
// all three ironed, and level-based obstacle 2.
constexpr std::array<LevelRow, lastAuthoredLevel> levelTable{{
    {0, 1, 4, false, -1}, {3, 7, 5, false, 0},   {2, 10, 13, false, 1},  {5, 16, 9, true, 2},   {19, 0, 4, false, -1},
    {6, 14, 2, false, 3}, {15, 13, 7, false, 4}, {4, 9, 12, true, 2},    {23, 7, 3, false, -1}, {8, 14, 5, false, 5},
    {0, 1, 4, false, 6},  {13, 14, 5, true, 2},  {12, 14, 5, false, -1}, {7, 14, 5, false, 7},  {10, 14, 5, false, 8},
    {4, 9, 12, true, 2},  {0, 14, 5, false, -1}, {6, 14, 2, false, 3},   {9, 4, 2, false, 9},   {14, 4, 2, true, 2},
}};

/// Entry (value mod length) of a list of `length`, for any value; none for an empty list.
std::optional<std::size_t> wrapped(std::int64_t value, std::size_t length) {
    if (length == 0) return std::nullopt;
    const auto n = static_cast<std::int64_t>(length);
    // The second modulo brings negative values into range: -1 with length 5 gives -1, then 4, and
    // stays 4.
    return static_cast<std::size_t>(((value % n) + n) % n);
}

} // namespace

bool isGemLevel(std::int32_t level) { return level > 4 && level % 4 == 1; }

int drawGemCount(std::int32_t level, platform::Random& random) {
    // The upper bound of range is exclusive, hence the + 1 to let gemsMost itself be drawn.
    return isGemLevel(level) ? random.range(tuning::gemsLeast, tuning::gemsMost + 1) : 0;
}

LevelPlan planLevelLooks(std::int32_t level, const LevelContentSizes& content) {
    LevelPlan plan;
    plan.level = level;
    // Widened before subtracting, so the lowest 32-bit level cannot overflow.
    const std::int64_t fromOne = std::int64_t{level} - 1;
    plan.garmentColour = wrapped(fromOne, content.garmentColours);
    plan.ironColour = wrapped(fromOne, content.ironColours);
    plan.boardColour = wrapped(fromOne, content.boardColours);
    plan.background = wrapped(fromOne, content.backgrounds);
    // Level 4 takes entry 1 and level 8 entry 2, so entry 0 is reached only by wrapping.
    if (level % 4 == 0) plan.boardTexture = wrapped(level / 4, content.boardTextures);
    return plan;
}

LevelPlan planLevel(std::int32_t level, const LevelContentSizes& content, platform::Random& random) {
    LevelPlan plan = planLevelLooks(level, content);

    if (level >= 1 && level <= lastAuthoredLevel) {
        const LevelRow& row = levelTable[static_cast<std::size_t>(level - 1)];
        plan.shirts = {row.shirt1, row.shirt2, row.shirt3};
        plan.isOneShirt = !row.threeGarments;
        if (row.levelBasedObstacle >= 0) {
            plan.obstacleList = ObstacleList::LevelBased;
            plan.obstacleIndex = row.levelBasedObstacle;
        }
        plan.gemsAtSetup = drawGemCount(level, random);
        return plan;
    }

    const int catalogue = static_cast<int>(content.garments);
    // The three ranges do not overlap, so a garment cannot come up twice in a level. The last one
    // needs a catalogue of more than 16. All three are drawn even when only the first will be
    // ironed.
    plan.shirts[0] = random.range(0, 8);
    plan.shirts[1] = random.range(8, 16);
    plan.shirts[2] = random.range(16, catalogue);
    plan.isOneShirt = level % 4 != 0;
    plan.gemsAtSetup = drawGemCount(level, random);
    // Entries 0 and 1 of the general list are never chosen; with none beyond them there is
    // nothing to enable.
    const int general = static_cast<int>(content.generalObstacles);
    // Gem levels after the table get no obstacle: level 21 has gems only, while level 24 has three
    // garments and may have an obstacle.
    if (level % 4 != 1 && general > 2) {
        plan.obstacleList = ObstacleList::General;
        plan.obstacleIndex = random.range(2, general);
    }
    return plan;
}

} // namespace game
