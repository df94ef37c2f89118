#pragma once
// CameraFit: the narrowest vertical field of view at which a perspective camera shows a set of
// world points inside a part of the screen, so a view can be fitted to any screen shape;
// with a lens shift (Camera::lensShift) too, so the points fill that part instead of
// sitting around the screen's centre. Pure functions; any thread.

#include <optional>
#include <span>

#include "platform/core/Math.h"

namespace platform {

/// A part of the screen as fractions of its width and height, (0, 0) bottom-left.
struct ScreenArea {
    float left = 0.f, bottom = 0.f, right = 1.f, top = 1.f;
};

/// The view matrix of a camera at `position` turned by `rotation` (the same as Camera's for
/// its object at that pose: it looks along its +z with its +y up).
Mat4 cameraViewAt(const Vec3& position, const Quat& rotation);

/// The vertical field of view in degrees at which every point, seen through `view` on a screen
/// of `aspect` (width over height), lands inside `area`. 0 for no points. Nothing (nullopt)
/// when no field of view below 179 degrees does it: a point at or behind the camera's plane,
/// or an area that leaves out the screen's centre.
std::optional<float> fieldOfViewToShow(const Mat4& view, float aspect, std::span<const Vec3> points,
                                       const ScreenArea& area);

/// A field of view (vertical, degrees) and a lens shift (Camera::lensShift) to go with it.
struct LensFit {
    float fieldOfView = 0.f;
    Vec2 shift{0.f};
};

/// The narrowest field of view, but never below `narrowest` degrees, at which every point
/// seen through `view` on a screen of `aspect` fits inside `area` once the lens is shifted;
/// and the shift that does it. Along the screen's axis that sets the field of view the points
/// span the area exactly; along the other, and along both when `narrowest` leaves room, the
/// shift is the smallest that keeps them inside (none when they fit unshifted). Nothing
/// (nullopt) for a point at or behind the camera's plane, an empty area, or a fit that needs
/// 179 degrees or more; no points: `narrowest`, unshifted.
std::optional<LensFit> lensFitToShow(const Mat4& view, float aspect, std::span<const Vec3> points,
                                     const ScreenArea& area, float narrowest = 0.f);

} // namespace platform
