#pragma once
// Input: what the player did, latched once per frame.
//
// Contract: a backend (desktop window, headless script) feeds events as they happen; the
// Engine calls `beginFrame()` first thing in every frame, and from then until the next
// frame every query answers for that frame. The primary pointer is the left mouse button
// or the first finger; its position is in pixels with the origin at the bottom-left.
// A press and its release arriving within one frame are spread over two frames, so a quick
// tap is never lost (held and went-down in the first, went-up in the second). Axes are
// raw: -1, 0 or 1 from WASD and the arrow keys. Main thread only.

#include <array>
#include <cstdint>
#include <deque>

#include "platform/core/Math.h"

namespace platform {

enum class Key : std::uint8_t {
    Unknown,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Escape,
    Enter,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    LeftShift,
    RightShift,
    LeftControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };
enum class Axis : std::uint8_t { Horizontal, Vertical };

class Input {
public:
    // Queries for the current frame.
    bool pointerHeld() const { return held; }
    bool pointerWentDown() const { return wentDown; }
    bool pointerWentUp() const { return wentUp; }
    /// Pixels, origin bottom-left. Keeps the last known position while nothing is pressed.
    Vec2 pointerPosition() const { return position; }

    bool key(Key k) const { return keys[index(k)]; }
    bool keyWentDown(Key k) const { return keysDown[index(k)]; }
    bool keyWentUp(Key k) const { return keysUp[index(k)]; }
    bool mouseButton(MouseButton b) const;
    bool mouseButtonWentDown(MouseButton b) const;
    float axis(Axis a) const;
    /// Mouse motion this frame in pixels (+y up), also while the cursor is locked.
    Vec2 mouseDelta() const { return motion; }
    /// Wheel movement this frame: positive away from the player.
    float scrollDelta() const { return scroll; }

    /// Asks the backend to capture and hide the cursor (relative mouse mode).
    void setCursorLocked(bool locked) { cursorLock = locked; }
    bool cursorLocked() const { return cursorLock; }

    // Backend side: events in the order they happened.
    void pointerPress(Vec2 pixels);
    void pointerMove(Vec2 pixels);
    void pointerRelease(Vec2 pixels);
    void keyEvent(Key k, bool down);
    void mouseButtonEvent(MouseButton b, bool down);
    void mouseMotion(Vec2 deltaPixels) { pendingMotion += deltaPixels; }
    void scrollEvent(float amount) { pendingScroll += amount; }
    /// Forgets everything held (focus lost): pending presses end with a release next frame.
    void releaseAll();

    /// Engine side: latch the events of this frame.
    void beginFrame();

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    /// Where the last queued pointer event happened (the latched position when none is queued).
    Vec2 queuedPointerPosition() const;
    enum class PointerEventKind : std::uint8_t { Press, Move, Release };
    struct PointerEvent {
        PointerEventKind kind;
        Vec2 position;
    };

    std::deque<PointerEvent> pointerEvents;
    bool held = false, wentDown = false, wentUp = false;
    Vec2 position{0.f};

    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
    std::array<bool, kKeys> keys{}, keysDown{}, keysUp{};
    std::deque<std::pair<Key, bool>> keyEvents;

    static constexpr std::size_t kButtons = static_cast<std::size_t>(MouseButton::Count);
    std::array<bool, kButtons> buttons{}, buttonsDown{};
    std::deque<std::pair<MouseButton, bool>> buttonEvents;

    Vec2 motion{0.f}, pendingMotion{0.f};
    float scroll = 0.f, pendingScroll = 0.f;
    bool cursorLock = false;
};

} // namespace platform
