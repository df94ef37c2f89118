#include "deform/core/DeformImpact.h"

#include <algorithm>
#include <limits>

// x86-64 builds carry a second copy of the push loops for AVX2 processors (see below).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WF_DEFORM_WIDE_LOOPS 1
#else
#define WF_DEFORM_WIDE_LOOPS 0
#endif

namespace game {

namespace {

// The loops are written for the vectoriser: separate arrays, no aliasing, no branches. See the
// build file for the flag GCC needs to vectorise sqrtf.
//
// `MayClamp` false drops the clamp's square root and division. That is exact, not an
// approximation: every step of |u| rounds monotonically and |u_i| <= |v_i| for a vertex within
// reach, so the computed |u| never exceeds the computed radius (the same sum in the same
// order), and with clampLength >= radius the factor is 1 for every vertex the push keeps.
template <bool MayClamp>
[[gnu::always_inline]] inline void pushOne(float& x, float& y, float& z, const DeformImpact& im) {
    if constexpr (MayClamp) {
        pushVertex(x, y, z, im);
    } else {
        const float dx = x - im.point.x;
        const float dy = y - im.point.y;
        const float dz = z - im.point.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const bool inside = d < im.radius;
        x = pick(inside, x + (im.velocity.x - im.velocity.x * d / im.radius), x);
        y = pick(inside, y + (im.velocity.y - im.velocity.y * d / im.radius), y);
        z = pick(inside, z + (im.velocity.z - im.velocity.z * d / im.radius), z);
    }
}

template <bool MayClamp>
[[gnu::always_inline]] inline void pushOneInBox(float& x, float& y, float& z, const DeformImpact& im,
                                                const glm::vec3& lo, const glm::vec3& hi) {
    if constexpr (MayClamp) {
        pushVertexInBox(x, y, z, im, lo, hi);
    } else {
        const float dx = x - im.point.x;
        const float dy = y - im.point.y;
        const float dz = z - im.point.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        const bool inside = d < im.radius;
        x = pick(inside, clampTo(x + (im.velocity.x - im.velocity.x * d / im.radius), lo.x, hi.x), x);
        y = pick(inside, clampTo(y + (im.velocity.y - im.velocity.y * d / im.radius), lo.y, hi.y), y);
        z = pick(inside, clampTo(z + (im.velocity.z - im.velocity.z * d / im.radius), lo.z, hi.z), z);
    }
}

template <bool MayClamp>
[[gnu::always_inline]] inline void runLoop(float* __restrict x, float* __restrict y, float* __restrict z,
                                           std::size_t count, const DeformImpact& impact) {
    const DeformImpact im = impact;
    for (std::size_t i = 0; i < count; ++i) pushOne<MayClamp>(x[i], y[i], z[i], im);
}

template <bool MayClamp>
[[gnu::always_inline]] inline void runLoopInBox(float* __restrict x, float* __restrict y, float* __restrict z,
                                                std::size_t count, const DeformImpact& impact, const glm::vec3& lo,
                                                const glm::vec3& hi) {
    const DeformImpact im = impact;
    const glm::vec3 boxLo = lo;
    const glm::vec3 boxHi = hi;
    for (std::size_t i = 0; i < count; ++i) pushOneInBox<MayClamp>(x[i], y[i], z[i], im, boxLo, boxHi);
}

bool clampCanBite(const DeformImpact& im) { return !(im.clampLength >= im.radius); }

using RunFn = void (*)(float*, float*, float*, std::size_t, const DeformImpact&);
using BoxRunFn = void (*)(float*, float*, float*, std::size_t, const DeformImpact&, const glm::vec3&, const glm::vec3&);

void run0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) { runLoop<false>(x, y, z, n, im); }
void run1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) { runLoop<true>(x, y, z, n, im); }
void box0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im, const glm::vec3& lo,
          const glm::vec3& hi) {
    runLoopInBox<false>(x, y, z, n, im, lo, hi);
}
void box1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im, const glm::vec3& lo,
          const glm::vec3& hi) {
    runLoopInBox<true>(x, y, z, n, im, lo, hi);
}

