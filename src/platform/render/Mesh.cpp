/*
 * Holds the mesh data and guards it: a setter checks the new list against the current vertices
 * first, and only then stores it and raises the version. Positions therefore have to be set before
 * the lists that are measured against them, and triangles last. The normal calculation relies on
 * those checks and indexes the vertices without testing again.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cassert>

#include "platform/render/AssetId.h"

namespace platform {

namespace {

// Gives 0 for an empty list, the same as for a list holding only index 0, so callers test for
// empty first. Otherwise an empty list would be refused on a mesh without vertices, as 0 >= 0.
std::uint32_t highestIndex(const std::vector<std::uint32_t>& indices) {
    return indices.empty() ? 0u : *std::max_element(indices.begin(), indices.end());
}

} // namespace

Mesh::Mesh(std::string name) : assetId(nextAssetId()), meshName(std::move(name)) {}

Mesh::Mesh(const Mesh& other)
    : assetId(nextAssetId()), meshName(other.meshName), pos(other.pos), norms(other.norms), texCoords(other.texCoords),
      vertexColors(other.vertexColors), weights(other.weights), subMeshes(other.subMeshes), box(other.box),
      solid(other.solid) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    meshName = other.meshName;
    pos = other.pos;
    norms = other.norms;
    texCoords = other.texCoords;
    vertexColors = other.vertexColors;
    weights = other.weights;
    subMeshes = other.subMeshes;
    box = other.box;
    solid = other.solid;
    changed();
    return *this;
}

bool Mesh::setPositions(std::vector<Vec3> positions) {
    const std::size_t count = positions.size();
    if (count != pos.size()) {
        // All sub-meshes are checked before anything is resized, so a refusal leaves the mesh
        // whole. With an equal count the old indices still fit and the scan is skipped.
        for (const auto& indices : subMeshes)
            if (!indices.empty() && highestIndex(indices) >= count) return false;
        norms.resize(count, Vec3(0.f));
        texCoords.resize(count, Vec2(0.f));
        if (!vertexColors.empty()) vertexColors.resize(count, Color::white());
        if (!weights.empty()) weights.resize(count, BoneWeights{});
    }
    pos = std::move(positions);
    // This also replaces a box given through setBounds, so an override has to be set again after
    // moving vertices.
    box = Bounds::fromPoints(pos);
    changed();
    return true;
}

bool Mesh::setNormals(std::vector<Vec3> normals) {
    if (normals.size() != pos.size()) return false;
    norms = std::move(normals);
    changed();
    return true;
}

bool Mesh::setUvs(std::vector<Vec2> uvs) {
    if (uvs.size() != pos.size()) return false;
    texCoords = std::move(uvs);
    changed();
    return true;
}

bool Mesh::setColors(std::vector<Color> colors) {
    // An empty list passes whatever the vertex count, and turns the colours off.
    if (!colors.empty() && colors.size() != pos.size()) return false;
    vertexColors = std::move(colors);
    changed();
    return true;
}

bool Mesh::setBoneWeights(std::vector<BoneWeights> boneWeights) {
    if (!boneWeights.empty() && boneWeights.size() != pos.size()) return false;
    weights = std::move(boneWeights);
    changed();
    return true;
}

void Mesh::setSubMeshCount(int count) {
    assert(count >= 0 && "setSubMeshCount: negative count");
    subMeshes.resize(static_cast<std::size_t>(std::max(count, 0)));
    changed();
}

const std::vector<std::uint32_t>& Mesh::triangles(int subMesh) const {
    // A static empty list gives out-of-range sub-meshes something to refer to that outlives the
    // call.
    static const std::vector<std::uint32_t> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes[static_cast<std::size_t>(subMesh)];
}

bool Mesh::setTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0 || indices.size() % 3 != 0) return false;
    if (!indices.empty() && highestIndex(indices) >= pos.size()) return false;
    // Setting sub-mesh 3 on a mesh with one grows the list to four, leaving 1 and 2 empty.
    if (subMesh >= subMeshCount()) subMeshes.resize(static_cast<std::size_t>(subMesh) + 1);
    subMeshes[static_cast<std::size_t>(subMesh)] = std::move(indices);
    changed();
    return true;
}

std::size_t Mesh::triangleCount() const {
    std::size_t total = 0;
    for (const auto& indices : subMeshes) total += indices.size() / 3;
    return total;
}

void Mesh::setBounds(const Bounds& bounds) {
    box = bounds;
    changed();
}

void Mesh::recalculateBounds() { setBounds(Bounds::fromPoints(pos)); }

void Mesh::recalculateNormals() {
    std::vector<Vec3> sum(pos.size(), Vec3(0.f));
    for (const auto& indices : subMeshes) {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            // The unnormalised cross product is twice the triangle's area long, which is the
            // weight we want; clockwise winding in a left-handed world makes it face out.
            const Vec3 face = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
            // Each corner collects the unnormalised normal, so larger triangles pull harder: with
            // perpendicular legs of 2 and 2 the area is 2 and the added vector is 4 long. Only
            // triangles sharing an index are smoothed together; vertices duplicated at a seam stay
            // separate.
            sum[a] += face;
            sum[b] += face;
            sum[c] += face;
        }
    }
    for (Vec3& n : sum) {
        const float len = glm::length(n);
        // The threshold keeps a zero sum, from unused vertices or cancelling faces, from being
        // divided by its own length.
        n = len > 1e-12f ? n / len : Vec3(0.f, 1.f, 0.f);
    }
    norms = std::move(sum);
    changed();
}

void Mesh::clear() {
    pos.clear();
    norms.clear();
    texCoords.clear();
    vertexColors.clear();
    weights.clear();
    // One empty sub-mesh stays, as in a new mesh, so index 0 remains valid.
    subMeshes.assign(1, {});
    box = {};
    solid = false;
    changed();
}

} // namespace platform
