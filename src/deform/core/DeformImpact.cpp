#include "deform/core/DeformImpact.h"

namespace game {

// The loops are written for the vectoriser: separate arrays, no aliasing, no branches. See the
// build file for the flag GCC needs to vectorise sqrtf.
void pushRun(float* __restrict x, float* __restrict y, float* __restrict z, std::size_t count,
             const DeformImpact& impact) {
    const DeformImpact im = impact;
    for (std::size_t i = 0; i < count; ++i) pushVertex(x[i], y[i], z[i], im);
}

void pushRunInBox(float* __restrict x, float* __restrict y, float* __restrict z, std::size_t count,
                  const DeformImpact& impact, const glm::vec3& lo, const glm::vec3& hi) {
    const DeformImpact im = impact;
    const glm::vec3 boxLo = lo;
    const glm::vec3 boxHi = hi;
    for (std::size_t i = 0; i < count; ++i) pushVertexInBox(x[i], y[i], z[i], im, boxLo, boxHi);
}

} // namespace game
