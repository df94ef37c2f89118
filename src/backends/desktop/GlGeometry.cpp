/*
 * Keeps one vertex array, with its vertex and index buffers, alive from construction to
 * destruction and draws triangles from it. The constructor records the attribute layout once, so
 * `upload` only swaps the data and the draw calls only bind the array. Each method binds array 0
 * again when it is done, so later buffer binds elsewhere cannot alter this one.
 */
#include "backends/desktop/GlGeometry.h"

#include <cstddef>

#include "backends/desktop/GlApi.h"

namespace platform {

static_assert(sizeof(GlVertex) == 12 * sizeof(float), "GlVertex must be tightly packed for the attribute layout");

GlGeometry::GlGeometry() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array remembers this binding, unlike GL_ARRAY_BUFFER's, so `upload` rebinds only
    // the vertex buffer before filling both.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const GLsizei stride = sizeof(GlVertex);
    glEnableVertexAttribArray(0);
    // Attribute numbers 0 to 3 must match the shaders' input locations; the 12 floats make a
    // 48-byte stride.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(GlVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(GlVertex, color)));
    glBindVertexArray(0);
}

GlGeometry::~GlGeometry() {
    glDeleteBuffers(1, &ebo);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void GlGeometry::upload(std::span<const GlVertex> vertices, std::span<const std::uint32_t> indices, bool streaming) {
    const GLenum usage = streaming ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto vertexBytes = static_cast<GLsizeiptr>(vertices.size_bytes());
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertices.data(), usage);
    const auto indexBytes = static_cast<GLsizeiptr>(indices.size_bytes());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices.data(), usage);
    glBindVertexArray(0);
}

void GlGeometry::draw(std::size_t first, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(vao);
    // GL takes the start as a byte offset: `first` = 6 becomes 24 with 4-byte indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   glBufferOffset(first * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

void GlGeometry::drawArrays(std::size_t first, std::size_t count) const {
    if (count == 0) return;
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

} // namespace platform
