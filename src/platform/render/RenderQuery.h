#pragma once
// RenderQuery: what a backend draws this frame, gathered from the scene after `frame()`.
//
// Contract: only active, enabled components count; renderers only with a mesh, particle
// systems only with live particles, exploders only with fragments in flight. Cameras come
// lowest depth first (ties in creation order); everything else in creation order.
// `drawOrder` sorts renderers for one camera: everything not transparent first, in the
// order given, then the transparent ones far to near. `mayBeSeen` is false only when a world
// box lies wholly outside one of the planes of a view-projection matrix (OpenGL clip space,
// depth -w to w), so skipping what it rejects never changes the picture. Main thread only.

#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Scene;
class Camera;
class Light;
class Renderer;
class ParticleSystem;
class MeshExploder;
struct Bounds;

struct RenderList {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Renderer*> renderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<MeshExploder*> exploders;
};

RenderList collectRenderList(Scene& scene);
std::vector<Renderer*> drawOrder(std::span<Renderer* const> renderers, const Camera& camera);
bool mayBeSeen(const Bounds& box, const Mat4& viewProjection);

} // namespace platform
