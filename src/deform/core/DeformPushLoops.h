#pragma once
// DeformPushLoops: the push loops themselves, for the deformer's own translation units: the
// run functions of DeformImpact and the workspace's request loop, which inlines them so a
// chunk of a few dozen vertices costs no call. Every loop computes each vertex exactly as
// `pushVertex` / `pushVertexInBox` do.
//
// The loops are written for the vectoriser: separate arrays, no aliasing, no branches. See the
// build file for the flag GCC needs to vectorise sqrtf.

#include <cstddef>

#include <glm/glm.hpp>

#include "deform/core/DeformImpact.h"

// x86-64 builds carry a second copy of the loops for AVX2 processors, chosen at run time, so
// the game still runs on processors without it. AVX2 alone brings no fused multiply-add, so
// every result is rounded exactly as in the baseline copy. A build may set
// WF_DEFORM_WIDE_LOOPS to 0 to leave the second copy out: the tests do, so the baseline copy
// (the one the browser build runs) is tested on any machine.
#if !defined(WF_DEFORM_WIDE_LOOPS)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define WF_DEFORM_WIDE_LOOPS 1
#else
#define WF_DEFORM_WIDE_LOOPS 0
#endif
#endif
#if WF_DEFORM_WIDE_LOOPS
#define WF_DEFORM_WIDE [[gnu::target("avx2")]]
#else
#define WF_DEFORM_WIDE
#endif

namespace game::pushloops {

/// Whether the clamp can shorten any push of this impact.
inline bool clampCanBite(const DeformImpact& im) { return !(im.clampLength >= im.radius); }

// `MayClamp` false drops the clamp's square root and division. That is exact, not an
// approximation: every step of |u| rounds monotonically and |u_i| <= |v_i| for a vertex within
// reach, so the computed |u| never exceeds the computed radius (the same sum in the same
// order), and with clampLength >= radius the factor is 1 for every vertex the push keeps.
/// Where the impact would move the vertex with the clamp left out, and whether it is within
/// reach: `pushedPosition` without its clamp.
[[gnu::always_inline]] inline bool pushedUnclamped(float x, float y, float z, const DeformImpact& im, float& nx,
                                                   float& ny, float& nz) {
    const float d = distanceFrom(im, x, y, z);
    nx = x + (im.velocity.x - im.velocity.x * d / im.radius);
    ny = y + (im.velocity.y - im.velocity.y * d / im.radius);
    nz = z + (im.velocity.z - im.velocity.z * d / im.radius);
    return d < im.radius;
}

template <bool MayClamp>
[[gnu::always_inline]] inline void pushOne(float& x, float& y, float& z, const DeformImpact& im) {
    if constexpr (MayClamp) {
        pushVertex(x, y, z, im);
    } else {
        float nx, ny, nz;
        const bool inside = pushedUnclamped(x, y, z, im, nx, ny, nz);
        x = pick(inside, nx, x);
        y = pick(inside, ny, y);
        z = pick(inside, nz, z);
    }
}

template <bool MayClamp>
[[gnu::always_inline]] inline void pushOneInBox(float& x, float& y, float& z, const DeformImpact& im,
                                                const glm::vec3& lo, const glm::vec3& hi) {
    if constexpr (MayClamp) {
        pushVertexInBox(x, y, z, im, lo, hi);
    } else {
        float nx, ny, nz;
        const bool inside = pushedUnclamped(x, y, z, im, nx, ny, nz);
        x = pick(inside, clampTo(nx, lo.x, hi.x), x);
        y = pick(inside, clampTo(ny, lo.y, hi.y), y);
        z = pick(inside, clampTo(nz, lo.z, hi.z), z);
    }
}

/// Any number of vertices; `im` should be the caller's local copy, so nothing it points to
/// can alias the arrays.
template <bool MayClamp>
[[gnu::always_inline]] inline void pushAny(float* __restrict x, float* __restrict y, float* __restrict z,
                                           std::size_t count, const DeformImpact& im) {
    for (std::size_t i = 0; i < count; ++i) pushOne<MayClamp>(x[i], y[i], z[i], im);
}

template <bool MayClamp>
[[gnu::always_inline]] inline void pushAnyInBox(float* __restrict x, float* __restrict y, float* __restrict z,
                                                std::size_t count, const DeformImpact& im, const glm::vec3& lo,
                                                const glm::vec3& hi) {
    for (std::size_t i = 0; i < count; ++i) pushOneInBox<MayClamp>(x[i], y[i], z[i], im, lo, hi);
}

/// Vertices in whole groups of `group` (`count` a multiple of it): each group is one pass of
/// the vector registers, with no set-up or tail around it, which is what a short run needs.
/// A group is read into locals and written back whole, so the arrays may lie anywhere (even
/// side by side) without a run-time overlap test.
template <std::size_t group, bool InBox, bool MayClamp>
[[gnu::always_inline]] inline void pushGroups(float* x, float* y, float* z, std::size_t count, const DeformImpact& im,
                                              const glm::vec3& lo, const glm::vec3& hi) {
    for (std::size_t g = 0; g < count; g += group) {
        float gx[group], gy[group], gz[group];
        for (std::size_t l = 0; l < group; ++l) gx[l] = x[g + l];
        for (std::size_t l = 0; l < group; ++l) gy[l] = y[g + l];
        for (std::size_t l = 0; l < group; ++l) gz[l] = z[g + l];
        for (std::size_t l = 0; l < group; ++l) {
            if constexpr (InBox)
                pushOneInBox<MayClamp>(gx[l], gy[l], gz[l], im, lo, hi);
            else
                pushOne<MayClamp>(gx[l], gy[l], gz[l], im);
        }
        // One axis after another, so each is one whole store whatever the arrays overlap.
        for (std::size_t l = 0; l < group; ++l) x[g + l] = gx[l];
        for (std::size_t l = 0; l < group; ++l) y[g + l] = gy[l];
        for (std::size_t l = 0; l < group; ++l) z[g + l] = gz[l];
    }
}

} // namespace game::pushloops
