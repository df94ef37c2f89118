#include "play/PointerListener.h"

#include "platform/engine/Engine.h"

namespace game {

bool PointerListener::_pressed = false;

void PointerListener::onPointerDown(const platform::PointerEvent& /*event*/) {
    _pressed = true;
    engine().log().info("PointerDown");
}

void PointerListener::onPointerUp(const platform::PointerEvent& /*event*/) {
    _pressed = false;
    engine().log().info("PointerUp");
}

} // namespace game
