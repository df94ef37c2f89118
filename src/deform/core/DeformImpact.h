#pragma once
// DeformImpact: the push one impact gives a vertex, shared by every loop that applies it so
// they all compute the same float result.
//
// Contract: a vertex at distance d < radius from `point` moves by u = v - v * d / radius,
// shortened to `clampLength` when longer; with a box it is then kept inside that box (the
// nearest point of the box is stored, so it never lands outside by rounding). Vertices at
// radius or farther stay. Pure; any thread.

#include <algorithm>
#include <cmath>
#include <cstddef>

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

/// Where the impact would move the vertex (x, y, z), and whether it is within reach at all.
inline bool pushedPosition(float x, float y, float z, const DeformImpact& im, float& nx, float& ny, float& nz) {
    const float dx = x - im.point.x;
    const float dy = y - im.point.y;
    const float dz = z - im.point.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    float ux = im.velocity.x - im.velocity.x * d / im.radius;
    float uy = im.velocity.y - im.velocity.y * d / im.radius;
    float uz = im.velocity.z - im.velocity.z * d / im.radius;
    const float length = std::sqrt(ux * ux + uy * uy + uz * uz);
    const float shorten = length > im.clampLength ? im.clampLength / length : 1.f;
    nx = x + ux * shorten;
    ny = y + uy * shorten;
    nz = z + uz * shorten;
    return d < im.radius;
}

/// Applies the impact to one vertex in place. Branch-free so loops over it vectorise.
inline void pushVertex(float& x, float& y, float& z, const DeformImpact& im) {
    float nx, ny, nz;
    const bool inside = pushedPosition(x, y, z, im, nx, ny, nz);
    x = inside ? nx : x;
    y = inside ? ny : y;
    z = inside ? nz : z;
}

/// As above, and a pushed vertex is kept inside [lo, hi].
inline void pushVertexInBox(float& x, float& y, float& z, const DeformImpact& im, const glm::vec3& lo,
                            const glm::vec3& hi) {
    float nx, ny, nz;
    const bool inside = pushedPosition(x, y, z, im, nx, ny, nz);
    x = inside ? std::min(std::max(nx, lo.x), hi.x) : x;
    y = inside ? std::min(std::max(ny, lo.y), hi.y) : y;
    z = inside ? std::min(std::max(nz, lo.z), hi.z) : z;
}

/// Applies the impact to `count` vertices stored as separate x, y and z arrays.
void pushRun(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact);
/// Applies the impact to a run, keeping every pushed vertex inside [lo, hi].
void pushRunInBox(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact, const glm::vec3& lo,
                  const glm::vec3& hi);

} // namespace game
