/*
 * Keeps one pressed flag in the engine's per-type instance state and flips it from the pointer
 * callbacks; the static accessor returns a reference, so callers need no listener object.
 */
#include "play/PointerListener.h"

#include "platform/engine/Engine.h"

namespace game {

namespace {
struct PointerState {
    bool pressed = false;
};
} // namespace

bool& PointerListener::_pressed(platform::Engine& engine) { return engine.instances().state<PointerState>().pressed; }

void PointerListener::onPointerDown(const platform::PointerEvent& /*event*/) {
    _pressed(engine()) = true;
    engine().log().info("PointerDown");
}

void PointerListener::onPointerUp(const platform::PointerEvent& /*event*/) {
    _pressed(engine()) = false;
    engine().log().info("PointerUp");
}

} // namespace game
