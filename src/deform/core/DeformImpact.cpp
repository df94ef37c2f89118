#include "deform/core/DeformImpact.h"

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

struct Loops {
    RunFn run[2];
    BoxRunFn box[2];
};

const Loops& loops() {
    static const Loops chosen = [] {
#if WF_DEFORM_WIDE_LOOPS
        if (__builtin_cpu_supports("avx2")) return Loops{{wideRun0, wideRun1}, {wideBox0, wideBox1}};
#endif
        return Loops{{run0, run1}, {box0, box1}};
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

} // namespace game
