/*
 * Draws a scene with OpenGL, camera by camera: opaque surfaces near to far, then blended ones,
 * then particles. For each surface applyMaterial picks and binds a program and setModel places it,
 * after which the geometry comes from a cache kept per mesh or, when it changes every frame, from
 * one shared stream. initialize has to succeed before draw, as it makes the fallback textures. The
 * current program, the culling flag and the frame serial mirror GL state, so code that changes
 * that state elsewhere must bring them back in step. The scratch vectors are shared, so their
 * content lasts only until the next path fills them.
 */
#include "backends/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "backends/desktop/GlApi.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace platform {

namespace {

// Each kind of surface gets its own program: a software rasteriser runs both sides of every
// branch for every pixel, so one shader with a mode switch would pay for the cloth's
// creases on the whole board.
const char* vertexSource = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vMainUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vMainUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// One body serves all six programs through the defines that withDefines puts in front. The light
// arrays have 8 entries whatever LIGHTS is, so maxLights must not exceed 8. The shoulder leaves
// values up to 0.8 alone and bends the rest towards 1: an input of 1.0 comes out at about 0.93.
const char* fragmentSource = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vMainUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform sampler2D uMask;
uniform sampler2D uWrinkles;
uniform float uHasMask;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uLightVector[8];
uniform vec4 uLightColor[8];
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;

#if CLOTH
// Threads of the weave per uv unit (a garment's uv spans its few units of width).
const float weaveFrequency = 520.0;

// Tangent frame from screen derivatives, so meshes need no tangents for the creases.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 duv1, vec2 duv2) {
    vec3 dp1 = dFdx(p), dp2 = dFdy(p);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float invmax = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    return mat3(t * invmax, b * invmax, n);
}
#endif

#if LIT
// gloss: a tight highlight; sheen: a broad, soft one (pressed cloth).
vec3 lighting(vec3 n, vec3 albedo, float gloss, float sheen) {
    vec3 toEye = uEye - vWorld;
    vec3 v = toEye * inversesqrt(max(dot(toEye, toEye), 1e-8));
    // Sky-to-ground ambient: shapes keep their form in the shade instead of going flat.
    vec3 light = uAmbient * (1.025 + 0.225 * n.y);
    vec3 shine = vec3(0.0);
    float r = 1.0 - max(dot(n, v), 0.0);
    // Cloth shines most when seen aslant: a panel facing the eye squarely keeps its colour.
    sheen *= min(0.3 + 2.8 * r, 1.0);
    for (int i = 0; i < LIGHTS; ++i) {
        // Directional lights come as (direction, 0) with no fall-off, point lights as
        // (position, 1) with one over their range squared: one path for both.
        vec3 d = uLightVector[i].xyz - vWorld * uLightVector[i].w;
        float dist2 = max(dot(d, d), 1e-8);
        vec3 l = d * inversesqrt(dist2);
        float f = clamp(1.0 - dist2 * uLightColor[i].a, 0.0, 1.0);
        float atten = f * f;
        float ndl = dot(n, l);
        // Wrapped diffuse: a soft terminator, the look of a bright, diffuse studio light.
        light += uLightColor[i].rgb * (max(ndl + 0.45, 0.0) * (atten / 1.45));
        vec3 h = normalize(l + v);
        float s = max(dot(n, h), 0.0);
        s *= s; s *= s; // to the 4th power: the sheen's lobe
        float broad = s;
        s *= s; s *= s; s *= s; // to the 32nd
        shine += uLightColor[i].rgb * ((s * gloss + broad * sheen) * atten * step(0.0, ndl));
    }
    return albedo * light + shine + (r * r * r * 0.15) * (uAmbient + vec3(0.25));
}

