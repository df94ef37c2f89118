/*
 * Gathers what a scene has to draw, orders renderers for a camera and tests boxes against a view
 * volume. collectRenderList takes a snapshot of raw pointers to active components, so the list
 * must not outlive them. drawOrder and mayBeSeen work only on what the caller passes in, and no
 * state is kept between calls.
 */
#include "platform/render/RenderQuery.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

template <class T, class Keep>
std::vector<T*> gather(Scene& scene, Keep keep) {
    std::vector<T*> out;
    for (T* c : scene.findComponents<T>())
        if (c->isActiveAndEnabled() && keep(*c)) out.push_back(c);
    return out;
}

} // namespace

RenderList collectRenderList(Scene& scene) {
    RenderList list;
    list.cameras = gather<Camera>(scene, [](const Camera&) { return true; });
    // Lower depth comes first; the stable sort leaves cameras of equal depth in the order the
    // scene gave them.
    std::stable_sort(list.cameras.begin(), list.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    list.lights = gather<Light>(scene, [](const Light&) { return true; });
    list.renderers = gather<Renderer>(scene, [](const Renderer& r) { return static_cast<bool>(r.mesh()); });
    list.particleSystems = gather<ParticleSystem>(scene, [](const ParticleSystem& p) { return p.particleCount() > 0; });
    list.exploders = gather<MeshExploder>(scene, [](const MeshExploder& e) { return e.isExploding(); });
    return list;
}

std::vector<Renderer*> drawOrder(std::span<Renderer* const> renderers, const Camera& camera) {
    // A renderer without a material counts as opaque, so it still appears in the result.
    auto transparent = [](const Renderer* r) {
        const auto& m = r->drawnMaterial();
        return m && m->isTransparent();
    };
    std::vector<Renderer*> out;
    out.reserve(renderers.size());
    for (Renderer* r : renderers)
        if (!transparent(r)) out.push_back(r);

    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    std::vector<std::pair<float, Renderer*>> blended;
    // Depth is measured along the view direction, not as distance: with the eye at the origin
    // looking along +z, a centre at (3, 0, 4) gets 4, not 5. Sorting from far to near lets closer
    // surfaces blend over those behind them.
    for (Renderer* r : renderers)
        if (transparent(r)) blended.emplace_back(glm::dot(r->worldBounds().center - eye, forward), r);
    std::stable_sort(blended.begin(), blended.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : blended) out.push_back(entry.second);
    return out;
}

// The test errs towards true: a box outside near a corner of the volume may pass, because no
// single plane has it wholly behind.
bool mayBeSeen(const Bounds& box, const Mat4& viewProjection) {
    // Each plane of the view volume is a row sum of the matrix (w + x >= 0, w - x >= 0, ...);
    // the box is out when even its corner furthest along the plane's normal is behind it.
    const glm::mat4 m = glm::transpose(viewProjection);
    const Vec3 c = box.center, e = box.extents();
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.f, -1.f}) {
            // After the transpose m[i] is row i, so axis 0 with side 1 gives the w + x plane.
            const Vec4 plane = m[3] + side * m[axis];
            const Vec3 n{plane.x, plane.y, plane.z};
            // For n = (0.6, -0.8, 0) and e = (1, 2, 0) the reach is 0.6 + 1.6 = 2.2. The planes
            // need no normalising, as only the sign of the sum matters.
            const float reach = glm::dot(glm::abs(n), e);
            if (glm::dot(n, c) + plane.w + reach < 0.f) return false;
        }
    return true;
}

} // namespace platform
