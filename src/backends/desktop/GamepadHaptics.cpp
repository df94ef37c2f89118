/*
 * Plays haptic kinds as timed two-motor rumbles on a single game controller. The first connected
 * pad that can rumble is kept open until it is unplugged or this object is destroyed, and later
 * pads are ignored meanwhile. Each request is counted as felt or unfelt, depending on whether SDL
 * accepted it.
 */
#include "backends/desktop/GamepadHaptics.h"

#include <SDL.h>

namespace platform {

namespace {

struct Pulse {
    Uint16 low, high;
    Uint32 ms;
};

// Phones distinguish kinds by sharpness; on a pad the low motor is weight, the high one bite.
Pulse pulseFor(HapticKind kind) {
    switch (kind) {
    case HapticKind::SelectionChange: return {0, 0x3000, 25};
    case HapticKind::LightImpact: return {0x2000, 0x4000, 40};
    case HapticKind::MediumImpact: return {0x5000, 0x6000, 60};
    case HapticKind::HeavyImpact: return {0xA000, 0x8000, 90};
    case HapticKind::Success: return {0x3000, 0x7000, 120};
    case HapticKind::Warning: return {0x6000, 0x3000, 150};
    case HapticKind::Failure: return {0xC000, 0x4000, 220};
    case HapticKind::None: break;
    }
    return {0, 0, 0};
}

} // namespace

GamepadHaptics::~GamepadHaptics() {
    if (controller) SDL_GameControllerClose(controller);
}

void GamepadHaptics::rumble(HapticKind kind) {
    const Pulse p = pulseFor(kind);
    if (controller && p.ms > 0 && SDL_GameControllerRumble(controller, p.low, p.high, p.ms) == 0) {
        ++felt;
        return;
    }
    ++unfelt;
}

void GamepadHaptics::controllerAdded(int deviceIndex) {
    if (controller || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // A pad without motors is closed at once, so it doesn't block the slot for one that can
    // rumble.
    if (!SDL_GameControllerHasRumble(pad)) {
        SDL_GameControllerClose(pad);
        return;
    }
    controller = pad;
}

void GamepadHaptics::controllerRemoved(int instanceId) {
    if (!controller) return;
    // SDL reports removals by instance id, not by the device index used when adding, so the ids
    // are compared.
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) != instanceId) return;
    SDL_GameControllerClose(controller);
    controller = nullptr;
}

} // namespace platform