// A soft shoulder instead of a hard clip: bright, strongly lit colours stay saturated
// rather than washing out to cyan or white.
vec3 shoulder(vec3 x) {
    vec3 over = max(x - vec3(0.8), vec3(0.0));
    return min(x, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}
#endif

void main() {
    vec4 base = uColor * vColor;
#if TEXTURED
    base *= texture(uMainTex, vMainUv);
#endif
#if LIT
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 albedo = base.rgb;
#if CLOTH
    float ironed = texture(uMask, vUv).r * uHasMask;
    float wrinkled = 1.0 - ironed;
    // The creases: the wrinkle map's normal tilts the surface, so each fold has a lit side
    // and a shaded one; pressed cloth lies flat.
    vec4 relief = texture(uWrinkles, vUv);
    vec2 slope = (relief.xy * 2.0 - 1.0) * (4.0 * wrinkled);
    vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
    mat3 tbn = cotangentFrame(n, vWorld, duv1, duv2);
    n = normalize(tbn * vec3(slope, 1.0));
    // A fine weave, faded out where it would be finer than the pixels.
    vec2 thread = vUv * weaveFrequency;
    float fine = max(max(abs(duv1.x), abs(duv1.y)), max(abs(duv2.x), abs(duv2.y))) * weaveFrequency;
    float weave = sin(thread.x) * sin(thread.y) * clamp(2.5 - fine, 0.0, 1.0);
    // The bottom of a deep crease sits a little in its own shadow; pressed cloth is a touch brighter.
    albedo *= (1.0 + 0.035 * weave) * (1.0 - 0.1 * wrinkled * (1.0 - relief.a)) * (1.0 + 0.04 * ironed);
    float gloss = 0.02;
    // Pressed cloth catches the light in a soft sheen, broken up by the threads.
    float sheen = ironed * (0.2 + 0.06 * weave);
#else
    float gloss = 0.18;
    float sheen = 0.0;
#endif
    vec3 rgb = shoulder(lighting(n, albedo, gloss, sheen));
#else
    vec3 rgb = base.rgb;
#endif
#if FOGGED
    float visible = clamp(length(vWorld - uEye) * uFog.x + uFog.y, 0.0, 1.0);
    rgb = mix(uFogColor, rgb, visible);
#endif
    fragColor = vec4(rgb, base.a);
}
)";

/// The defines of each program, in the order of SceneRenderer::Kind.
struct KindDefines {
    // cloth takes effect only together with lit, because main tests it inside the lit branch.
    bool lit, cloth, textured, fogged;
};
// program() indexes this table by kind. The assertion in initialize checks only the number of
// rows, so a swapped pair would compile and draw with the wrong shader.
constexpr std::array<KindDefines, 6> kindDefines{{
    {true, false, false, true},  // Lit
    {true, false, true, true},   // LitTextured
    {true, true, false, true},   // Cloth
    {true, true, true, true},    // ClothTextured
    {false, false, true, false}, // Unlit
    {false, false, true, true},  // Billboard
}};

