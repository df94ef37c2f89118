/*
 * Turns UI draw items into textured triangles and sends them to OpenGL in batches. A draw call
 * sets its GL state, `begin` loads the projection into the programs, `add` turns an item into
 * quads, and `flush` draws what has gathered. Vertices share a batch for as long as texture and
 * shape stay the same; a change of either draws the waiting ones first, which keeps the items in
 * order. Per-shape values travel in the vertices rather than in uniforms, so items of different
 * sizes and fills can share a batch.
 */
#include "backends/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/desktop/GlApi.h"
#include "backends/desktop/GlGeometry.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"

namespace platform {

namespace {

// These numbers serve as the SHAPE value compiled into the shaders, as the index into `programs`
// and as `params.x` of a vertex, so all three and `shapeCount` have to change together.
enum Shape { QuadShape = 0, TextShape = 1, RingShape = 2, RoundedShape = 3 };

const char* vertexSource = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aParams;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vParams = aParams;
    gl_Position = uProjection * vec4(aPos, 1.0);
}
)";

// One program per shape: a software rasteriser runs every branch of a shader for every
// pixel, so a shared one would pay for the ring's arc on every letter.
const char* fragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
const float tau = 6.28318530718;
void main() {
    vec4 c = vColor;
#if SHAPE == 0
    c *= texture(uTexture, vUv);
#elif SHAPE == 1
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    c.a *= smoothstep(vParams.y - w, vParams.y + w, d);
#elif SHAPE == 2
    float r = length(vLocal);
    float px = max(fwidth(r), 1e-5);
    bool clockwise = vParams.w < 1.5;
    float inner = clockwise ? vParams.w : vParams.w - 2.0;
    float cover = clamp((1.0 - r) / px + 0.5, 0.0, 1.0);
    if (inner > 0.0) cover *= clamp((r - inner) / px + 0.5, 0.0, 1.0);
    float fill = vParams.y;
    if (fill < 0.9999) {
        float a = atan(vLocal.y, vLocal.x);
        float rel = clockwise ? vParams.z - a : a - vParams.z;
        rel = mod(rel, tau);
        float arcPx = max(r, 1e-3) / px;
        cover *= clamp((fill * tau - rel) * arcPx + 0.5, 0.0, 1.0) * clamp(rel * arcPx + 0.5, 0.0, 1.0);
    }
    c.a *= cover;
#else
    vec2 halfSize = vParams.yz;
    float radius = vParams.w;
    vec2 q = abs(vLocal) - halfSize + vec2(radius);
    float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
    float px = max(fwidth(d), 1e-5);
    c.a *= clamp(0.5 - d / px, 0.0, 1.0);
#endif
    fragColor = c;
}
)";

std::string forShape(const char* body, int shape) {
    return std::string(glslPrologue()) + "#define SHAPE " + std::to_string(shape) + "\n" + body;
}

// The weights add up to 1, so black gives 0, white gives 1 and `addText` can split light from dark
// at 0.5. Green counts most: pure green gives 0.7152, pure blue only 0.0722.
float luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

} // namespace

UiRenderer::UiRenderer(GlTextureCache& textureCache) : textures(textureCache) {}

