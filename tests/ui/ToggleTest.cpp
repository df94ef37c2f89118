// Toggles on their own and as exclusive tabs.
#include "UiFixture.h"

namespace uitest {
namespace {

// Builds a row of tabs that share one group, then taps them or sets them from code and compares
// the reports in `lines`, the on/off states and the check marks. The group sits on the canvas
// object and the tabs are its children, so destroying that object removes them all. The pointers
// kept here own nothing and go stale once a tab is destroyed.
struct ToggleTest : UiFixture {
    std::vector<Toggle*> tabs;
    std::vector<Image*> checks;
    ToggleGroup* group = nullptr;

    // Call once per test with a count of at least 1, since tab 0 is switched on at the end.
    // Centres are 300 units apart from -300, so three tabs land at x = 120, 270 and 420 pixels; a
    // fourth would be centred at 570, off the 540 pixel screen.
    void makeTabs(int count, bool allowSwitchOff) {
        Canvas& hud = canvas();
        group = &hud.object().addComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < count; ++i) {
            const std::string name = "tab" + std::to_string(i);
            auto& image = widget(hud, name, {-300.f + 300.f * static_cast<float>(i), 0.f}, {200, 200});
            // The check mark covers the centre of its tab, exactly where click() taps. While it is
            // shown it takes the hit, and the press has to travel up to the Toggle on the parent.
            Image& check = widget(image, name + "check", {0, 0}, {50, 50});
            auto& toggle = image.object().addComponent<Toggle>();
            toggle.checkmark = &check;
            toggle.setGroup(group);
            toggle.onValueChanged = [this, name](bool on) { lines.push_back(name + (on ? " on" : " off")); };
            tabs.push_back(&toggle);
            checks.push_back(&check);
        }
        tabs[0]->setIsOn(true);
        // Drops the "tab0 on" report from the initial selection, so tests see just what they cause
        // themselves.
        lines.clear();
        rt.step();
    }
    void click(int tab) { rt.tap(pixels(*tabs[static_cast<std::size_t>(tab)])); }
    std::vector<bool> states() const {
        std::vector<bool> out;
        for (const Toggle* t : tabs) out.push_back(t->isOn());
        return out;
    }
};

TEST_F(ToggleTest, SwitchingATabOnSwitchesTheOthersOffAndEachReports) {
    makeTabs(3, false);
    click(1);
    // The order matters: the old tab reports off before the new one reports on.
    EXPECT_EQ(lines, (std::vector<std::string>{"tab0 off", "tab1 on"}));
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(group->activeToggle(), tabs[1]);
    EXPECT_FALSE(checks[0]->enabled());
    EXPECT_TRUE(checks[1]->enabled());

    lines.clear();
    click(1); // the selected tab stays selected
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));

    tabs[2]->setIsOn(true); // from code, same rule
    EXPECT_EQ(lines, (std::vector<std::string>{"tab1 off", "tab2 on"}));

    lines.clear();
    tabs[0]->setIsOnWithoutNotify(true); // restoring state: no reports, group untouched
    EXPECT_TRUE(lines.empty());
    // Two tabs are on at once, a state the group's rule would otherwise prevent.
    EXPECT_TRUE(tabs[0]->isOn() && tabs[2]->isOn());
}

TEST_F(ToggleTest, GroupThatAllowsSwitchOffLetsTheOnTabGo) {
    makeTabs(2, true);
    click(0);
    EXPECT_EQ(lines, (std::vector<std::string>{"tab0 off"}));
    EXPECT_EQ(group->activeToggle(), nullptr);
}

// This toggle has neither a group nor a check mark, so clicks must work with both unset. It starts
// off: the first tap reports true, the second false, and the third nothing.
TEST_F(ToggleTest, LoneToggleFlipsOnEveryClickAndNotWhenNotInteractable) {
    Canvas& hud = canvas();
    auto& image = widget(hud, "sound", {0, 0}, {200, 200});
    auto& toggle = image.object().addComponent<Toggle>();
    std::vector<bool> reports;
    toggle.onValueChanged = [&reports](bool on) { reports.push_back(on); };
    rt.step();
    rt.tap(pixels(image));
    rt.tap(pixels(image));
    toggle.interactable = false;
    rt.tap(pixels(image));
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(ToggleTest, GroupAndTogglesMayDieInEitherOrder) {
    makeTabs(3, false);
    // From here tabs[1] and checks[1] dangle, so states() must not be called again in this test.
    scene.destroy(tabs[1]->object());
    rt.step();
    EXPECT_EQ(group->toggles().size(), 2u);
    scene.destroy(group->object()); // takes the remaining tabs with it (they are its children)
    rt.step();
    // The search includes inactive objects, so a tab that was merely switched off would still be
    // found and fail the check.
    EXPECT_EQ(scene.findIncludingInactive("tab0"), nullptr);

    // A group on its own object, dying before the toggle that joined it.
    Canvas& other = canvas("other");
    auto& lone = widget(other, "lone", {0, 0}, {200, 200}).object().addComponent<Toggle>();
    auto& groupObject = scene.createObject("group");
    auto& g = groupObject.addComponent<ToggleGroup>();
    lone.setGroup(&g);
    scene.destroy(groupObject);
    rt.step();
    EXPECT_EQ(lone.group(), nullptr);
    // With its group gone the toggle must work alone, not reach through the old pointer.
    lone.setIsOn(true);
    EXPECT_TRUE(lone.isOn());
}

} // namespace
} // namespace uitest