// Each flag is written as 0 or 1 rather than left out, since the body tests them with #if. Cloth
// under two lights gets LIT 1, CLOTH 1, TEXTURED 0, FOGGED 1 and LIGHTS 2. Both shader stages get
// the same head.
std::string withDefines(const char* body, const KindDefines& k, int lights) {
    auto flag = [](const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
    return std::string(glslPrologue()) + flag("LIT", k.lit) + flag("CLOTH", k.cloth) + flag("TEXTURED", k.textured) +
           flag("FOGGED", k.fogged) + "#define LIGHTS " + std::to_string(lights) + "\n" + body;
}

// Creases of crumpled fabric: a few bent waves, whole periods across the unit square so the
// texture tiles. Returns the height in [-1, 1] and its slopes per uv unit.
Vec3 wrinkle(float u, float v) {
    constexpr float tau = 6.28318530718f;
    // Each phase has to grow by whole turns as u or v goes from 0 to 1, or a seam would show where
    // the texture repeats: the second wave gains one turn along u and five along v, and its bend
    // repeats three times.
    const float a1 = 2.f * tau * u + 1.7f * std::sin(2.f * tau * v);
    const float a2 = 5.f * tau * v + tau * u + 1.2f * std::sin(3.f * tau * u);
    const float a3 = 6.f * tau * u - 8.f * tau * v + std::sin(6.f * tau * v);
    // 1.9 is the sum of the weights 1, 0.6 and 0.3, which keeps the height within [-1, 1].
    const float h = (std::sin(a1) + 0.6f * std::sin(a2) + 0.3f * std::sin(a3)) / 1.9f;
    // The slopes are the exact derivatives of the height by the chain rule, where 3.6 is the bend
    // 1.2 times its frequency 3 and, below, 3.4 is 1.7 times 2. A change to a wave above needs the
    // matching change here.
    const float du = (std::cos(a1) * 2.f * tau + 0.6f * std::cos(a2) * (tau + 3.6f * tau * std::cos(3.f * tau * u)) +
                      0.3f * std::cos(a3) * 6.f * tau) /
                     1.9f;
    const float dv = (std::cos(a1) * 3.4f * tau * std::cos(2.f * tau * v) + 0.6f * std::cos(a2) * 5.f * tau +
                      0.3f * std::cos(a3) * (-8.f * tau + 6.f * tau * std::cos(6.f * tau * v))) /
                     1.9f;
    return {h, du, dv};
}

/// The crumple for cloth without a wrinkle map of its own, baked once in the wrinkle maps'
/// format: the surface normal in rgb (x along u, y along v), the depth in alpha (255 flat).
std::vector<Rgba8> wrinkleTexels(int size) {
    // Maps [-1, 1] to [0, 255], so a slope of 0 is stored as 128; the shader undoes it with x * 2
    // - 1. The clamp keeps rounding errors from wrapping round in the cast.
    auto encode = [](float x) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(x * 0.5f + 0.5f, 0.f, 1.f) * 255.f));
    };
    std::vector<Rgba8> out(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at texel centres, so the first and last columns are not the same point and
            // the tile repeats without a doubled column.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const Vec3 w = wrinkle(u, v);
            // The waves' slopes per uv unit are large: a gentle tilt of the normal, not a cliff.
            const Vec3 n = glm::normalize(Vec3(-w.y * 0.015f, -w.z * 0.015f, 1.f));
            // A crest (height 1) has depth 0 and alpha 255, a trough (height -1) depth 1 and alpha
            // 64. The shader takes off a tenth of what alpha lacks, so the deepest crease darkens
            // by about 7.5 %.
            const float depth = 0.5f - 0.5f * w.x;
            out[static_cast<std::size_t>(y * size + x)] = {
                encode(n.x), encode(n.y), encode(n.z),
                static_cast<std::uint8_t>(std::lround((1.f - 0.75f * depth) * 255.f))};
        }
    return out;
}

// Returns a name the caller must delete, and leaves the texture bound to the active unit.
unsigned makeTexture(int w, int h, const std::vector<Rgba8>& pixels, bool smooth, bool repeat = false) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // The smooth minifying filter reads the mipmaps, and without a full set the texture would
    // count as incomplete; the nearest filter does without them.
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return name;
}

/// A soft round puff: particles read as steam and sparkle rather than squares.
std::vector<Rgba8> softDisc(int size) {
    std::vector<Rgba8> out(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres mapped to [-1, 1], with the disc's middle at 0.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Opacity is the square of the distance left to the rim: halfway out it is 0.25,
            // stored as 64. The corners lie beyond radius 1 and clamp to 0. The colour is white
            // even where nothing shows, so filtering at the edge brings in no dark fringe.
            const float a = std::clamp(1.f - r, 0.f, 1.f);
            out[static_cast<std::size_t>(y * size + x)] = {255, 255, 255,
                                                           static_cast<std::uint8_t>(std::lround(a * a * 255.f))};
        }
    return out;
}

} // namespace

// The cache is held by reference and used by applyMaterial and collectGarbage, so it has to
// outlive the drawing done here.
SceneRenderer::SceneRenderer(GlTextureCache& textureCache) : textures(textureCache) {}

// Needs the GL context still current. A name of 0 means initialize did not get as far as making
// that texture.
SceneRenderer::~SceneRenderer() {
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (particleTexture) glDeleteTextures(1, &particleTexture);
    if (wrinkleTexture) glDeleteTextures(1, &wrinkleTexture);
}

bool SceneRenderer::initialize(std::string& error) {
    static_assert(kindDefines.size() == KindCount, "one set of defines per kind");
    // The programs of one light are built now, so a driver that rejects the shaders says so
    // at start; the others come when a scene has that many lights.
    for (int k = 0; k < KindCount; ++k)
        if (!program(static_cast<Kind>(k), 1, &error)) return false;
    // Building a program leaves it in use, because its sampler units are set at once.
    glUseProgram(0);
    // Stands in for a missing texture: sampling white multiplies the colour by one.
    whiteTexture = makeTexture(1, 1, {Rgba8{255, 255, 255, 255}}, false);
    particleTexture = makeTexture(64, 64, softDisc(64), true);
    // Repeats, unlike the other two, so cloth whose uv runs past 1 keeps its creases.
    wrinkleTexture = makeTexture(256, 256, wrinkleTexels(256), true, true);
    return true;
}

