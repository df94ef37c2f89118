/*
 * Applies one impact's push to vertices held as separate x, y and z arrays, or finds their bounds,
 * with the loop that suits the processor and the impact. The public functions at the end look up a
 * table filled on first use; the two pushes index it by whether the clamp can shorten anything.
 * Each table entry is a thin function around an always-inlined loop, so the same source is
 * compiled once per instruction set. The table is the only shared state and is constant once
 * filled.
 */
#include "deform/core/DeformImpact.h"

#include <algorithm>
#include <limits>

#include "deform/core/DeformPushLoops.h"

namespace game {

namespace {

using pushloops::clampCanBite;

template <bool MayClamp>
[[gnu::always_inline]] inline void runLoop(float* x, float* y, float* z, std::size_t count,
                                           const DeformImpact& impact) {
    const DeformImpact im = impact;
    pushloops::pushAny<MayClamp>(x, y, z, count, im);
}

template <bool MayClamp>
[[gnu::always_inline]] inline void runLoopInBox(float* x, float* y, float* z, std::size_t count,
                                                const DeformImpact& impact, const glm::vec3& lo, const glm::vec3& hi) {
    // The corners are floats, like the arrays being written, so through the references every store
    // might seem to change them. Local copies let them stay in registers for the whole loop.
    const DeformImpact im = impact;
    const glm::vec3 boxLo = lo;
    const glm::vec3 boxHi = hi;
    pushloops::pushAnyInBox<MayClamp>(x, y, z, count, im, boxLo, boxHi);
}

using RunFn = void (*)(float*, float*, float*, std::size_t, const DeformImpact&);
using BoxRunFn = void (*)(float*, float*, float*, std::size_t, const DeformImpact&, const glm::vec3&, const glm::vec3&);

// The digit is the table index, 0 without the clamp and 1 with it. A clampLength of 5 with radius
// 3 can't shorten a push and takes 0; a clampLength of 2, or NaN, takes 1.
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
// what bounds them.
WF_DEFORM_WIDE void wideRun0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) {
    runLoop<false>(x, y, z, n, im);
}
WF_DEFORM_WIDE void wideRun1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im) {
    runLoop<true>(x, y, z, n, im);
}
WF_DEFORM_WIDE void wideBox0(float* x, float* y, float* z, std::size_t n, const DeformImpact& im, const glm::vec3& lo,
                             const glm::vec3& hi) {
    runLoopInBox<false>(x, y, z, n, im, lo, hi);
}
WF_DEFORM_WIDE void wideBox1(float* x, float* y, float* z, std::size_t n, const DeformImpact& im, const glm::vec3& lo,
                             const glm::vec3& hi) {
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
        // Starting from the opposite infinities lets the first number in a lane replace both; a
        // lane that sees none, or a count of 0, keeps them.
        minX[l] = minY[l] = minZ[l] = inf;
        maxX[l] = maxY[l] = maxZ[l] = -inf;
    }
    // Each step reads eight slots whatever is left, so a count of 12 would read up to index 15.
    // Short runs have to be padded, and NaN padding leaves the result alone because its
    // comparisons are false.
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
        // No lane can hold NaN by now, so the argument order of std::min and std::max doesn't
        // matter here.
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
WF_DEFORM_WIDE void wideBounds(const float* x, const float* y, const float* z, std::size_t n, glm::vec3& lo,
                               glm::vec3& hi) {
    boundsLoop(x, y, z, n, lo, hi);
}
#endif

struct Loops {
    RunFn run[2];
    BoxRunFn box[2];
    BoundsFn bounds;
};

// The static is initialised once even when several threads make the first call together; after
// that it is only read.
const Loops& loops() {
    static const Loops chosen = [] {
#if WF_DEFORM_WIDE_LOOPS
        // Asked before any wide function can be called, since running AVX2 instructions on a
        // processor without them faults.
        if (__builtin_cpu_supports("avx2")) return Loops{{wideRun0, wideRun1}, {wideBox0, wideBox1}, wideBounds};
#endif
        return Loops{{run0, run1}, {box0, box1}, bounds};
    }();
    return chosen;
}

} // namespace

void pushRun(float* x, float* y, float* z, std::size_t count, const DeformImpact& impact) {
    // The bool converts to 0 or 1, so the order of the entries in `Loops` must stay unclamped
    // first, clamped second.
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
