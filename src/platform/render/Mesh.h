#pragma once
// Mesh: the vertices and triangles of one shape, kept on the CPU for backends to upload.
//
// Contract: positions, normals and uvs always have one entry per vertex; colours and bone
// weights are either empty (not used) or one per vertex. Triangles are index triples into
// the vertices, one list per sub-mesh, and never point past the last vertex: setters that
// would break either rule refuse (return false) and change nothing. Front faces wind
// clockwise seen from the side they face (left-handed world). Every change bumps
// `version()`, so a backend re-uploads only what changed. Assets are shared between
// renderers as `std::shared_ptr<Mesh>`. Main thread only (backends read after the frame).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace platform {

/// Up to four bones moving one vertex. Unused slots have weight 0.
struct BoneWeights {
    std::array<std::uint16_t, 4> bones{};
    std::array<float, 4> weights{};
    bool operator==(const BoneWeights&) const = default;
};

class Mesh {
public:
    explicit Mesh(std::string name = {});
    /// A copy is a new asset (own id) with the same data.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::uint64_t id() const { return assetId; }
    const std::string& name() const { return meshName; }
    void setName(std::string name) { meshName = std::move(name); }

    std::size_t vertexCount() const { return pos.size(); }
    const std::vector<Vec3>& positions() const { return pos; }
    /// Replaces the vertices and recalculates the bounds. A different vertex count resizes
    /// the other per-vertex lists (new normals zero, uvs zero, colours white, weights none);
    /// refused when a triangle would then point past the end.
    bool setPositions(std::vector<Vec3> positions);
    const std::vector<Vec3>& normals() const { return norms; }
    bool setNormals(std::vector<Vec3> normals);
    const std::vector<Vec2>& uvs() const { return texCoords; }
    bool setUvs(std::vector<Vec2> uvs);
    /// Per-vertex colours; empty means the mesh has none.
    const std::vector<Color>& colors() const { return vertexColors; }
    bool setColors(std::vector<Color> colors);
    /// Skinning weights; empty means the mesh is not skinned.
    const std::vector<BoneWeights>& boneWeights() const { return weights; }
    bool setBoneWeights(std::vector<BoneWeights> weights);

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    /// Changes the number of sub-meshes; new ones are empty, dropped ones go.
    void setSubMeshCount(int count);
    /// The index list of one sub-mesh (three per triangle).
    const std::vector<std::uint32_t>& triangles(int subMesh = 0) const;
    /// Sets one sub-mesh's triangles, adding sub-meshes up to `subMesh` if needed. Refused when
    /// the count is not a multiple of three or an index is past the last vertex.
    bool setTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    /// Triangles over all sub-meshes.
    std::size_t triangleCount() const;

    const Bounds& bounds() const { return box; }
    /// Overrides the box (a deformer that moves vertices further than the rest shape).
    void setBounds(const Bounds& bounds);
    /// The box around every vertex.
    void recalculateBounds();
    /// Smooth normals: each vertex gets the area-weighted sum of its triangles' face normals.
    /// Vertices no triangle uses (or only degenerate ones) get +y.
    void recalculateNormals();

    /// A closed solid: every triangle faces out and none is seen from behind unless through
    /// another in front, so a renderer may skip back faces of an opaque draw. Off by default
    /// (a plane, a garment and anything open show both sides); kept by copies, not a change
    /// of the shape.
    bool isClosed() const { return solid; }
    void setClosed(bool closed) { solid = closed; }

    /// Empties the mesh (no vertices, one empty sub-mesh, not closed).
    void clear();

    /// Bumped on every change.
    std::uint64_t version() const { return changes; }

private:
    void changed() { ++changes; }

    std::uint64_t assetId;
    std::string meshName;
    std::vector<Vec3> pos;
    std::vector<Vec3> norms;
    std::vector<Vec2> texCoords;
    std::vector<Color> vertexColors;
    std::vector<BoneWeights> weights;
    std::vector<std::vector<std::uint32_t>> subMeshes{1};
    Bounds box;
    bool solid = false;
    std::uint64_t changes = 0;
};

} // namespace platform
