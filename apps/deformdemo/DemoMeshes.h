#pragma once
// DemoMeshes: the deformable shapes of the demo room, made from subdivided cubes so a dent
// has vertices to push everywhere: a dense sphere, rounded ("bevelled") boxes, a car-like
// body of such boxes, a wall panel, and a loaded model fitted to a size.
//
// Contract: every mesh is centred on the origin (the model: its box's centre), winds
// clockwise seen from outside like the engine's primitives, and has normals. Main thread.

#include <memory>

#include "ModelFile.h"
#include "platform/render/Mesh.h"

namespace deformdemo {

/// A sphere of `radius`: a cube of `divisions` x `divisions` quads a face, pushed out round.
std::shared_ptr<platform::Mesh> makeDenseSphere(float radius, int divisions);
/// A box of `size` whose edges are rounded with `bevel` (clamped to half the smallest side).
std::shared_ptr<platform::Mesh> makeRoundedBox(const platform::Vec3& size, float bevel, int divisions);
/// A car-like body: a bevelled chassis, a cabin and four wheels, about 2.4 long (along x),
/// in quads of about `cellSize` along every side of each part.
std::shared_ptr<platform::Mesh> makeCarBody(float cellSize);
/// A standing panel of `size` (x wide, y high) facing -z, `columns` x `rows` quads.
std::shared_ptr<platform::Mesh> makeWallPanel(const platform::Vec2& size, int columns, int rows);
/// The model with at most `maxTriangles` triangles, edges collapsed onto its own vertices
/// (so every vertex kept is one of the model's, unmoved); as it is when already that light.
ModelData simplified(const ModelData& model, std::size_t maxTriangles);
/// A model's mesh, centred, scaled so its largest side is `largestSide`, and mirrored along z
/// (model files are right-handed; this world is left-handed).
std::shared_ptr<platform::Mesh> meshOfModel(const ModelData& model, float largestSide);

} // namespace deformdemo
