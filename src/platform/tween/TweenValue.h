#pragma once
// Tween values live in one Vec4 whatever they animate; these pack the typed ones into it.
// Private to the tween module.

#include "platform/core/Math.h"

namespace platform::tweenValue {

inline Vec4 pack(float f) { return {f, 0.f, 0.f, 0.f}; }
inline Vec4 pack(const Vec3& v) { return {v, 0.f}; }
inline Vec4 pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec4 pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }

} // namespace platform::tweenValue
