// The customization store: what a fresh install shows, purchases by price and unlock order,
// selection by tapping, the buy buttons' tabs, and damaged saved state.
#include "StoreFixture.h"

#include <climits>

namespace storetest {
namespace {

using game::keys::coins;
using game::keys::currentUnlockItem;
using game::keys::indexOfUnlockable;
using game::keys::unlockItem;

// The press loop at the end runs with no coins, so the failure count of 3 is one refusal per tab,
// and neither the balance nor a purchase count moves.
TEST(Store, FreshInstallShowsItemZeroOfEveryTabAndSellsNothing) {
    StoreScene s;
    // The fixture never fills the grids' item lists; the store does so during this first step.
    // Reading `shown` or `item_` before it would index into empty lists.
    s.rt.step();
    ASSERT_EQ(CustomizationManager::instance(s.rt.engine()), s.store);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(s.shown(t), "S????????") << "tab " << t;
        EXPECT_EQ(s.data().getInt(unlockItem(t, 0)), 1);
        EXPECT_EQ(s.store->gridContainers[static_cast<std::size_t>(t)]->index, t);
        // Each grid holds its items as children, in item order, with the tab's pictures.
        for (int i = 0; i < 9; ++i) {
            game::GridItem& item = s.item_(t, i);
            EXPECT_EQ(item.indexOfItem, i);
            EXPECT_EQ(&item.transform(), s.store->gridContainers[static_cast<std::size_t>(t)]->transform().child(i));
            EXPECT_EQ(item.IronImage->sprite, s.pictures[t][i]);
        }
    }
    for (int t = 0; t < 3; ++t) s.store->pressedButton(t);
    EXPECT_EQ(s.haptics(HapticKind::Failure), 3);
    EXPECT_EQ(s.coins(), 0);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(s.data().getInt(indexOfUnlockable(t)), 0);
}

TEST(Store, APurchaseCostsTheTabsPriceUnlocksTheNextItemOfItsOrderAndSaves) {
    struct Case {
        int coins, tab;
        bool bought;
        int left;
    };
    // The rows sit on both sides of the price: 149 coins are refused in tab 0 but leave 99 in tab
    // 2, where an item costs 50, while 150 is exactly enough in tabs 0 and 1. The last row checks
    // that the price is subtracted from a larger balance: 1000 - 150 = 850.
    const Case cases[] = {{149, 0, false, 149}, {149, 2, true, 99}, {150, 0, true, 0},
                          {150, 1, true, 0},    {49, 2, false, 49}, {1000, 1, true, 850}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " with " + std::to_string(c.coins) + " coins");
        // A new scene per row starts the haptic counts, the audio log and the saved state afresh,
        // so the counts of 1 below belong to this row's single press.
        StoreScene s([&](Store& d) { d.setInt(coins, c.coins); });
        s.rt.step();
        ScopedLogCapture log(s.rt.engine().log());
        s.store->pressedButton(c.tab);
        EXPECT_EQ(s.coins(), c.left);
        EXPECT_TRUE(log.contains(LogLevel::Info, "store: buy pressed in tab " + std::to_string(c.tab)));
        // With a purchase count of 0 the next item is entry 1, since entry 0 is the item that is
        // open from the start.
        const int first = c.tab == 0 ? 3 : c.tab == 1 ? 8 : 1; // entry 1 of the tab's order
        if (!c.bought) {
            EXPECT_EQ(s.haptics(HapticKind::Failure), 1);
            EXPECT_EQ(s.data().getInt(indexOfUnlockable(c.tab)), 0);
            EXPECT_EQ(s.rt.audioLog().plays("unlocked").size(), 0u);
            continue;
        }
        EXPECT_EQ(s.haptics(HapticKind::Success), 1);
        EXPECT_EQ(s.rt.audioLog().plays("unlocked").size(), 1u);
        std::string expect = "o????????";
        expect[static_cast<std::size_t>(first)] = 'S';
        EXPECT_EQ(s.shown(c.tab), expect);
        // Saved at once: a restart finds the coins, the count, the item and the selection.
        EXPECT_EQ(s.saved(coins), c.left);
        EXPECT_EQ(s.saved(indexOfUnlockable(c.tab)), 1);
        EXPECT_EQ(s.saved(unlockItem(c.tab, first)), 1);
        EXPECT_EQ(s.saved(currentUnlockItem(c.tab)), first);
    }
}

