#pragma once
// Toggle: an on/off switch. A click flips it; in a ToggleGroup a click on the one that is on
// leaves it on (unless the group allows all off) and switching one on switches the others
// off first, each reporting its change through `onValueChanged`. The optional checkmark
// graphic is enabled while on. Main thread only.

#include <functional>

#include "platform/ui/Selectable.h"

namespace platform {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Toggle() = default;
    ~Toggle() override;
    Toggle(const Toggle&) = delete;
    Toggle& operator=(const Toggle&) = delete;

    /// Told every time the state changes, whoever changed it.
    std::function<void(bool)> onValueChanged;
    /// Shown (enabled) while on; may be nullptr. Must live as long as the toggle (a child).
    Graphic* checkmark = nullptr;

    bool isOn() const { return on; }
    /// Changes the state and reports it (nothing when unchanged). Content may switch a grouped
    /// toggle off this way even where a click could not.
    void setIsOn(bool value);
    /// Changes the state without reporting it or touching the group (restoring saved state).
    void setIsOnWithoutNotify(bool value);

    /// Joins a group (nullptr: leaves it). Joining while on switches the group's others off.
    void setGroup(ToggleGroup* group);
    ToggleGroup* group() const { return joined; }

    void awake() override;

protected:
    void clicked() override;

private:
    friend class ToggleGroup;
    void showState();
    bool on = false;
    ToggleGroup* joined = nullptr;
};

} // namespace platform