// Needs the OpenGL context still current. Sprite textures come from the cache, which is only
// referenced here, so they are not deleted.
UiRenderer::~UiRenderer() {
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

bool UiRenderer::initialize(const std::filesystem::path& fontFile, std::string& error, std::string& fontError) {
    for (int shape = 0; shape < shapeCount; ++shape) {
        Program& p = programs[static_cast<std::size_t>(shape)];
        if (!p.gl.build(forShape(vertexSource, shape).c_str(), forShape(fragmentSource, shape).c_str(), error))
            return false;
        p.uProjection = p.gl.uniform("uProjection");
        p.uTexture = p.gl.uniform("uTexture");
    }

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Locations 0 to 4 and their component counts must match the `layout` lines in `vertexSource`;
    // the offsets follow `Vertex` by themselves.
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(Vertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, glBufferOffset(offsetof(Vertex, params)));
    glBindVertexArray(0);

    // A single white texel lets plain colours go through the sprite program: the sample is 1, so
    // the vertex colour comes out unchanged.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (atlas.load(fontFile, fontError)) {
        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        // Atlas rows are one byte per pixel and tightly packed. With the default alignment of 4, a
        // width that is not a multiple of 4 would be read with padding and come out skewed. The
        // setting stays in force afterwards.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.atlasWidth(), atlas.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.atlasPixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

// Uniforms belong to a program, so each one gets the projection even if this pass never uses it.
// Which program is left in use does not matter, since `flush` selects its own.
void UiRenderer::begin(const Mat4& projection) {
    for (const Program& p : programs) {
        p.gl.use();
        glUniformMatrix4fv(p.uProjection, 1, GL_FALSE, glm::value_ptr(projection));
        glUniform1i(p.uTexture, 0);
    }
    boundShape = QuadShape;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque framebuffer leaves it opaque: a
    // half-transparent pixel gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.5 *
    // 0.5 + 1 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, items lying in the same plane cannot hide one another and their order
    // alone decides. The callers turn writes back on when done.
    glDepthMask(GL_FALSE);
    batchTexture = whiteTexture;
    vertices.clear();
}

// The waiting vertices sample the old texture, so they must be drawn before it is replaced.
void UiRenderer::useTexture(unsigned texture) {
    if (texture == batchTexture) return;
    flush();
    batchTexture = texture;
}

void UiRenderer::useShape(int shape) {
    if (shape == boundShape) return;
    flush();
    boundShape = shape;
}

void UiRenderer::flush() {
    if (vertices.empty()) return;
    programs[static_cast<std::size_t>(boundShape)].gl.use();
    // Bound here, not when the batch began: preparing the next sprite's texture binds that
    // one (to upload it), which would otherwise draw this batch with it.
    glBindTexture(GL_TEXTURE_2D, batchTexture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // Replaces the buffer's whole storage on each flush, so the driver need not wait for an
    // earlier batch that is still being drawn from it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    vertices.clear();
}

void UiRenderer::addQuad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color,
                         const std::array<Vec2, 4>& local, const Vec4& params) {
    // Has to come before the vertices are added: it may flush, and only the older vertices belong
    // to the previous shape.
    useShape(static_cast<int>(params.x));
    auto v = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        return Vertex{corners[k], uvs[k], color, local[k], params};
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2, so corners must be given in
    // order around the edge.
    vertices.insert(vertices.end(), {v(0), v(1), v(2), v(0), v(2), v(3)});
}

// Lays the text out flat in a w x h box, then carries each glyph into the item's plane along its
// own unit axes, so a turned world label works like a screen one. Corner 0 is the origin, corner 1
// lies across from it and corner 3 above it.
void UiRenderer::addText(const UiDrawItem& item) {
    if (!fontTexture || item.text.empty()) return;
    const Vec3 origin = item.corners[0];
    const Vec3 across = item.corners[1] - item.corners[0];
    const Vec3 upward = item.corners[3] - item.corners[0];
    const float w = glm::length(across), h = glm::length(upward);
    // Written as a negated comparison so that NaN is refused along with zero; either would spoil
    // the divisions below.
    if (!(w > 0.f) || !(h > 0.f)) return;
    const Vec3 ux = across / w, uy = upward / h;
    glyphs.clear();
    atlas.layout(item.text, item.fontSize, {w, h}, item.alignment, glyphs);
    useTexture(fontTexture);
    // The distance field value at which a glyph's edge is drawn: a lower one lies further out and
    // thickens the strokes. The shader fades alpha around it over a width taken from `fwidth`, so
    // the edge stays smooth at any scale.
    const float threshold = item.bold ? 0.44f : 0.5f;
    const std::array<Vec2, 4> none{};
    auto emit = [&](Vec2 offset, const Color& color, float edge) {
        const Vec4 params(TextShape, edge, 0.f, 0.f);
        for (const GlyphQuad& g : glyphs) {
            const Vec2 lo = g.min + offset, hi = g.max + offset;
            const std::array<Vec3, 4> corners{origin + ux * lo.x + uy * lo.y, origin + ux * hi.x + uy * lo.y,
                                              origin + ux * hi.x + uy * hi.y, origin + ux * lo.x + uy * hi.y};
            const std::array<Vec2, 4> uvs{Vec2(g.uvMin.x, g.uvMin.y), Vec2(g.uvMax.x, g.uvMin.y),
                                          Vec2(g.uvMax.x, g.uvMax.y), Vec2(g.uvMin.x, g.uvMax.y)};
            addQuad(corners, uvs, color, none, params);
        }
    };
    // Every label carries a rim in the opposite lightness, a little heavier below: the same
    // glyphs drawn fatter (a lower edge of the distance field) and slightly dropped, so light
    // words read on a white shirt and dark ones on a dark theme, for one extra quad a glyph.
    const bool light = luminance(item.color) > 0.5f;
    // The rim's alpha follows the text's, so both fade together.
    const Color rim = light ? Color{0.f, 0.f, 0.f, 0.5f * item.color.a} : Color{1.f, 1.f, 1.f, 0.45f * item.color.a};
    // Drawn first so the letters cover it. For plain text of size 40 the rim sits 1 unit lower,
    // with its edge at 0.5 - 0.16 = 0.34.
    emit({0.f, -item.fontSize * 0.025f}, rim, threshold - 0.16f);
    emit({0.f, 0.f}, item.color, threshold);
}

void UiRenderer::add(const UiDrawItem& item) {
    const std::array<Vec2, 4> unitUv{Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(1.f, 1.f), Vec2(0.f, 1.f)};
    switch (item.kind) {
    case UiDrawKind::Text: addText(item); return;
    case UiDrawKind::Ring: {
        useTexture(whiteTexture);
        // Kept below 1 so the hole never swallows the ring, and so that a clockwise value stays
        // under the 1.5 at which the shader tells the directions apart.
        const float inner = std::clamp(item.innerRadius, 0.f, 0.999f);
        // Direction and inner radius share the last value: 0.6 is clockwise, 2.6 is anticlockwise
        // with the same radius. With fill 0.25, start 90 degrees and clockwise, the shader keeps
        // the angles from 90 down to 0.
        const Vec4 params(RingShape, std::clamp(item.fill, 0.f, 1.f), glm::radians(item.startAngle),
                          item.clockwise ? inner : inner + 2.f);
        // Local coordinates run from -1 to 1, so the circle of radius 1 touches the item's edges,
        // and a box that is not square gives an ellipse.
        addQuad(item.corners, unitUv, item.color, {Vec2(-1.f, -1.f), Vec2(1.f, -1.f), Vec2(1.f, 1.f), Vec2(-1.f, 1.f)},
                params);
        return;
    }
    case UiDrawKind::Quad: break;
    }
    if (item.sprite && item.sprite->texture()) {
        const unsigned texture = textures.prepare(item.sprite->texture());
        useTexture(texture);
        const Vec4 r = item.sprite->uvRect();
        addQuad(item.corners, {Vec2(r.x, r.y), Vec2(r.z, r.y), Vec2(r.z, r.w), Vec2(r.x, r.w)}, item.color,
                std::array<Vec2, 4>{}, Vec4(QuadShape, 0.f, 0.f, 0.f));
        return;
    }
    useTexture(whiteTexture);
    // Reached only without a sprite texture, so a bar that has one is drawn as an image above.
    if (dynamic_cast<const ProgressBar*>(item.source)) {
        // Linear bars are pills, as a phone game draws them.
        const float hw = glm::length(item.corners[1] - item.corners[0]) * 0.5f;
        const float hh = glm::length(item.corners[3] - item.corners[0]) * 0.5f;
        // Half the shorter side as radius makes the ends semicircles: a 200 x 20 bar gives half
        // sizes 100 and 10 and radius 10. Local coordinates use the same units, from which the
        // shader works out the distance to the outline.
        const Vec4 params(RoundedShape, hw, hh, std::min(hw, hh));
        addQuad(item.corners, unitUv, item.color, {Vec2(-hw, -hh), Vec2(hw, -hh), Vec2(hw, hh), Vec2(-hw, hh)}, params);
        return;
    }
    addQuad(item.corners, unitUv, item.color, std::array<Vec2, 4>{}, Vec4(QuadShape, 0.f, 0.f, 0.f));
}

void UiRenderer::drawScreen(const UiDrawList& list, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    begin(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
    for (const UiDrawBatch& batch : list.batches()) {
        if (batch.worldSpace) continue;
        for (std::size_t i = 0; i < batch.count; ++i) add(list.items()[batch.first + i]);
    }
    // The last batch is still waiting at this point and needs the blend and depth state that is
    // undone next.
    flush();
    // Clearing the depth buffer obeys this mask too, so leaving it off would make the next clear
    // skip depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Sets neither viewport nor depth function: items are tested against the depth already in the
// bound framebuffer, under whatever the caller has in force.
void UiRenderer::drawWorld(const UiDrawList& list, const Mat4& viewProjection) {
    bool any = false;
    // With nothing to draw it returns before touching any GL state.
    for (const UiDrawBatch& batch : list.batches()) any = any || (batch.worldSpace && batch.count > 0);
    if (!any) return;
    glEnable(GL_DEPTH_TEST);
    begin(viewProjection);
    for (const UiDrawBatch& batch : list.batches()) {
        if (!batch.worldSpace) continue;
        for (std::size_t i = 0; i < batch.count; ++i) add(list.items()[batch.first + i]);
    }
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Adds every item given, with no check for world space, so corners must already be in pixels.
void UiRenderer::drawItems(std::span<const UiDrawItem> items, int width, int height) {
    if (items.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    begin(glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f));
    for (const UiDrawItem& item : items) add(item);
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace platform