// The 2000 coins outlast both tabs: eight purchases at 50 leave 1600, and eight more at 150 still
// leave 400. The ninth press in tab 2 is therefore refused because the tab is sold out, not for
// want of coins.
TEST(Store, EightPurchasesSellOutATabForGood) {
    StoreScene s([](Store& d) { d.setInt(coins, 2000); });
    s.rt.step();
    // Tab 2's order is 1..8 in turn; its buy button shows while the tab is on.
    s.store->onTabThreeChanged(true);
    for (int n = 1; n <= 8; ++n) {
        s.store->pressedButton(2);
        EXPECT_EQ(s.data().getInt(currentUnlockItem(2)), n);
        EXPECT_EQ(s.buys[2]->activeSelf(), n < 8) << "after purchase " << n;
    }
    s.store->onTabThreeChanged(true);
    EXPECT_FALSE(s.buys[2]->activeSelf()) << "switching the tab on again keeps it hidden";
    EXPECT_EQ(s.shown(2), "ooooooooS");
    EXPECT_EQ(s.coins(), 2000 - 8 * 50);
    // A ninth press (the button is hidden, but a binding could still call it) sells nothing.
    s.store->pressedButton(2);
    EXPECT_EQ(s.coins(), 2000 - 8 * 50);
    EXPECT_EQ(s.data().getInt(indexOfUnlockable(2)), 8);
    // Tab 0's order names item 1 twice, and 9, which takes item 7, the first it leaves out:
    // the repeated purchase unlocks nothing new, and item 8 stays locked.
    for (int n = 1; n <= 8; ++n) s.store->pressedButton(0);
    // The purchases run through 3, 1, 4, 1, 5, 7 (in place of 9), 2 and 6. The last one bought is
    // selected, hence the 'S' at item 6.
    EXPECT_EQ(s.shown(0), "ooooooSo?");
}

TEST(Store, TappingAnUnlockedItemSelectsItALockedOneIsRefused) {
    // The purchase count stays 0 here: an item's own unlock flag is enough to show it open,
    // whatever the count says.
    StoreScene s([](Store& d) {
        d.setInt(unlockItem(1, 4), 1);
        d.setInt(currentUnlockItem(1), 4);
    });
    s.rt.step();
    // The clones exist only after the first step, so they can't be placed earlier. They are 90
    // wide but set 60 apart, so neighbours overlap; a tap at a centre still hits one item, as the
    // next one's edge begins 15 units away.
    s.layOut();
    s.rt.step();
    EXPECT_EQ(s.shown(1), "o???S????");

    s.rt.tap(s.itemCentre(1, 0));
    EXPECT_EQ(s.shown(1), "S???o????");
    EXPECT_EQ(s.haptics(HapticKind::Success), 1);
    s.rt.tap(s.itemCentre(1, 0)); // the selected one again: accepted again
    EXPECT_EQ(s.haptics(HapticKind::Success), 2);
    s.rt.tap(s.itemCentre(1, 5)); // locked
    EXPECT_EQ(s.haptics(HapticKind::Failure), 1);
    EXPECT_EQ(s.shown(1), "S???o????");
    // Other tabs keep their own selection.
    EXPECT_EQ(s.shown(0), "S????????");
    // A selection is not a save point: a restart now would still find item 4.
    EXPECT_EQ(s.data().getInt(currentUnlockItem(1)), 0);
    EXPECT_EQ(s.saved(currentUnlockItem(1)), 4);
}

TEST(Store, ATabSwitchedOnPopsItsBuyButtonInUnlessSoldOut) {
    StoreScene s([](Store& d) { d.setInt(indexOfUnlockable(1), 8); });
    s.rt.step();
    // Read before the tab is switched on, because the pop-in animates this very scale. It is the
    // 1.5 set by the fixture: after 0.3 s the button must be partway there, and after 0.8 s at it
    // again.
    const Vec3 home = s.buys[2]->transform().localScale();
    s.store->onTabThreeChanged(true);
    EXPECT_TRUE(s.buys[2]->activeSelf());
    s.rt.runFor(0.3f);
    const float part = s.buys[2]->transform().localScale().x;
    EXPECT_GT(part, 0.1f);
    EXPECT_LT(part, home.x);
    s.rt.runFor(0.5f);
    EXPECT_NEAR(s.buys[2]->transform().localScale().x, home.x, 1e-4f);
    s.store->onTabThreeChanged(false);
    EXPECT_FALSE(s.buys[2]->activeSelf());
    s.store->onTabTwoChanged(true); // sold out
    EXPECT_FALSE(s.buys[1]->activeSelf());
    s.store->onTabOneChanged(false);
    // This button starts out active in the fixture, so its being hidden here comes from the
    // switch-off.
    EXPECT_FALSE(s.buys[0]->activeSelf());
}

