#pragma once
// DeformRequest: one impact turned into work: which chunks to visit and the push to apply.
//
// Contract: made whole on the main thread and handed by value to the thread that runs it; no
// other thread touches it. `generation` is the workspace's generation when it was made, so a
// request made before a reset never writes after it.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace game {

struct DeformRequest {
    /// Positions in the chunk list, in list order.
    std::vector<int> inRangeChunkIndexes;
    /// Mesh-local impact point.
    glm::vec3 _deformPoint{0.f};
    /// Mesh-local push at the impact point, already capped and remapped; its length is the radius.
    glm::vec3 _relativeVelocity{0.f};
    /// Longest push of one vertex (the converted clamp).
    float deformationClampValue = 3.4028235e38f;
    /// Keep pushed vertices inside their chunk's box.
    bool limitDeformationToChunks = false;
    std::uint64_t generation = 0;
};

} // namespace game