// Builds a program on first use and keeps it by kind and light count; null means the driver
// refused it.
SceneRenderer::Program* SceneRenderer::program(Kind kind, int lights, std::string* error) {
    const auto& defines = kindDefines[static_cast<std::size_t>(kind)];
    // Programs without lighting do not depend on the light count, so they share slot 0: in a scene
    // of three lights cloth uses slot 3 and particles slot 0, with nothing built twice.
    if (!defines.lit) lights = 0;
    auto& slot = programs[static_cast<std::size_t>(kind)][static_cast<std::size_t>(lights)];
    if (slot) return slot->gl.id() ? slot.get() : nullptr; // a refused program is not tried again
    // Stored before the build, so a failed attempt leaves an entry behind for the check above to
    // find.
    slot = std::make_unique<Program>();
    Program& p = *slot;
    std::string why;
    const std::string vs = withDefines(vertexSource, defines, lights);
    const std::string fs = withDefines(fragmentSource, defines, lights);
    // The reason goes to the caller's string when there is one; otherwise it is dropped.
    if (!p.gl.build(vs.c_str(), fs.c_str(), error ? *error : why)) return nullptr;
    p.uModel = p.gl.uniform("uModel");
    p.uNormalMatrix = p.gl.uniform("uNormalMatrix");
    p.uViewProj = p.gl.uniform("uViewProj");
    p.uColor = p.gl.uniform("uColor");
    p.uUvTransform = p.gl.uniform("uUvTransform");
    p.uMainTex = p.gl.uniform("uMainTex");
    p.uMask = p.gl.uniform("uMask");
    p.uWrinkles = p.gl.uniform("uWrinkles");
    p.uHasMask = p.gl.uniform("uHasMask");
    p.uAmbient = p.gl.uniform("uAmbient");
    p.uEye = p.gl.uniform("uEye");
    p.uLightVector = p.gl.uniform("uLightVector");
    p.uLightColor = p.gl.uniform("uLightColor");
    p.uFogColor = p.gl.uniform("uFogColor");
    p.uFog = p.gl.uniform("uFog");
    // glUniform1i writes to the program in use, so this has to come first. The units 0, 1 and 2
    // match the bindings in applyMaterial, and a program remembers them, so once is enough.
    p.gl.use();
    glUniform1i(p.uMainTex, 0);
    glUniform1i(p.uMask, 1);
    glUniform1i(p.uWrinkles, 2);
    // GL now has this program in use without useProgram knowing; forgetting the current one makes
    // it bind again.
    current = nullptr;
    return &p;
}

// Must succeed before any uniform is set, as the setters write through the current program. On
// false nothing has been bound.
bool SceneRenderer::useProgram(Kind kind) {
    Program* next = program(kind, frameUniforms.lightCount);
    if (!next) return false;
    if (next != current) {
        current = next;
        current->gl.use();
    }
    // Uniform values belong to a program, so each one notes the serial of the camera values it
    // last received. Ten cloth objects in a row under one camera send them once.
    if (current->serial != frameUniforms.serial) {
        const FrameUniforms& f = frameUniforms;
        current->serial = f.serial;
        glUniformMatrix4fv(current->uViewProj, 1, GL_FALSE, glm::value_ptr(f.viewProjection));
        glUniform3f(current->uEye, f.eye.x, f.eye.y, f.eye.z);
        glUniform3f(current->uAmbient, f.ambient.x, f.ambient.y, f.ambient.z);
        glUniform3f(current->uFogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
        glUniform2f(current->uFog, f.fog.x, f.fog.y);
        // Only the first lightCount entries are sent. The program was chosen by the same count, so
        // its loop does not reach older values beyond them.
        if (f.lightCount > 0) {
            glUniform4fv(current->uLightVector, f.lightCount, glm::value_ptr(f.lightVectors[0]));
            glUniform4fv(current->uLightColor, f.lightCount, glm::value_ptr(f.lightColors[0]));
        }
    }
    return true;
}

// Returns the mesh's GPU copy, made on first sight and refilled when the mesh's version changes.
// The entry only watches the mesh, so the cache does not keep it alive.
SceneRenderer::MeshEntry& SceneRenderer::prepareMesh(const std::shared_ptr<Mesh>& mesh) {
    auto [it, fresh] = meshes.try_emplace(mesh->id());
    MeshEntry& entry = it->second;
    if (fresh) {
        entry.source = mesh;
        entry.geometry = std::make_unique<GlGeometry>();
    }
    if (fresh || entry.version != mesh->version()) {
        entry.version = mesh->version();
        scratchVertices.resize(mesh->vertexCount());
        const auto& colors = mesh->colors();
        // Normals and uvs need an entry for each vertex; only colours may be missing, and then
        // count as white.
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i)
            scratchVertices[i] = {mesh->positions()[i], mesh->normals()[i], mesh->uvs()[i],
                                  colors.empty() ? Color::white() : colors[i]};
        scratchIndices.clear();
        entry.ranges.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->triangles(s);
            // The start is noted before the triangles are appended: submeshes of 6 and 12 indices
            // become (0, 6) and (6, 12). The indices need no shift, as all submeshes use the same
            // vertices.
            entry.ranges.emplace_back(scratchIndices.size(), tris.size());
            scratchIndices.insert(scratchIndices.end(), tris.begin(), tris.end());
        }
        entry.geometry->upload(scratchVertices, scratchIndices, false);
    }
    return entry;
}

