#pragma once
// Button: calls `onClick` when a press that began on it is released over it. Content binds
// the operation: `button.onClick = [ui] { ui->pressedPlayBTN(); };`. Main thread only.

#include <functional>

#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable {
public:
    std::function<void()> onClick;

protected:
    void clicked() override;
};

} // namespace platform
