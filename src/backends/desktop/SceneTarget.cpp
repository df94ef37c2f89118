/*
 * Draws the scene into an offscreen pair of textures, colour and depth, and then stretches them
 * over the window with a single triangle. `initialize` has to succeed first, as it builds the two
 * programs and the empty vertex array that `present` draws with. In a frame the order is `bind`,
 * the scene's own drawing, `present`. The textures and the framebuffer are made on the first
 * `bind` and live until the size changes or the target is destroyed.
 */
#include "backends/desktop/SceneTarget.h"

#include "backends/desktop/GlApi.h"

namespace platform {

namespace {

// One triangle over the whole viewport, made from the vertex number: no buffer to keep.
const char* vertexSource = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is written as 1, so whatever alpha the scene left in its texture never reaches the window.
const char* fragmentSource = R"(
in vec2 vUv;
uniform sampler2D uColour;
#if WITH_DEPTH
uniform highp sampler2D uDepth;
#endif
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uColour, vUv).rgb, 1.0);
#if WITH_DEPTH
    gl_FragDepth = texture(uDepth, vUv).r;
#endif
}
)";

// The define stands between prologue and body so the `#if WITH_DEPTH` lines below it can see it.
std::string withDepthFlag(const char* body, bool depth) {
    return std::string(glslPrologue()) + "#define WITH_DEPTH " + (depth ? "1\n" : "0\n") + body;
}

void sampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

SceneTarget::~SceneTarget() {
    release();
    if (emptyVertexArray) glDeleteVertexArrays(1, &emptyVertexArray);
}

// Zeroing the names makes a second call harmless, and zeroing the size makes the next `bind`
// allocate again.
void SceneTarget::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colourTexture) glDeleteTextures(1, &colourTexture);
    if (depthTexture) glDeleteTextures(1, &depthTexture);
    framebuffer = colourTexture = depthTexture = 0;
    w = h = 0;
    complete = false;
}

bool SceneTarget::initialize(std::string& error) {
    if (!colourOnly.build(withDepthFlag(vertexSource, false).c_str(), withDepthFlag(fragmentSource, false).c_str(),
                          error) ||
        !colourAndDepth.build(withDepthFlag(vertexSource, true).c_str(), withDepthFlag(fragmentSource, true).c_str(),
                              error))
        return false;
    uColourOnly = colourOnly.uniform("uColour");
    uColour = colourAndDepth.uniform("uColour");
    uDepth = colourAndDepth.uniform("uDepth");
    colourOnly.use();
    // A sampler's unit is stored in its program, so setting it once here lasts: colour on unit 0,
    // depth on unit 1.
    glUniform1i(uColourOnly, 0);
    colourAndDepth.use();
    glUniform1i(uColour, 0);
    glUniform1i(uDepth, 1);
    glUseProgram(0);
    // A core profile draws nothing without a vertex array bound, even one with no attributes.
    glGenVertexArrays(1, &emptyVertexArray);
    return true;
}

bool SceneTarget::bind(int width, int height) {
    if (width < 1 || height < 1) return false;
    // The size is recorded even when the framebuffer turns out incomplete, so asking again for the
    // same size fails at once instead of reallocating every frame.
    if (width != w || height != h) {
        release();
        w = width;
        h = height;
        glGenTextures(1, &colourTexture);
        glBindTexture(GL_TEXTURE_2D, colourTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        sampling(GL_LINEAR);
        glGenTextures(1, &depthTexture);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Blending depths across an outline would give a depth belonging to neither surface, and
        // ES 3.0 does not filter depth textures linearly.
        sampling(GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!complete) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

void SceneTarget::present(int windowWidth, int windowHeight, bool withDepth) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (withDepth) {
        glEnable(GL_DEPTH_TEST);
        // Depth is written only while the depth test is on, so the test stays enabled but lets
        // every pixel through.
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        colourAndDepth.use();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, depthTexture);
    } else {
        glDisable(GL_DEPTH_TEST);
        colourOnly.use();
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glBindVertexArray(emptyVertexArray);
    // Vertices 0, 1 and 2 get corners (0,0), (2,0) and (0,2), which land at (-1,-1), (3,-1) and
    // (-1,3). The window is the part of that triangle where the texture coordinates run from 0 to
    // 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    if (withDepth) {
        glDepthFunc(GL_LEQUAL);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

} // namespace platform