TEST(Store, DamagedSavedStateIsMendedWithOneLineAndTheGridStaysWhole) {
    struct Case {
        // `damage` edits the saved state before the store starts, `line` is a part of the warning
        // that the start must log, and `check` runs afterwards on the started scene.
        const char* what;
        std::function<void(Store&)> damage;
        std::vector<std::vector<std::int32_t>> orders;
        const char* line;
        std::function<void(StoreScene&)> check;
    };
    // Valid orders, so that a row's own damage is the sole cause of its warning; the fixture's
    // default order for tab 0 names 9 and would add another. Purchase n also unlocks item n, which
    // keeps the expected strings simple.
    const std::vector<std::vector<std::int32_t>> plain{
        {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    const Case cases[] = {
        {"count above 8", [](Store& d) { d.setInt(indexOfUnlockable(0), 12); }, plain, "purchase count of 12",
         [](StoreScene& s) {
             // 12 is brought down to 8, which means sold out: the button hides and the 500 coins
             // can't be spent.
             EXPECT_EQ(s.data().getInt(indexOfUnlockable(0)), 8);
             EXPECT_FALSE(s.buys[0]->activeSelf());
             s.data().setInt(coins, 500);
             s.store->pressedButton(0);
             EXPECT_EQ(s.coins(), 500);
         }},
        {"negative count", [](Store& d) { d.setInt(indexOfUnlockable(2), INT_MIN); }, plain, "purchase count of",
         [](StoreScene& s) {
             s.data().setInt(coins, 50);
             s.store->pressedButton(2);
             // The count restarts from 0, so the first purchase brings it to 1 and opens item 1.
             EXPECT_EQ(s.data().getInt(indexOfUnlockable(2)), 1);
             EXPECT_EQ(s.shown(2), "oS???????");
         }},
        {"selection beyond 8", [](Store& d) { d.setInt(currentUnlockItem(1), 42); }, plain, "item 42 selected",
         [](StoreScene& s) {
             EXPECT_EQ(s.shown(1), "S????????");
             // The fallback to item 0 is written back to the stored selection as well as shown.
             EXPECT_EQ(s.data().getInt(currentUnlockItem(1)), 0);
         }},
        {"negative selection", [](Store& d) { d.setInt(currentUnlockItem(0), -1); }, plain, "item -1 selected",
         [](StoreScene& s) { EXPECT_EQ(s.shown(0), "S????????"); }},
        {"negative coins", [](Store& d) { d.setInt(coins, -30); }, plain, "coin balance is -30",
         [](StoreScene& s) {
             s.store->pressedButton(2);
             // Unlike a bad count or selection, a negative balance is reported but kept as it is;
             // purchases are simply refused.
             EXPECT_EQ(s.coins(), -30);
             EXPECT_EQ(s.haptics(HapticKind::Failure), 1);
         }},
        {"order beyond 0..8",
         [](Store&) {},
         {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 9, 2, -2, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
         "tab 1's unlock order names items outside 0..8 (9, -2)",
         [](StoreScene& s) {
             // Exactly eight purchases' worth. The order leaves out 1 and 3, and the entries 9 and
             // -2 must take those two between them for the eight purchases to open everything.
             s.data().setInt(coins, 8 * 150);
             for (int n = 0; n < 8; ++n) s.store->pressedButton(1);
             EXPECT_EQ(s.coins(), 0);
             EXPECT_EQ(s.shown(1).find('?'), std::string::npos) << s.shown(1) << ": all nine are unlocked";
         }},
        {"order too short",
         [](Store&) {},
         {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 5}},
         "tab 2's unlock order names items outside 0..8",
         [](StoreScene& s) {
             // Entries 2 to 8 are missing from {0, 5}, yet eight purchases must still open eight
             // different items.
             s.data().setInt(coins, 8 * 50);
             for (int n = 0; n < 8; ++n) s.store->pressedButton(2);
             EXPECT_EQ(s.shown(2).find('?'), std::string::npos) << s.shown(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreScene s(c.damage, c.orders);
        // The capture has to be in place before the first step, as the store checks its saved
        // state and logs while starting.
        ScopedLogCapture log(s.rt.engine().log());
        s.rt.step();
        int warnings = 0;
        for (const auto& line : log.lines()) warnings += line.level == LogLevel::Warning;
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(log.contains(LogLevel::Warning, c.line)) << (log.lines().empty() ? "" : log.lines().back().text);
        // `shown` also expects, for each item, that exactly one of picture and question mark is
        // on, so calling it checks the grids beyond the length.
        for (int t = 0; t < 3; ++t) EXPECT_EQ(s.shown(t).size(), 9u);
        // Runs last because the checks spend coins and press buttons, which changes the state and
        // adds log lines.
        c.check(s);
    }
}

} // namespace
} // namespace storetest
