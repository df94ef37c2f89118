/*
 * Keeps the garments' progress values and mirrors them onto icons, bars and check marks. The mode
 * flag steers the value calls: selectedBar and valueSlot use it to turn a garment index into a
 * widget and an entry of `values`. setOneShirtMode therefore has to come before the first value of
 * a one-garment level, or that value lands in a slot that is no longer read.
 */
#include "ui/ProgressGroupManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"

namespace game {

namespace {

template <class T>
T* entry(const std::vector<T*>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)];
}

void setShown(platform::Component* component, bool shown) {
    if (component) component->object().setActive(shown);
}

// Switches the bar's parent, so whatever else sits under that holder disappears and returns with
// it. A bar without a parent is left as it is.
void setHolderShown(platform::ProgressBar* bar, bool shown) {
    if (!bar) return;
    if (platform::SceneObject* holder = bar->object().parent()) holder->setActive(shown);
}

void setLocalX(platform::Transform* marker, float x) {
    if (!marker) return;
    platform::Vec3 p = marker->localPosition();
    p.x = x;
    marker->setLocalPosition(p);
}

} // namespace

void ProgressGroupManager::start() {
    // Entry 3 of `values` is not reset: a one-shirt value set before start survives it, while
    // values already in slots 0 to 2 are lost.
    for (int slot = 0; slot < 3; ++slot) values[static_cast<std::size_t>(slot)] = 0.f;
    for (platform::ProgressBar* bar : myProgressBars)
        if (bar && bar->value() != 0.f) bar->setValue(0.f);
    for (platform::Image* check : checkMarkIMGS) setShown(check, false);
}

void ProgressGroupManager::setOneShirtMode(std::shared_ptr<platform::Sprite> image1) {
    if (platform::Image* icon = entry(tShirtImages, 3)) icon->sprite = std::move(image1);
    isOneShirtMode = true;
    setHolderShown(oneShirtModeProgressBar, true);
    for (int i = 0; i < 3; ++i) setHolderShown(entry(myProgressBars, i), false);
    setLocalX(currentLevelCircle, currentLevelOneShirtOffset);
    setLocalX(nextLevelCircle, nextLevelOneShirtOffset);
}

void ProgressGroupManager::setTShirtImages(std::shared_ptr<platform::Sprite> image1,
                                           std::shared_ptr<platform::Sprite> image2,
                                           std::shared_ptr<platform::Sprite> image3) {
    std::shared_ptr<platform::Sprite>* sprites[] = {&image1, &image2, &image3};
    for (int i = 0; i < 3; ++i)
        if (platform::Image* icon = entry(tShirtImages, i)) icon->sprite = std::move(*sprites[i]);
}

platform::ProgressBar* ProgressGroupManager::selectedBar(int index) const {
    return isOneShirtMode ? oneShirtModeProgressBar : entry(myProgressBars, index);
}

// In one-shirt mode any index, even -1, gives slot 3. Otherwise 0 to 2 map to themselves and the
// rest give -1, on which the setter returns early and the getter answers 0.
int ProgressGroupManager::valueSlot(int index) const {
    if (isOneShirtMode) return oneShirtSlot;
    return index >= 0 && index < 3 ? index : -1;
}

void ProgressGroupManager::setProgressBarValue(int index, float value) {
    const int slot = valueSlot(index);
    if (slot < 0) return;
    // NaN is tested first because its comparisons are all false, so clamp would pass it through.
    // Otherwise 1.3 is kept as 1 and -0.2 as 0.
    const float kept = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
    // Stored before the bar is looked up, so the value can be read back even when the bar is
    // missing.
    values[static_cast<std::size_t>(slot)] = kept;
    // Not forced: the bar may ease its display towards the new value.
    if (platform::ProgressBar* bar = selectedBar(index)) bar->setValue(kept);
}

float ProgressGroupManager::getProgressBarValue(int index) const {
    const int slot = valueSlot(index);
    return slot < 0 ? 0.f : values[static_cast<std::size_t>(slot)];
}

void ProgressGroupManager::hideShirtAndEnableCheck(int index) {
    const int slot = isOneShirtMode ? 3 : index;
    // The icon and check lists have a fourth entry for the one-shirt slot. With three slot bars,
    // index 3 in three-slot mode stops here instead of touching that entry.
    if (!isOneShirtMode && !entry(myProgressBars, index)) return;
    setShown(entry(tShirtImages, slot), false);
    // The bar itself goes, not its holder: the check mark sits in the holder's place.
    setShown(selectedBar(index), false);
    setShown(entry(checkMarkIMGS, slot), true);
}

void ProgressGroupManager::setProgressBarColor(platform::Color value) {
    for (int i = 0; i < 3; ++i)
        if (platform::ProgressBar* bar = entry(myProgressBars, i)) bar->barColor = value;
}

} // namespace game
