/*
 * Holds the on/off state, mirrors it in the checkmark and passes each switch-on to the group so
 * the other members go off.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace platform {

Toggle::~Toggle() {
    if (joined) joined->remove(this);
}

void Toggle::awake() {
    Selectable::awake();
    showState();
}

void Toggle::setIsOn(bool value) {
    if (on == value) return;
    on = value;
    showState();
    // `on` is already true here, and the others are switched with false, which never re-enters
    // this branch, so the calls cannot loop.
    if (on && joined) joined->switchOthersOff(this);
    // Calls a copy, so a handler may replace `onValueChanged` while it is running.
    if (auto report = onValueChanged) report(on);
}

void Toggle::setIsOnWithoutNotify(bool value) {
    on = value;
    showState();
}

void Toggle::setGroup(ToggleGroup* group) {
    if (joined == group) return;
    if (joined) joined->remove(this);
    joined = group;
    if (joined) {
        joined->add(this);
        if (on) joined->switchOthersOff(this);
    }
}

void Toggle::clicked() {
    if (on && joined && !joined->allowSwitchOff) return; // a tab stays selected when pressed again
    setIsOn(!on);
}

void Toggle::showState() {
    if (checkmark) checkmark->setEnabled(on);
}

} // namespace platform
