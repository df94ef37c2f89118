/*
 * Runs a three-tab unlock shop: it fills the item grids, repairs stored state, and handles
 * selecting and buying items. The store holds the lasting state: for each tab a purchase count and
 * a selected item, and for each item an unlocked flag. start() builds the grids, then repairs,
 * then draws. adjustIndex() and pressedButton() write to the store first and then call
 * updateStateCustomizations(), which redraws from what it reads back. Purchase n of a tab unlocks
 * the item at entry n of its order list, while item 0 is given for free.
 */
#include "ui/CustomizationManager.h"

#include <algorithm>
#include <string>

#include "audio/SoundManager.h"
#include "boot/StoredKeys.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/store/Store.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "play/GameManager.h"
#include "ui/GridContainer.h"
#include "ui/GridItem.h"

namespace game {

using platform::HapticKind;

CustomizationManager* CustomizationManager::instance(platform::Engine& engine) {
    return engine.instances().find<CustomizationManager>();
}

namespace {

void setShown(platform::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

void setShown(platform::Image* image, bool shown) {
    if (image) image->object().setActive(shown);
}

bool validItem(int item) { return item >= 0 && item < CustomizationManager::itemsPerTab; }

} // namespace

void CustomizationManager::start() {
    engine().instances().publish(*this);
    // The scales are captured before tabChanged() can animate a button; taken later, a half-grown
    // size could be recorded as the normal one.
    for (int t = 0; t < tabCount; ++t)
        if (platform::SceneObject* button = buyButton(t)) capturedScale(t) = button->transform().localScale();
    for (int t = 0; t < tabCount && t < static_cast<int>(gridContainers.size()); ++t)
        if (gridContainers[static_cast<std::size_t>(t)]) gridContainers[static_cast<std::size_t>(t)]->index = t;

    // Item by item, and within each item tab by tab, so each grid holds its items in order.
    platform::Scene& scene = engine().scene();
    if (gridItemObject.valid()) {
        for (int i = 0; i < itemsPerTab; ++i) {
            for (int t = 0; t < tabCount && t < static_cast<int>(gridContainers.size()); ++t) {
                GridContainer* grid = gridContainers[static_cast<std::size_t>(t)];
                if (!grid) continue;
                platform::SceneObject& clone = scene.instantiate(gridItemObject, &grid->transform());
                // Fills the list with nulls up to itemsPerTab so entry i can be assigned directly;
                // a list that is already long enough keeps its size.
                if (grid->gridItems.size() < static_cast<std::size_t>(itemsPerTab))
                    grid->gridItems.resize(static_cast<std::size_t>(itemsPerTab), nullptr);
                grid->gridItems[static_cast<std::size_t>(i)] = clone.getComponent<GridItem>();
            }
        }
    }
    // Covers each non-null entry a grid holds, so items are numbered even when there was no
    // template to clone.
    for (int t = 0; t < tabCount && t < static_cast<int>(gridContainers.size()); ++t) {
        GridContainer* grid = gridContainers[static_cast<std::size_t>(t)];
        if (!grid) continue;
        const auto* list = pictures(t);
        for (std::size_t i = 0; i < grid->gridItems.size(); ++i) {
            GridItem* item = grid->gridItems[i];
            if (!item) continue;
            // A picture list may be shorter than the grid; items past its end keep the sprite they
            // have.
            if (item->IronImage && list && i < list->size()) item->IronImage->sprite = (*list)[i];
            item->indexOfItem = static_cast<std::int32_t>(i);
        }
    }

    platform::Store& store = engine().store();
    // Written on each start, so item 0, which selected() falls back to, is open in every tab.
    for (int t = 0; t < tabCount; ++t) store.setInt(keys::unlockItem(t, 0), 1);
    // Repair comes before the first draw, so the grids show the corrected selection.
    repairState();
    updateStateCustomizations();
}

void CustomizationManager::onDestroy() { engine().instances().withdraw(*this); }

CustomizationManager::~CustomizationManager() { engine().instances().withdraw(*this); }

// Brings each tab's stored count and selection, and its order list in memory, back into range and
// logs what was changed. The unlocked flags are left as they are: correcting a count neither opens
// nor closes an item.
void CustomizationManager::repairState() {
    platform::Store& store = engine().store();
    platform::Log& log = engine().log();
    bool ironChanged = false;
    for (int t = 0; t < tabCount; ++t) {
        const std::string tab = std::to_string(t);
        const int bought = store.getInt(keys::indexOfUnlockable(t), 0);
        if (bought < 0 || bought > purchasesPerTab) {
            // A count below the range becomes 0 and one above it becomes purchasesPerTab: -3 turns
            // into 0, and 12 into 8.
            const int fixed = std::clamp(bought, 0, purchasesPerTab);
            store.setInt(keys::indexOfUnlockable(t), fixed);
            log.warning("store: tab " + tab + " had a purchase count of " + std::to_string(bought) +
                        ", outside 0..8; it now counts " + std::to_string(fixed));
        }
        const int chosen = store.getInt(keys::currentUnlockItem(t), 0);
        if (!validItem(chosen)) {
            store.setInt(keys::currentUnlockItem(t), 0);
            log.warning("store: tab " + tab + " had item " + std::to_string(chosen) +
                        " selected, outside 0..8; item 0 is selected instead");
            // Just tab 0's selection asks for a refresh of the GameManager's object, done once
            // after all tabs are repaired.
            if (t == 0) ironChanged = true;
        }

        // Every purchase n (1..8) must name an item; a bad or missing entry takes the first
        // item the order's good entries leave out, so the tab still sells all it shows.
        std::vector<std::int32_t>& list = order(t);
        // Missing entries are padded with -1, which validItem() rejects, so the passes below treat
        // them like bad ones.
        if (list.size() < static_cast<std::size_t>(itemsPerTab)) list.resize(static_cast<std::size_t>(itemsPerTab), -1);
        std::array<bool, itemsPerTab> named{};
        // Item 0 is free from the start, so it is marked as taken and never handed out as a
        // replacement.
        named[0] = true;
        bool damaged = false;
        // This pass only collects the good entries. Replacing at the same time could give away an
        // item that a later good entry names.
        for (int n = 1; n <= purchasesPerTab; ++n) {
            const std::int32_t item = list[static_cast<std::size_t>(n)];
            if (validItem(item))
                named[static_cast<std::size_t>(item)] = true;
            else
                damaged = true;
        }
        if (!damaged) continue;
        std::string bad;
        for (int n = 1; n <= purchasesPerTab; ++n) {
            std::int32_t& item = list[static_cast<std::size_t>(n)];
            if (validItem(item)) continue;
            bad += (bad.empty() ? "" : ", ") + std::to_string(item);
            // Picks the lowest item not yet named. If entries 1 to 8 are 3, -1, 5, 1, 2, 4, 6, 7,
            // only item 8 is free, so purchase 2 now unlocks item 8.
            auto left = std::find(named.begin() + 1, named.end(), false);
            item = left != named.end() ? static_cast<std::int32_t>(left - named.begin()) : n;
            if (left != named.end()) *left = true;
        }
        log.warning("store: tab " + tab + "'s unlock order names items outside 0..8 (" + bad +
                    "); they unlock items the order left out instead");
    }
    // A negative balance is only reported; the stored value stays unchanged.
    const int coins = store.getInt(keys::coins, keys::coinsAbsent);
    if (coins < 0)
        log.warning("store: the coin balance is " + std::to_string(coins) + "; nothing can be bought until it is " +
                    "earned back above the prices");
    if (GameManager* gm = GameManager::instance(engine()); ironChanged && gm) gm->updateSelectedObject();
}

// Clamps on every read, so callers get 0 to purchasesPerTab even if the store has changed since
// the repair.
int CustomizationManager::purchases(int tab) const {
    return std::clamp(engine().store().getInt(keys::indexOfUnlockable(tab), 0), 0, purchasesPerTab);
}

int CustomizationManager::selected(int tab) const {
    const int chosen = engine().store().getInt(keys::currentUnlockItem(tab), 0);
    return validItem(chosen) ? chosen : 0;
}

// Only a stored 1 counts as unlocked; an absent entry reads as 0 and stays locked.
bool CustomizationManager::unlocked(int tab, int item) const {
    return engine().store().getInt(keys::unlockItem(tab, item), 0) == 1;
}

platform::SceneObject* CustomizationManager::buyButton(int tab) const {
    switch (tab) {
    case 0: return Button1;
    case 1: return Button2;
    case 2: return Button3;
    default: return nullptr;
    }
}

// Any tab other than 0 or 1 gets the third list, so the caller must pass a valid tab; buyButton()
// and pictures() return null instead.
std::vector<std::int32_t>& CustomizationManager::order(int tab) {
    return tab == 0 ? orderUnlock1 : tab == 1 ? orderUnlock2 : orderUnlock3;
}

const std::vector<std::shared_ptr<platform::Sprite>>* CustomizationManager::pictures(int tab) const {
    switch (tab) {
    case 0: return &container1;
    case 1: return &container2;
    case 2: return &container3;
    default: return nullptr;
    }
}

platform::Vec3& CustomizationManager::capturedScale(int tab) {
    return tab == 0 ? initialButton1Scale : tab == 1 ? initialButton2Scale : initialButton3Scale;
}

// Redraws all grids from the store and changes no stored value, so it can be repeated after any
// write.
void CustomizationManager::updateStateCustomizations() {
    for (int t = 0; t < tabCount && t < static_cast<int>(gridContainers.size()); ++t) {
        const GridContainer* grid = gridContainers[static_cast<std::size_t>(t)];
        if (!grid) continue;
        const int chosen = selected(t);
        for (std::size_t i = 0; i < grid->gridItems.size(); ++i) {
            GridItem* item = grid->gridItems[i];
            if (!item) continue;
            const int index = static_cast<int>(i);
            if (item->BGSelectedState)
                item->BGSelectedState->color = index == chosen ? item->selectedColor : item->unselectedColor;
            const bool open = unlocked(t, index);
            setShown(item->IronImage, open);
            setShown(item->questionMark, !open);
        }
    }
    // Sold-out buttons are hidden here, but none is shown again; showing one is left to
    // tabChanged().
    for (int t = 0; t < tabCount; ++t)
        if (purchases(t) >= purchasesPerTab) setShown(buyButton(t), false);
}

void CustomizationManager::onTabOneChanged(bool state) { tabChanged(0, state); }
void CustomizationManager::onTabTwoChanged(bool state) { tabChanged(1, state); }
void CustomizationManager::onTabThreeChanged(bool state) { tabChanged(2, state); }

// Shows a tab's buy button while the tab is on and still has something to sell, growing it from
// nothing; otherwise hides it.
void CustomizationManager::tabChanged(int tab, bool state) {
    platform::SceneObject* button = buyButton(tab);
    if (!button) return;
    if (!state || purchases(tab) >= purchasesPerTab) {
        button->setActive(false);
        return;
    }
    button->setActive(true);
    platform::Transform& tf = button->transform();
    // Uses the scale captured in start() rather than the current one, which a quick tab switch may
    // have left partway through the animation.
    const platform::Vec3 home = capturedScale(tab);
    tf.setLocalScale(home);
    engine().tweens().scale(tf, home, 0.7f).from(platform::Vec3(0.f)).setEase(platform::Ease::OutQuad);
}

void CustomizationManager::adjustIndex(std::int32_t containerIndex, std::int32_t buttonIndex) {
    platform::Haptics& haptics = engine().services().haptics();
    // The range tests come first, so the store is asked only about a tab and item that exist. A
    // locked item is refused in the same way as a bad index.
    if (containerIndex < 0 || containerIndex >= tabCount || !validItem(buttonIndex) ||
        !unlocked(containerIndex, buttonIndex)) {
        haptics.request(HapticKind::Failure);
        return;
    }
    // Must precede the redraw, which reads the selection back from the store to choose the
    // highlighted item.
    engine().store().setInt(keys::currentUnlockItem(containerIndex), buttonIndex);
    updateStateCustomizations();
    if (GameManager* gm = GameManager::instance(engine())) gm->updateSelectedObject();
    haptics.request(HapticKind::Success);
}

// Returns the item the next purchase unlocks, or -1 for a bad or sold-out tab. With 2 items
// bought, n is 3 and entry 3 of the order list decides; if that entry is missing or out of range,
// item 3 itself is used.
int CustomizationManager::nextPurchase(int tab) const {
    if (tab < 0 || tab >= tabCount || purchases(tab) >= purchasesPerTab) return -1;
    const int n = purchases(tab) + 1;
    const std::vector<std::int32_t>& list = tab == 0 ? orderUnlock1 : tab == 1 ? orderUnlock2 : orderUnlock3;
    return static_cast<std::size_t>(n) < list.size() && validItem(list[static_cast<std::size_t>(n)])
               ? list[static_cast<std::size_t>(n)]
               : n;
}

void CustomizationManager::pressedButton(std::int32_t index) {
    platform::Engine& eng = engine();
    platform::Store& store = eng.store();
    platform::Haptics& haptics = eng.services().haptics();
    const int t = index;
    const std::int32_t p = price(t);
    const std::int32_t c = store.getInt(keys::coins, keys::coinsAbsent);
    // A tab outside 0..2 has nothing to sell, and neither has a sold-out one.
    if (t < 0 || t >= tabCount || purchases(t) >= purchasesPerTab || c < p) {
        haptics.request(HapticKind::Failure);
    } else {
        // Must be worked out before the purchase count is raised below, because nextPurchase()
        // derives n from the stored count; afterwards it would name the following item.
        const std::int32_t k = nextPurchase(t);
        store.setInt(keys::coins, c - p);
        store.setInt(keys::indexOfUnlockable(t), purchases(t) + 1);
        store.setInt(keys::unlockItem(t, k), 1);
        // The new item is also selected at once, replacing the tab's earlier choice.
        store.setInt(keys::currentUnlockItem(t), k);
        // Saving after all four writes keeps the payment, the count, the unlocked flag and the
        // selection together in this save.
        store.save();
        GameManager* gm = GameManager::instance(eng);
        if (gm) gm->updateScoreUI();
        updateStateCustomizations();
        if (gm) gm->updateSelectedObject();
        haptics.request(HapticKind::Success);
        if (SoundManager* sound = SoundManager::instance(eng)) sound->playUnlockedCustomizationSound();
    }
    // Logged for refused presses as well as for completed purchases.
    eng.log().info("store: buy pressed in tab " + std::to_string(t));
}

} // namespace game
