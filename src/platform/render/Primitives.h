#pragma once
// Primitives: ready-made meshes for boards, garments, props and tests.
//
// Both are centred on the origin, have normals and uvs (0..1) set, and wind clockwise seen
// from outside. Main thread only.

#include <memory>

#include "platform/render/Mesh.h"

namespace platform {

/// A box with flat faces (four vertices of its own per face, so normals stay sharp); closed.
std::shared_ptr<Mesh> makeBox(const Vec3& size);
/// A flat grid in the x-z plane facing +y, split into columns (along x) by rows (along z),
/// each at least 1; the garment and board shape, and what the deformer bends.
std::shared_ptr<Mesh> makePlane(const Vec2& size, int columns = 1, int rows = 1);

} // namespace platform
