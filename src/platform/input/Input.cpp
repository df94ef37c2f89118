#include "platform/input/Input.h"

namespace platform {

void Input::pointerPress(Vec2 pixels) { pointerEvents.push_back({PointerEventKind::Press, pixels}); }
void Input::pointerMove(Vec2 pixels) { pointerEvents.push_back({PointerEventKind::Move, pixels}); }
void Input::pointerRelease(Vec2 pixels) { pointerEvents.push_back({PointerEventKind::Release, pixels}); }
void Input::keyEvent(Key k, bool down) { keyEvents.emplace_back(k, down); }
void Input::mouseButtonEvent(MouseButton b, bool down) {
    // The left button is the primary pointer; the others are plain buttons. It clicks where
    // the pointer was last moved to, which may not have been latched yet.
    if (b == MouseButton::Left) {
        if (down)
            pointerPress(queuedPointerPosition());
        else
            pointerRelease(queuedPointerPosition());
        return;
    }
    buttonEvents.emplace_back(b, down);
}

bool Input::mouseButton(MouseButton b) const {
    return b == MouseButton::Left ? held : buttons[static_cast<std::size_t>(b)];
}

bool Input::mouseButtonWentDown(MouseButton b) const {
    return b == MouseButton::Left ? wentDown : buttonsDown[static_cast<std::size_t>(b)];
}

float Input::axis(Axis a) const {
    float v = 0.f;
    if (a == Axis::Horizontal) {
        if (key(Key::D) || key(Key::Right)) v += 1.f;
        if (key(Key::A) || key(Key::Left)) v -= 1.f;
    } else {
        if (key(Key::W) || key(Key::Up)) v += 1.f;
        if (key(Key::S) || key(Key::Down)) v -= 1.f;
    }
    return v;
}

Vec2 Input::queuedPointerPosition() const { return pointerEvents.empty() ? position : pointerEvents.back().position; }

void Input::releaseAll() {
    // What is held once the queue has been latched, not only what is held now: a press still
    // waiting in the queue must end too.
    if (held || (!pointerEvents.empty() && pointerEvents.back().kind != PointerEventKind::Release))
        pointerRelease(queuedPointerPosition());
    std::array<bool, kKeys> keyHeld = keys;
    for (const auto& [k, down] : keyEvents) keyHeld[index(k)] = down;
    for (std::size_t k = 0; k < kKeys; ++k)
        if (keyHeld[k]) keyEvents.emplace_back(static_cast<Key>(k), false);
    std::array<bool, kButtons> buttonHeld = buttons;
    for (const auto& [b, down] : buttonEvents) buttonHeld[static_cast<std::size_t>(b)] = down;
    for (std::size_t b = 0; b < kButtons; ++b)
        if (buttonHeld[b]) buttonEvents.emplace_back(static_cast<MouseButton>(b), false);
}

void Input::beginFrame() {
    wentDown = wentUp = false;
    // Consume pointer events until one would undo a transition already made this frame.
    while (!pointerEvents.empty()) {
        const PointerEvent e = pointerEvents.front();
        if (e.kind == PointerEventKind::Press) {
            if (wentUp || wentDown) break; // a second transition waits for the next frame
            if (!held) {
                held = true;
                wentDown = true;
            }
        } else if (e.kind == PointerEventKind::Release) {
            if (wentDown || wentUp) break;
            if (held) {
                held = false;
                wentUp = true;
            }
        }
        position = e.position;
        pointerEvents.pop_front();
    }

    keysDown.fill(false);
    keysUp.fill(false);
    std::array<bool, kKeys> changed{};
    while (!keyEvents.empty()) {
        const auto [k, down] = keyEvents.front();
        const std::size_t i = index(k);
        if (changed[i] && keys[i] != down) break; // same rule as the pointer
        if (keys[i] != down) {
            keys[i] = down;
            (down ? keysDown : keysUp)[i] = true;
            changed[i] = true;
        }
        keyEvents.pop_front();
    }

    buttonsDown.fill(false);
    std::array<bool, kButtons> buttonChanged{};
    while (!buttonEvents.empty()) {
        const auto [b, down] = buttonEvents.front();
        const std::size_t i = static_cast<std::size_t>(b);
        if (buttonChanged[i] && buttons[i] != down) break;
        if (buttons[i] != down) {
            buttons[i] = down;
            if (down) buttonsDown[i] = true;
            buttonChanged[i] = true;
        }
        buttonEvents.pop_front();
    }

    motion = pendingMotion;
    pendingMotion = Vec2(0.f);
    scroll = pendingScroll;
    pendingScroll = 0.f;
}

} // namespace platform