void SceneRenderer::setFrameUniforms(const RenderList& list, const RenderSettings& settings,
                                     const CameraState& camera) {
    FrameUniforms& f = frameUniforms;
    // A new serial makes each program fetch these values again the next time it is used.
    ++f.serial;
    f.viewProjection = camera.viewProjection;
    f.eye = camera.eye;
    f.ambient = {settings.ambientColor.r, settings.ambientColor.g, settings.ambientColor.b};
    f.fogColor = {settings.fogColor.r, settings.fogColor.g, settings.fogColor.b};
    // Visibility through the fog as a line in the distance: 1 before its start, 0 past its end.
    const float span = std::max(settings.fogEnd - settings.fogStart, 1e-4f);
    // The shader computes distance * x + y. Fog from 10 to 30 gives (-0.05, 1.5): 1 at distance
    // 10, 0.5 at 20 and 0 at 30. With fog off, (0, 1) gives 1 everywhere, so the shader needs no
    // switch. The floor on the span covers a start equal to the end.
    f.fog = settings.fogEnabled ? Vec2(-1.f / span, settings.fogEnd / span) : Vec2(0.f, 1.f);
    f.lightCount = 0;
    for (const Light* light : list.lights) {
        // Lights beyond the limit are left out, in list order.
        if (f.lightCount == maxLights) break;
        const auto i = static_cast<std::size_t>(f.lightCount++);
        const Color c = light->color();
        const float k = light->intensity();
        float inverseRangeSquared = 0.f; // directional light: no fall-off
        if (light->type() == LightType::Directional) {
            // Turned round, because the shader wants the way from the surface to the light; the w
            // of 0 cancels the surface's own position.
            f.lightVectors[i] = Vec4(-glm::normalize(light->direction()), 0.f);
        } else {
            f.lightVectors[i] = Vec4(light->transform().position(), 1.f);
            // A range of 10 gives 0.01, so at distance 5 the shader gets (1 - 0.25) squared, about
            // 0.56, and at 10 nothing. The floor keeps a range of 0 from dividing by zero.
            inverseRangeSquared = 1.f / std::max(light->range() * light->range(), 1e-6f);
        }
        // The alpha slot carries the fall-off, not opacity, and intensity is already multiplied
        // into the colour.
        f.lightColors[i] = Vec4(c.r * k, c.g * k, c.b * k, inverseRangeSquared);
    }
    current = nullptr; // another renderer may have used its own program since
}

