#pragma once
// ToggleGroup: makes its toggles exclusive, like tabs — at most one is on. Toggles join with
// `Toggle::setGroup`. Main thread only.

#include <vector>

#include "platform/core/Component.h"

namespace platform {

class Toggle;

class ToggleGroup : public Component {
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;
    ToggleGroup(const ToggleGroup&) = delete;
    ToggleGroup& operator=(const ToggleGroup&) = delete;

    /// Clicking the toggle that is on switches it off (otherwise it stays on).
    bool allowSwitchOff = false;

    /// Members in the order they joined.
    const std::vector<Toggle*>& toggles() const { return members; }
    /// The member that is on, or nullptr.
    Toggle* activeToggle() const;
    /// Switches every member off, each reporting it.
    void setAllTogglesOff();

private:
    friend class Toggle;
    void add(Toggle* toggle);
    void remove(Toggle* toggle);
    void switchOthersOff(Toggle* keep);
    std::vector<Toggle*> members;
};

} // namespace platform
