#pragma once
// ProgressGroupManager: the row of per-garment progress indicators in the heads-up display.
//
// Contract: a level uses either three slots (icon, bar and check mark per garment, in garment
// order) or, after `setOneShirtMode`, the separate one-shirt slot for its single garment; the
// mode never goes back within a scene. The value operations pick the one-shirt bar in
// one-shirt mode (the index is then ignored) and slot bar `index` otherwise. The row owns no
// timing and no animation; showing, sliding and scaling it as a whole belong to UIManager and
// GameManager. Each garment's progress value is kept by this component (the bars only show it).
// References are filled by the scene; an index outside the slots, or a missing reference, changes
// nothing. Main thread only.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Image;
class ProgressBar;
class Sprite;
class Transform;
} // namespace platform

namespace game {

class ProgressGroupManager : public platform::Component {
public:
    /// The bars of slots 0, 1 and 2, each under a holder object of its own.
    std::vector<platform::ProgressBar*> myProgressBars;
    /// Check marks: 0..2 for the slots, 3 for the one-shirt slot.
    std::vector<platform::Image*> checkMarkIMGS;
    /// Garment icons, indexed like the check marks.
    std::vector<platform::Image*> tShirtImages;
    /// Set by setOneShirtMode; nothing clears it.
    bool isOneShirtMode = false;
    /// The one-shirt slot's bar, under a holder object of its own.
    platform::ProgressBar* oneShirtModeProgressBar = nullptr;
    /// Local x of the level markers in one-shirt mode.
    float currentLevelOneShirtOffset = -46.f;
    float nextLevelOneShirtOffset = 46.f;
    platform::Transform* currentLevelCircle = nullptr;
    platform::Transform* nextLevelCircle = nullptr;

    /// Zeroes the slot bars that are not at 0 and hides every check mark (the one-shirt bar,
    /// icons, mode and markers are left alone, so it may run before or after the set-up call).
    void start() override;

    /// Level set-up for a one-garment level: the one-shirt slot with `image1` as its icon is
    /// shown, the three slots hidden, the level markers moved to their one-shirt offsets.
    void setOneShirtMode(std::shared_ptr<platform::Sprite> image1);
    /// Level set-up for a three-garment level: the icons of slots 0..2, in garment order.
    void setTShirtImages(std::shared_ptr<platform::Sprite> image1, std::shared_ptr<platform::Sprite> image2,
                         std::shared_ptr<platform::Sprite> image3);
    /// Sets the selected garment's value (clamped to 0..1; NaN reads as 0) and lets its bar
    /// animate there. The value is kept here, not in the widget: play reads it back whatever the
    /// bar shows on its way.
    void setProgressBarValue(int index, float value);
    /// The selected garment's last value set (after clamping); 0 for an index outside 0..2.
    float getProgressBarValue(int index) const;
    /// The garment is done: its icon and bar (not the bar's holder) hide, its check mark shows.
    void hideShirtAndEnableCheck(int index);
    /// Colours the three slot bars; the one-shirt bar keeps its colour.
    void setProgressBarColor(platform::Color value);

private:
    static constexpr int oneShirtSlot = 3;
    platform::ProgressBar* selectedBar(int index) const;
    /// The slot of `values` the index selects (-1: none).
    int valueSlot(int index) const;

    /// The garments' values: slots 0..2, then the one-shirt slot.
    std::array<float, 4> values{};
};

} // namespace game