// Picks the program, fills its material uniforms, binds the textures and sets blending. On false
// the program is missing and the caller has to skip the draw.
bool SceneRenderer::applyMaterial(const Material* material) {
    if (!material) material = &defaultMaterial;
    const RenderMode mode = material->renderMode();
    const unsigned main = textures.prepare(material->mainTexture());
    // Prepared before any binding below: preparing binds the texture to the active unit.
    const unsigned mask = mode == RenderMode::Cloth ? textures.prepare(material->paintMask()) : 0;
    const unsigned wrinkles = mode == RenderMode::Cloth ? textures.prepare(material->wrinkleMap()) : 0;
    // Starts from the lit kinds; the mode tests below override that choice.
    Kind kind = main ? LitTextured : Lit;
    if (mode == RenderMode::Unlit) kind = Unlit;                // always sampled: white when it has no texture
    if (mode == RenderMode::UnlitTransparent) kind = Billboard; // the same, through the fog
    if (mode == RenderMode::Cloth) kind = main ? ClothTextured : Cloth;
    if (!useProgram(kind)) return false;
    const Color& c = material->color();
    glUniform4f(current->uColor, c.r, c.g, c.b, c.a);
    const Vec2 s = material->textureScale();
    const Vec2 o = material->textureOffset();
    // Scale and offset move only the main texture; the paint mask and the wrinkle map are read at
    // the mesh's own uv.
    glUniform4f(current->uUvTransform, s.x, s.y, o.x, o.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main ? main : whiteTexture);
    if (mode == RenderMode::Cloth) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, mask ? mask : whiteTexture);
        // Without a mask the bound texture is white, which would read as fully pressed; this
        // factor of 0 makes the cloth fully creased instead.
        glUniform1f(current->uHasMask, mask ? 1.f : 0.f);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, wrinkles ? wrinkles : wrinkleTexture);
        // Back to unit 0, so that preparing the next material's textures disturbs only the unit
        // that is bound again for each material.
        glActiveTexture(GL_TEXTURE0);
    }
    if (material->isTransparent()) {
        glEnable(GL_BLEND);
        // Blended surfaces are tested against depth but do not write it, so they cannot hide other
        // blended things drawn after them. Both branches set everything, as the previous material
        // may have left either state.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    return true;
}

// Writes to the current program, so it comes after applyMaterial or useProgram. Geometry already
// in world space passes the identity.
void SceneRenderer::setModel(const Mat4& model) {
    glUniformMatrix4fv(current->uModel, 1, GL_FALSE, glm::value_ptr(model));
    // The inverse transpose keeps normals at right angles to a surface under uneven scale:
    // stretching x by 2 halves a normal's x. The matrix must be invertible, which drawRenderer
    // checks for cached meshes.
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(current->uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
}

void SceneRenderer::setCulling(bool on) {
    // Skips the GL call when nothing changes, which holds only while the flag agrees with GL; draw
    // sets both at the start.
    if (on == culling) return;
    culling = on;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawRenderer(Renderer& renderer) {
    const std::shared_ptr<Mesh>& mesh = renderer.mesh();
    if (!mesh || mesh->vertexCount() == 0) return;
    const Material* material = renderer.drawnMaterial().get();
    // Binds the program that setModel needs further down. A null material is fine here and gets
    // the default one.
    if (!applyMaterial(material)) return;
    // The back faces of a closed solid lie behind its front ones; drawn first they would be
    // shaded and then covered. A mirroring transform turns the winding round, so is left as is.
    const bool opaque = !material || !material->isTransparent();
    // An odd number of negative scales makes the determinant negative: (-1, 1, 1) gives -1, while
    // (-1, -1, 1) gives 1 and leaves the winding as it was.
    const bool mirrored = glm::determinant(glm::mat3(renderer.transform().localToWorld())) < 0.f;
    setCulling(mesh->isClosed() && opaque && !mirrored);
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
        // The skinned positions land in the scratch vectors and are drawn with the identity, so
        // skin must deliver them in world space. The bones already hold the transform; applying it
        // again would move the mesh twice.
        if (!skinned->skin(scratchPositions, scratchNormals)) return;
        const auto& uvs = mesh->uvs();
        const auto& colors = mesh->colors();
        scratchVertices.resize(scratchPositions.size());
        for (std::size_t i = 0; i < scratchPositions.size(); ++i)
            scratchVertices[i] = {scratchPositions[i], scratchNormals.empty() ? Vec3(0.f, 1.f, 0.f) : scratchNormals[i],
                                  uvs[i], colors.empty() ? Color::white() : colors[i]};
        // Skinned submeshes are joined into one draw, whereas the cached path below draws them
        // range by range.
        scratchIndices.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->triangles(s);
            scratchIndices.insert(scratchIndices.end(), tris.begin(), tris.end());
        }
        setModel(Mat4(1.f));
        stream.upload(scratchVertices, scratchIndices, true);
        stream.draw(0, scratchIndices.size());
        ++counters.drawCalls;
        counters.triangles += scratchIndices.size() / 3;
        return;
    }
    const Mat4& model = renderer.transform().localToWorld();
    // A zero scale has no normal matrix and nothing to see.
    if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) return;
    MeshEntry& entry = prepareMesh(mesh);
    setModel(model);
    for (const auto& [first, count] : entry.ranges) {
        entry.geometry->draw(first, count);
        ++counters.drawCalls;
        counters.triangles += count / 3;
    }
}

