#pragma once
// DeformImpact: the push one impact gives a vertex, shared by every loop that applies it so
// they all compute the same float result.
//
// Contract: a vertex at distance d < radius from `point` moves by u = v - v * d / radius,
// shortened to `clampLength` when longer; with a box it is then kept inside that box (the
// nearest point of the box is stored, so it never lands outside by rounding). Vertices at
// radius or farther stay. Pure; any thread.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

namespace game {

struct DeformImpact {
    glm::vec3 point{0.f};
    glm::vec3 velocity{0.f};
    /// |velocity|: the dent radius and the largest push.
    float radius = 0.f;
    /// Longest push of one vertex by one impact.
    float clampLength = 3.4028235e38f;

    static DeformImpact make(const glm::vec3& point, const glm::vec3& velocity, float clampLength) {
        const float r = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
        return {point, velocity, r, clampLength};
    }
};

/// `whether ? a : b`, as a bit blend. GCC 12 turns a select feeding a store back into a
/// conditional store and then cannot vectorise without masked stores; a blend it can.
[[gnu::always_inline]] inline float pick(bool whether, float a, float b) {
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(whether);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) | (std::bit_cast<std::uint32_t>(b) & ~mask));
}

[[gnu::always_inline]] inline float clampTo(float value, float lo, float hi) {
    const float up = pick(value < lo, lo, value);
    return pick(hi < up, hi, up);
}

/// The distance from the impact point to (x, y, z), as every push measures it.
[[gnu::always_inline]] inline float distanceFrom(const DeformImpact& im, float x, float y, float z) {
    const float dx = x - im.point.x;
    const float dy = y - im.point.y;
    const float dz = z - im.point.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

/// Where the impact would move the vertex (x, y, z), and whether it is within reach at all.
[[gnu::always_inline]] inline bool pushedPosition(float x, float y, float z, const DeformImpact& im, float& nx,
                                                  float& ny, float& nz) {
    const float d = distanceFrom(im, x, y, z);
    const float ux = im.velocity.x - im.velocity.x * d / im.radius;
    const float uy = im.velocity.y - im.velocity.y * d / im.radius;
    const float uz = im.velocity.z - im.velocity.z * d / im.radius;
    const float length = std::sqrt(ux * ux + uy * uy + uz * uz);
    // The same factor as "clamp / length when longer than clamp, else 1" (0 / 0 and x / 0
    // give 1 as well), with the division outside any branch so the loop can be vectorised.
    const float ratio = im.clampLength / length;
    const float shorten = pick(ratio < 1.f, ratio, 1.f);
    nx = x + ux * shorten;
    ny = y + uy * shorten;
    nz = z + uz * shorten;
    return d < im.radius;
}

/// Applies the impact to one vertex in place. Branch-free so loops over it vectorise.
[[gnu::always_inline]] inline void pushVertex(float& x, float& y, float& z, const DeformImpact& im) {
    float nx, ny, nz;
    const bool inside = pushedPosition(x, y, z, im, nx, ny, nz);
    x = pick(inside, nx, x);
    y = pick(inside, ny, y);
    z = pick(inside, nz, z);
}

/// As above, and a pushed vertex is kept inside [lo, hi].
[[gnu::always_inline]] inline void pushVertexInBox(float& x, float& y, float& z, const DeformImpact& im,
                                                   const glm::vec3& lo, const glm::vec3& hi) {
    float nx, ny, nz;
    const bool inside = pushedPosition(x, y, z, im, nx, ny, nz);
    x = pick(inside, clampTo(nx, lo.x, hi.x), x);
    y = pick(inside, clampTo(ny, lo.y, hi.y), y);
    z = pick(inside, clampTo(nz, lo.z, hi.z), z);
}

/// The smallest box holding the run's vertices, NaN coordinates left out (a run of nothing
/// else gives lo = +inf, hi = -inf). `count` must be a multiple of 8.
void boundsOfRun(const float* x, const float* y, const float* z, std::size_t count, glm::vec3& lo, glm::vec3& hi);

/// The square of `reachFloor` before its square root: the sum it takes the root of.
inline float reachFloorSquared(const glm::vec3& point, const glm::vec3& lo, const glm::vec3& hi) {
    float g[3];
    for (int k = 0; k < 3; ++k) {
        // For x in [lo, hi]: |x - p| >= lo - p and >= p - hi, and rounding keeps both orders.
        g[k] = 0.f;
        if (lo[k] - point[k] > g[k]) g[k] = lo[k] - point[k];
        if (point[k] - hi[k] > g[k]) g[k] = point[k] - hi[k];
    }
    return g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
}

/// A lower bound of the distance the push computes from `point` to any vertex inside [lo, hi],
/// rounded the same way, so `reachFloor(...) >= radius` proves that no vertex there is within
/// reach. NaN anywhere gives a bound that proves nothing.
inline float reachFloor(const glm::vec3& point, const glm::vec3& lo, const glm::vec3& hi) {
    return std::sqrt(reachFloorSquared(point, lo, hi));
}

/// A bound at or above radius * radius (exactly), so `reachFloorSquared(...) >= bound` proves
/// `reachFloor(...) >= radius` without the square root: the root of s >= r * r is >= r, and
/// rounding it keeps that, r being a float. r * r rounded, raised by 2^-20, stays above the
/// exact square; where it could be subnormal the bound is infinite and proves nothing.
inline float squaredReachBound(float radius) {
    const float squared = radius * radius;
    if (!(squared >= 1e-30f)) return std::numeric_limits<float>::infinity();
    return squared * (1.f + 0x1p-20f);
}

/// Applies the impact to `count` vertices stored as separate x, y and z arrays.
void pushRun(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact);
/// Applies the impact to a run, keeping every pushed vertex inside [lo, hi].
void pushRunInBox(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact, const glm::vec3& lo,
                  const glm::vec3& hi);

} // namespace game
