#include "platform/ui/Button.h"

namespace platform {

void Button::clicked() {
    // A copy, so a handler that rebinds onClick does not pull the callable out from under itself.
    if (auto call = onClick) call();
}

} // namespace platform