// Called twice per camera, for the opaque and for the blended exploders; one without a material
// counts as opaque.
void SceneRenderer::drawExploders(const RenderList& list, bool transparentPass) {
    for (const MeshExploder* exploder : list.exploders) {
        const Material* material = exploder->material().get();
        if ((material && material->isTransparent()) != transparentPass) continue;
        scratchVertices.clear();
        for (const MeshFragment& fragment : exploder->fragments()) {
            const Mat4 m = fragment.localToWorld();
            // Moving the pieces to world space here lets all of an exploder's fragments go out in
            // one draw. The plain 3x3 part keeps normals at right angles while the scale is even,
            // and the shader restores their length.
            const glm::mat3 n = glm::mat3(m);
            for (std::size_t i = 0; i < fragment.positions.size(); ++i) {
                const Vec3 p = Vec3(m * Vec4(fragment.positions[i], 1.f));
                const Vec3 normal = fragment.normals.empty() ? Vec3(0.f, 1.f, 0.f) : n * fragment.normals[i];
                const Vec2 uv = fragment.uvs.empty() ? Vec2(0.f) : fragment.uvs[i];
                scratchVertices.push_back({p, normal, uv, Color::white()});
            }
        }
        // Checked before the material, so an exploder without pieces changes no GL state.
        if (scratchVertices.empty()) continue;
        if (!applyMaterial(material)) continue;
        setModel(Mat4(1.f));
        // No indices: the fragments' vertices are read three by three as triangles.
        stream.upload(scratchVertices, {}, true);
        stream.drawArrays(0, scratchVertices.size());
        ++counters.drawCalls;
        counters.triangles += scratchVertices.size() / 3;
    }
}

void SceneRenderer::drawParticles(const RenderList& list, const CameraState& camera) {
    struct Billboard {
        float depth;
        Vec3 centre;
        float half;
        Color color;
    };
    // Particles of all systems go into one list, so that puffs from different systems blend in the
    // right order where they overlap.
    std::vector<Billboard> all;
    for (const ParticleSystem* system : list.particleSystems) {
        const Mat4 toWorld = system->simulationToWorld();
        for (const Particle& p : system->particles()) {
            const Vec3 centre = Vec3(toWorld * Vec4(p.position, 1.f));
            // Depth is measured along the view direction, so it is negative behind the eye.
            all.push_back({glm::dot(centre - camera.eye, camera.forward), centre, system->drawnSize(p) * 0.5f,
                           system->drawnColor(p)});
        }
    }
    if (all.empty()) return;
    // Far to near, as blending needs. The stable sort keeps equal depths in the same order from
    // frame to frame, which avoids flicker.
    std::stable_sort(all.begin(), all.end(), [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
    scratchVertices.clear();
    const Vec3 normal = -camera.forward;
    for (const Billboard& b : all) {
        if (b.depth <= 0.f) continue;
        const Vec3 r = camera.right * b.half, u = camera.up * b.half;
        const GlVertex v0{b.centre - r - u, normal, {0.f, 0.f}, b.color};
        const GlVertex v1{b.centre + r - u, normal, {1.f, 0.f}, b.color};
        const GlVertex v2{b.centre + r + u, normal, {1.f, 1.f}, b.color};
        const GlVertex v3{b.centre - r + u, normal, {0.f, 1.f}, b.color};
        // Two triangles share the diagonal from v0 to v2, six vertices per particle, which is why
        // the particle counter divides by 6.
        scratchVertices.insert(scratchVertices.end(), {v0, v1, v2, v0, v2, v3});
    }
    // The local struct hides the kind of the same name, hence the qualifier. As applyMaterial is
    // bypassed, the uniforms, texture and blending it would set are set below.
    if (!useProgram(Kind::Billboard)) return;
    glUniform4f(current->uColor, 1.f, 1.f, 1.f, 1.f);
    glUniform4f(current->uUvTransform, 1.f, 1.f, 0.f, 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, particleTexture);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    setModel(Mat4(1.f));
    stream.upload(scratchVertices, {}, true);
    stream.drawArrays(0, scratchVertices.size());
    ++counters.drawCalls;
    counters.particles += scratchVertices.size() / 6;
    counters.triangles += scratchVertices.size() / 3;
}

// Drops the GPU copies of meshes that no longer exist; erase gives the next entry, so the loop
// advances in only one of its branches.
void SceneRenderer::collectGarbage() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.source.expired())
            it = meshes.erase(it);
        else
            ++it;
    }
    textures.collectGarbage();
}

