#pragma once
// FlatMesher: turns a Shape2D into a flat triangle mesh in the x-z plane by clipping a
// regular grid against the outline (marching triangles), so outlines come out smooth and
// every triangle is well inside the shape's box. Welded vertices, front faces up. Any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "content/assets/Shape2D.h"
#include "platform/render/Mesh.h"

namespace content {

struct FlatMesh {
    std::vector<platform::Vec2> points; // (x, z)
    std::vector<std::uint32_t> triangles;
    /// Total area of the triangles.
    float area() const;
};

/// Signed distances sampled at the corners of a regular grid over [min, max].
struct DistanceGrid {
    int nx = 0, nz = 0; // cells
    platform::Vec2 min{0.f}, step{1.f};
    std::vector<float> d; // (nx + 1) * (nz + 1), row by row
    platform::Vec2 corner(int i, int j) const {
        return min + platform::Vec2(static_cast<float>(i) * step.x, static_cast<float>(j) * step.y);
    }
};

/// Samples `shape` over [min, max] on a grid `cellsAcross` cells along its longer side.
DistanceGrid sampleShape(const Shape2D& shape, platform::Vec2 min, platform::Vec2 max, int cellsAcross);
/// Meshes where the grid's distances are negative.
FlatMesh meshGrid(const DistanceGrid& grid);
/// sampleShape then meshGrid.
FlatMesh meshShape(const Shape2D& shape, platform::Vec2 min, platform::Vec2 max, int cellsAcross);

/// A Mesh of a FlatMesh at height `y`, normals +y, planar uvs over [uvMin, uvMax].
std::shared_ptr<platform::Mesh> toFlatMesh(const FlatMesh& flat, platform::Vec2 uvMin, platform::Vec2 uvMax,
                                           float y = 0.f, const char* name = "Flat");

} // namespace content
