#pragma once
// LevelSetup: GameManager's level set-up — the colour theme, the level's plan applied to the scene
// (garments, colours, board look, obstacle, gems), the iron model chosen in the store and the
// first garment shown. Works on its GameManager's fields; main thread only.

#include <cstdint>

#include "platform/core/Math.h"

namespace game {

class GameManager;
struct LevelContentSizes;
struct LevelPlan;

class LevelSetup {
public:
    explicit LevelSetup(GameManager& owner) : gm(owner) {}

    /// Colours the scene, the shared materials and the interface in theme `theme` (stored
    /// "bgColors"); lists shorter than the theme count wrap.
    void applyTheme(std::int32_t theme);
    void setupClothesController();
    void setupLevel(int shirt1, int shirt2, int shirt3, platform::Color clothingColor, platform::Color ironColor,
                    bool isOneShirt);
    void updateSelectedObject();
    void prepareShirtGame();
    /// Points the coverage counter at the garment being ironed.
    void watchCurrentGarment();

private:
    LevelContentSizes contentSizes() const;
    void build(const LevelPlan& plan, platform::Color clothingColor, platform::Color ironColor);

    GameManager& gm;
};

} // namespace game
