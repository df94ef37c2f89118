#include "backends/desktop/HeldPicture.h"

#include "backends/desktop/GlApi.h"

namespace platform {

namespace {

// One triangle over the whole viewport, made from the vertex number: no buffer to keep.
const char* vertexSource = R"(
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each pixel fetches its own texel: the copy comes back exactly as it was taken.
const char* fragmentSource = R"(
uniform highp sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
)";

} // namespace

HeldPicture::~HeldPicture() {
    drop();
    if (emptyVertexArray) glDeleteVertexArrays(1, &emptyVertexArray);
}

bool HeldPicture::initialize(std::string& error) {
    const std::string vertex = std::string(glslPrologue()) + vertexSource;
    const std::string fragment = std::string(glslPrologue()) + fragmentSource;
    if (!program.build(vertex.c_str(), fragment.c_str(), error)) return false;
    program.use();
    glUniform1i(program.uniform("uPicture"), 0);
    glUseProgram(0);
    // A core profile draws nothing without a vertex array bound, even one with no attributes.
    glGenVertexArrays(1, &emptyVertexArray);
    return true;
}

void HeldPicture::drop() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colourTexture) glDeleteTextures(1, &colourTexture);
    framebuffer = colourTexture = 0;
    w = h = 0;
    complete = held = false;
}

bool HeldPicture::take(int width, int height) {
    held = false;
    if (width < 1 || height < 1) return false;
    if (width != w || height != h) {
        drop();
        w = width;
        h = height;
        glGenTextures(1, &colourTexture);
        glBindTexture(GL_TEXTURE_2D, colourTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!complete) return false;
    // Errors left from before must not be taken for the copy's (a few at most: a lost context
    // may keep answering one).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A window framebuffer the driver will not copy from (one with samples, say) holds nothing.
    held = glGetError() == GL_NO_ERROR;
    return held;
}

void HeldPicture::show(int windowWidth, int windowHeight) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    program.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace platform
