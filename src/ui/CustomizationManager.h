#pragma once
// CustomizationManager: the customization store's logic. Three tabs of nine items each; coins
// buy the next item of a tab's unlock order, which is selected at once; tapping an unlocked
// item selects it. Only tab 0's selection changes the game (the iron model on the board);
// the other two are kept and highlighted for the player's own pleasure.
//
// Contract:
// - All state lives in the stored keys ("ir_it_c", "indexOfUnlockable" + t, "unlockItem_" +
//   t + "_" + i, "Current_unlockItem_" + t); the component keeps only what the screen shows.
//   A purchase saves the store; a selection becomes durable at the next save point.
// - `instance(engine)` finds it from its start until it is destroyed (the engine's lookups;
//   a store that dies after its successor has started leaves the successor in place).
// - Damaged state never breaks the grid and never crashes: at start a stored purchase count
//   outside 0..8 or a selection outside 0..8 is put back in range, and an unlock order entry
//   naming an item outside 0..8 (or a missing entry) is replaced by an item the order leaves
//   out; each repair writes one warning line. A negative coin balance is reported the same
//   way and buys nothing. A purchase never takes the balance below zero, and a sold-out tab
//   or a tab number outside 0..2 sells nothing.
// - The buy buttons and tab toggles are bound to the handlers below by the scene. Main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"

namespace platform {
class Engine;
class SceneObject;
class Sprite;
} // namespace platform

namespace game {

class GridContainer;

class CustomizationManager : public platform::Component {
public:
    static constexpr int tabCount = 3;
    static constexpr int itemsPerTab = 9;
    /// Purchases a tab offers: items 1 to 8 (item 0 is always unlocked).
    static constexpr int purchasesPerTab = 8;
    /// Prices in coins, by tab.
    static constexpr std::array<std::int32_t, tabCount> prices{150, 150, 50};
    static constexpr std::int32_t price(int tab) {
        return tab >= 0 && tab < tabCount ? prices[static_cast<std::size_t>(tab)] : 0;
    }

    /// The store of the engine's loaded game scene (null before start and after destruction).
    static CustomizationManager* instance(platform::Engine& engine);

    /// The buy buttons of tabs 0, 1 and 2.
    platform::SceneObject* Button1 = nullptr;
    platform::SceneObject* Button2 = nullptr;
    platform::SceneObject* Button3 = nullptr;
    /// Captured when the component starts: the buy buttons' local scales.
    platform::Vec3 initialButton1Scale{1.f};
    platform::Vec3 initialButton2Scale{1.f};
    platform::Vec3 initialButton3Scale{1.f};
    /// The template of one item button (it carries a GridItem whose button calls pressedBTN).
    platform::Prefab gridItemObject;
    /// The grids of tabs 0, 1 and 2.
    std::vector<GridContainer*> gridContainers;
    /// The item pictures of tabs 0, 1 and 2, by item index.
    std::vector<std::shared_ptr<platform::Sprite>> container1;
    std::vector<std::shared_ptr<platform::Sprite>> container2;
    std::vector<std::shared_ptr<platform::Sprite>> container3;
    /// The unlock orders: entry n is the item the n-th purchase of the tab unlocks (n 1..8).
    std::vector<std::int32_t> orderUnlock1;
    std::vector<std::int32_t> orderUnlock2;
    std::vector<std::int32_t> orderUnlock3;

    void start() override;
    void onDestroy() override;
    ~CustomizationManager() override;

    // ---- Bound in the scene ---------------------------------------------------------------
    void onTabOneChanged(bool state);
    void onTabTwoChanged(bool state);
    void onTabThreeChanged(bool state);
    /// A buy button: tab `index` (0, 1, 2) sells the next item of its unlock order.
    void pressedButton(std::int32_t index);

    // ---- Called in code -------------------------------------------------------------------
    /// Selects item `buttonIndex` of tab `containerIndex` when it is unlocked.
    void adjustIndex(std::int32_t containerIndex, std::int32_t buttonIndex);
    /// Refreshes every grid (pictures, question marks, tints) and hides sold-out buy buttons.
    void updateStateCustomizations();

    /// The stored purchase count of a tab, read within 0..8.
    int purchases(int tab) const;
    /// The stored selection of a tab, read within 0..8.
    int selected(int tab) const;
    /// The item the next purchase of tab `tab` unlocks, or -1 when the tab is sold out (or
    /// outside 0..2).
    int nextPurchase(int tab) const;
    /// True when item `item` of tab `tab` is unlocked.
    bool unlocked(int tab, int item) const;
    /// The buy button of a tab (null for a tab outside 0..2).
    platform::SceneObject* buyButton(int tab) const;

private:
    void tabChanged(int tab, bool state);
    std::vector<std::int32_t>& order(int tab);
    const std::vector<std::shared_ptr<platform::Sprite>>* pictures(int tab) const;
    platform::Vec3& capturedScale(int tab);
    /// Puts damaged stored values and unlock orders back in range, one warning line each.
    void repairState();
};

} // namespace game