void SceneRenderer::draw(const RenderList& list, const RenderSettings& settings, int width, int height,
                         const std::function<void(const Camera&, const Mat4&)>& afterCamera) {
    // The counters cover one call of draw, all cameras together.
    counters = {};
    // Sweeping once in 120 draws, about every two seconds at 60 frames a second, spares the other
    // frames the walk through the cache.
    if (++framesSinceSweep >= 120) {
        framesSinceSweep = 0;
        collectGarbage();
    }
    glViewport(0, 0, width, height);
    // Front faces wind clockwise in the left-handed world, and stay clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    // Set by hand along with the GL call: setCulling would trust an old flag and might skip the
    // change.
    culling = false;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 +
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool first = true;
    for (Camera* camera : list.cameras) {
        const Color bg = camera->clearColor();
        // glClear respects the depth mask, so writing has to be on or the old depths would stay.
        glDepthMask(GL_TRUE);
        if (first) {
            glClearColor(bg.r, bg.g, bg.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            first = false;
        } else {
            // Later cameras keep the picture and clear only depth, so they draw over what earlier
            // ones left.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        CameraState state;
        state.viewProjection = camera->viewProjectionMatrix();
        state.eye = camera->transform().position();
        state.right = camera->transform().right();
        state.up = camera->transform().up();
        state.forward = camera->transform().forward();

        // Comes before anything is drawn for this camera, since useProgram sends these values on
        // demand.
        setFrameUniforms(list, settings, state);
        std::vector<Renderer*> order = drawOrder(list.renderers, *camera);
        // What lies wholly outside the view costs a software rasteriser its vertices and
        // triangle setup all the same (the scenery's columns run far above and below it).
        std::erase_if(order, [&](const Renderer* r) { return !mayBeSeen(r->worldBounds(), state.viewProjection); });
        // This split relies on drawOrder putting every opaque renderer before the first
        // transparent one.
        auto firstTransparent = std::find_if(order.begin(), order.end(), [](const Renderer* r) {
            return r->drawnMaterial() && r->drawnMaterial()->isTransparent();
        });
        // Opaque things near to far: what lies behind fails the depth test before it is shaded.
        opaqueDepths.clear();
        for (auto it = order.begin(); it != firstTransparent; ++it)
            opaqueDepths.emplace_back(glm::dot((*it)->worldBounds().center - state.eye, state.forward), *it);
        std::stable_sort(opaqueDepths.begin(), opaqueDepths.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Only the opaque front part is rewritten; the transparent rest keeps the order drawOrder
        // gave it.
        for (std::size_t i = 0; i < opaqueDepths.size(); ++i) order[i] = opaqueDepths[i].second;
        for (auto it = order.begin(); it != firstTransparent; ++it) drawRenderer(**it);
        // The last renderer may have left culling on, which would cut away the inner sides of open
        // fragments.
        setCulling(false);
        drawExploders(list, false);
        for (auto it = firstTransparent; it != order.end(); ++it) drawRenderer(**it);
        setCulling(false);
        drawExploders(list, true);
        drawParticles(list, state);
        // The blended passes may have left depth writing off and blending on; the callback starts
        // from plain state.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        if (afterCamera) afterCamera(*camera, state.viewProjection);
    }
    if (first) {
        // No camera: a calm backdrop rather than whatever the last frame left.
        glClearColor(0.12f, 0.14f, 0.2f, 1.f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Leaves depth writing on, and blending and the depth test off, for whatever draws next.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

} // namespace platform
