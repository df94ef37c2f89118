#pragma once
// SceneLayout: where the camera stands for each part of a level, in the world the assets are
// made for (board top in the x-z plane at y = 0, centred on the origin, +z away from the
// player). Laid out for a 540x960 portrait screen; on every screen shape the camera's field of
// view widens as far as it must (CameraFraming) to keep the iron's whole reach below the HUD
// and the closet whole.

#include "platform/core/Math.h"

namespace content::layout {

/// The camera's home pose: above and behind the board's near end, looking down at ~55 degrees.
inline constexpr platform::Vec3 cameraHome{0.f, 11.5f, -7.6f};
inline constexpr platform::Vec3 cameraLookAt{0.f, 0.f, 0.9f};
inline constexpr float cameraFieldOfView = 48.f;

/// The top of the screen the heads-up display covers while playing (its progress row), as a
/// share of the screen's height: the camera keeps the iron's reach below it.
inline constexpr float hudBand = 0.08f;

/// The completion sequence slides the camera along world x to this value (a fixed part of the
/// level-completion sequence); the closet stands where the camera then looks.
inline constexpr float closetCameraX = -39.15f;

/// The level-complete pose: pulled back and up from the closet.
inline constexpr platform::Vec3 cameraLevelComplete{closetCameraX, 14.5f, -10.5f};
/// The store pose: close to the iron waiting at its start, looking down past it so the iron
/// shows in the upper part of the screen, above the store panel.
inline constexpr platform::Vec3 cameraStore{1.2f, 5.2f, -7.2f};
inline constexpr platform::Vec3 storeLookAt{0.47f, 0.29f, -4.29f};

/// The 3D title logo floats over the far end of the board.
inline constexpr platform::Vec3 titleLogo{0.f, 3.6f, 3.2f};

/// Where the floating "+N" texts start above the iron (the progress routine adds 2 on y).
inline constexpr float plusOneTextHeight = 0.9f;

} // namespace content::layout
