#pragma once
// CameraFit: the narrowest vertical field of view at which a perspective camera shows a set of
// world points inside a part of the screen, so a view can be fitted to any screen shape.
// Pure functions; any thread.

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

} // namespace platform
