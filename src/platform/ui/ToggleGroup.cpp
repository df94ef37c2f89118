/*
 * Keeps the member list behind exclusive toggles; the toggles call in to join, leave or switch the
 * rest off.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace platform {

ToggleGroup::~ToggleGroup() {
    // Toggles that outlive the group must not call back into it from their destructors.
    for (Toggle* t : members) t->joined = nullptr;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : members)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
    // A copy: a report may make a toggle leave the group.
    for (Toggle* t : std::vector<Toggle*>(members))
        if (std::find(members.begin(), members.end(), t) != members.end()) t->setIsOn(false);
}

void ToggleGroup::add(Toggle* toggle) {
    if (std::find(members.begin(), members.end(), toggle) == members.end()) members.push_back(toggle);
}

void ToggleGroup::remove(Toggle* toggle) { std::erase(members, toggle); }

void ToggleGroup::switchOthersOff(Toggle* keep) {
    // Each switch-off can run a handler that removes toggles, so the loop walks a copy and looks
    // each pointer up in the live list before using it.
    for (Toggle* t : std::vector<Toggle*>(members))
        if (t != keep && std::find(members.begin(), members.end(), t) != members.end()) t->setIsOn(false);
}

} // namespace platform
