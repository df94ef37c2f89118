#pragma once
// DeformBox: an axis-aligned box kept as centre and size, the way the deformer describes its
// chunks and impacts.
//
// Contract: the corners are always worked out as centre -/+ size * 0.5, and containment and
// overlap count points on a face as inside, so a vertex on a face shared by two grid cells is
// inside both and the build's visiting order decides where it goes. Pure value; any thread.

#include <algorithm>

#include <glm/glm.hpp>

namespace game {

struct DeformBox {
    glm::vec3 center{0.f};
    glm::vec3 size{0.f};

    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - extents(); }
    glm::vec3 max() const { return center + extents(); }

    /// Inside or on a face.
    bool contains(const glm::vec3& p) const {
        const glm::vec3 lo = min();
        const glm::vec3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }

    /// True when the boxes share any point, touching faces included.
    bool overlaps(const DeformBox& other) const {
        const glm::vec3 lo = min();
        const glm::vec3 hi = max();
        const glm::vec3 otherLo = other.min();
        const glm::vec3 otherHi = other.max();
        return lo.x <= otherHi.x && otherLo.x <= hi.x && lo.y <= otherHi.y && otherLo.y <= hi.y && lo.z <= otherHi.z &&
               otherLo.z <= hi.z;
    }

    /// The point of the box nearest to `p` (`p` itself when inside).
    glm::vec3 closestPoint(const glm::vec3& p) const {
        const glm::vec3 lo = min();
        const glm::vec3 hi = max();
        return {std::min(std::max(p.x, lo.x), hi.x), std::min(std::max(p.y, lo.y), hi.y),
                std::min(std::max(p.z, lo.z), hi.z)};
    }

    bool operator==(const DeformBox&) const = default;
};

} // namespace game
