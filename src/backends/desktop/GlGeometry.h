#pragma once
// GlGeometry: one vertex array on the GPU in the renderer's vertex layout (position,
// normal, uv, colour), with its index buffer. Meshes keep one each; skinned meshes, particle
// quads and exploder fragments stream through a shared one every frame.
//
// Contract: needs the current OpenGL context; main thread only. `upload` replaces both
// buffers with fresh storage, so the GPU never waits on a draw still reading the old data.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/Math.h"

namespace platform {

/// A byte offset into the bound buffer, in the pointer form the GL attribute and draw calls take.
inline const void* glBufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

struct GlVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Color color;
};

class GlGeometry {
public:
    GlGeometry();
    ~GlGeometry();
    GlGeometry(const GlGeometry&) = delete;
    GlGeometry& operator=(const GlGeometry&) = delete;

    void upload(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices, bool streaming);
    /// Draws `count` indices from `first` as triangles.
    void draw(std::size_t first, std::size_t count) const;
    /// Draws the vertices in order as triangles, without indices.
    void drawArrays(std::size_t first, std::size_t count) const;

private:
    unsigned vao = 0, vbo = 0, ebo = 0;
};

} // namespace platform
