#pragma once
// Math: the engine's vector, rotation and colour vocabulary on top of GLM.
//
// World space is left-handed: +x right, +y up, +z forward. Euler angles are degrees,
// applied z first, then x, then y (q = qy * qx * qz), and read back in [0, 360).
// Pure functions; any thread.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Red, green, blue, alpha, each 0..1 (values outside are kept; backends clamp).
struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    /// From 0xRRGGBB, opaque.
    static constexpr Color hex(unsigned rgb, float alpha = 1.f) {
        return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.f,
                static_cast<float>(rgb & 0xFFu) / 255.f, alpha};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

Color lerp(const Color& a, const Color& b, float t);

/// Rotation from Euler degrees (z, then x, then y).
Quat eulerToQuat(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(const Quat& rotation);
/// The rotation that turns local +z toward `forward` with local +y as close to `up` as it can.
/// A zero `forward` gives no rotation; `forward` parallel to `up` picks a stable right axis.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Spherical interpolation the short way round; t is clamped to 0..1.
Quat slerp(const Quat& from, const Quat& to, float t);
/// Angle in degrees between two rotations (0..180).
float angleBetween(const Quat& a, const Quat& b);
/// Wraps degrees into [0, 360).
float wrapDegrees(float degrees);

} // namespace platform
