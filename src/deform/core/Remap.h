#pragma once
// Remap: the linear maps that turn an impact speed into a dent radius.
//
// Contract: pure functions; any thread. A degenerate source range (from == to) maps to the
// start of the target range instead of dividing by zero.

#include <glm/glm.hpp>

namespace game {

/// Keeps the direction of `value` and maps its length linearly from
/// [fromMagnitude1, toMagnitude1] onto [fromMagnitude2, toMagnitude2] (lengths below the
/// range extrapolate). Works per axis, so an axis with no length stays 0.
glm::vec3 RemapVector3(const glm::vec3& value, float fromMagnitude1, float toMagnitude1, float fromMagnitude2,
                       float toMagnitude2);

/// (value - from1) * (to2 - from2) / (to1 - from1) + from2; `from2` when from1 == to1.
float RemapFloat(float value, float from1, float to1, float from2, float to2);

} // namespace game