#if WF_DEFORM_WIDE_LOOPS
// The same loops built for 256-bit registers: twice the lanes through the divider, which is
// what bounds them. Chosen at run time, so the game still runs on processors without AVX2;
// AVX2 alone brings no fused multiply-add, so every result is rounded exactly as above.
[[gnu::target("avx2")]] void wideRun0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) {
    runLoop<false>(x, y, z, n, im);
}
[[gnu::target("avx2")]] void wideRun1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) {
    runLoop<true>(x, y, z, n, im);
}
[[gnu::target("avx2")]] void wideBox0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im,
                                      const glm::vec3& lo, const glm::vec3& hi) {
    runLoopInBox<false>(x, y, z, n, im, lo, hi);
}
[[gnu::target("avx2")]] void wideBox1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im,
                                      const glm::vec3& lo, const glm::vec3& hi) {
    runLoopInBox<true>(x, y, z, n, im, lo, hi);
}
#endif

// Eight lanes of minimum and maximum, so the loop vectorises without reassociating anything:
// each lane sees its own vertices in order, and `v < m ? v : m` leaves NaN out as minps does.
[[gnu::always_inline]] inline void boundsLoop(const float* __restrict x, const float* __restrict y,
                                              const float* __restrict z, std::size_t count, glm::vec3& lo,
                                              glm::vec3& hi) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    float minX[8], minY[8], minZ[8], maxX[8], maxY[8], maxZ[8];
    for (int l = 0; l < 8; ++l) {
        minX[l] = minY[l] = minZ[l] = inf;
        maxX[l] = maxY[l] = maxZ[l] = -inf;
    }
    for (std::size_t i = 0; i < count; i += 8) {
        for (int l = 0; l < 8; ++l) {
            const float vx = x[i + static_cast<std::size_t>(l)];
            const float vy = y[i + static_cast<std::size_t>(l)];
            const float vz = z[i + static_cast<std::size_t>(l)];
            minX[l] = vx < minX[l] ? vx : minX[l];
            minY[l] = vy < minY[l] ? vy : minY[l];
            minZ[l] = vz < minZ[l] ? vz : minZ[l];
            maxX[l] = vx > maxX[l] ? vx : maxX[l];
            maxY[l] = vy > maxY[l] ? vy : maxY[l];
            maxZ[l] = vz > maxZ[l] ? vz : maxZ[l];
        }
    }
    // Folded in locals: `lo` and `hi` may be anywhere, and storing to them every step would
    // chain each step to the last store.
    float lx = inf, ly = inf, lz = inf, hx = -inf, hy = -inf, hz = -inf;
    for (int l = 0; l < 8; ++l) {
        lx = std::min(lx, minX[l]);
        ly = std::min(ly, minY[l]);
        lz = std::min(lz, minZ[l]);
        hx = std::max(hx, maxX[l]);
        hy = std::max(hy, maxY[l]);
        hz = std::max(hz, maxZ[l]);
    }
    lo = {lx, ly, lz};
    hi = {hx, hy, hz};
}

using BoundsFn = void (*)(const float*, const float*, const float*, std::size_t, glm::vec3&, glm::vec3&);

void bounds(const float* x, const float* y, const float* z, std::size_t n, glm::vec3& lo, glm::vec3& hi) {
    boundsLoop(x, y, z, n, lo, hi);
}

#if WF_DEFORM_WIDE_LOOPS
[[gnu::target("avx2")]] void wideBounds(const float* x, const float* y, const float* z, std::size_t n, glm::vec3& lo,
                                        glm::vec3& hi) {
    boundsLoop(x, y, z, n, lo, hi);
}
#endif

struct Loops {
    RunFn run[2];
    BoxRunFn box[2];
    BoundsFn bounds;
};

const Loops& loops() {
    static const Loops chosen = [] {
#if WF_DEFORM_WIDE_LOOPS
        if (__builtin_cpu_supports("avx2")) return Loops{{wideRun0, wideRun1}, {wideBox0, wideBox1}, wideBounds};
#endif
        return Loops{{run0, run1}, {box0, box1}, bounds};
    }();
    return chosen;
}

} // namespace

void pushRun(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact) {
    loops().run[clampCanBite(impact)](x, y, z, count, impact);
}

void pushRunInBox(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact, const glm::vec3& lo,
                  const glm::vec3& hi) {
    loops().box[clampCanBite(impact)](x, y, z, count, impact, lo, hi);
}

void boundsOfRun(const float* x, const float* y, const float* z, std::size_t count, glm::vec3& lo, glm::vec3& hi) {
    loops().bounds(x, y, z, count, lo, hi);
}

} // namespace game
