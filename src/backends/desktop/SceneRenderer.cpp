#include "backends/desktop/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshExploder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace platform {

namespace {

constexpr int maxLights = 8;
enum ShaderMode { LitMode = 0, UnlitMode = 1, ClothMode = 2, BillboardMode = 3 };

const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* fragmentSource = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform vec4 uColor;
uniform vec4 uUvTransform;
uniform sampler2D uMainTex;
uniform sampler2D uMask;
uniform bool uHasMask;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightVector[8];
uniform vec4 uLightColor[8];
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;

// Creases of crumpled fabric: a few bent waves, in uv so they stay put on the garment.
float wrinkleHeight(vec2 uv) {
    vec2 p = uv * vec2(7.0, 9.0);
    float h = sin(p.x * 2.1 + sin(p.y * 1.3) * 1.7);
    h += 0.6 * sin(p.y * 3.3 + p.x * 1.1 + sin(p.x * 2.7) * 1.2);
    h += 0.3 * sin((p.x - p.y) * 5.3 + sin(p.y * 4.1));
    return h / 1.9;
}

// Tangent frame from screen derivatives, so meshes need no tangents for the creases.
mat3 cotangentFrame(vec3 n, vec3 p, vec2 uv) {
    vec3 dp1 = dFdx(p), dp2 = dFdy(p);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float invmax = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-20));
    return mat3(t * invmax, b * invmax, n);
}

vec3 lighting(vec3 n, vec3 albedo, float gloss) {
    vec3 v = normalize(uEye - vWorld);
    // Sky-to-ground ambient: shapes keep their form in the shade instead of going flat.
    vec3 light = uAmbient * mix(0.8, 1.25, n.y * 0.5 + 0.5);
    vec3 spec = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float atten = 1.0;
        if (uLightVector[i].w < 0.5) {
            l = uLightVector[i].xyz;
        } else {
            vec3 d = uLightVector[i].xyz - vWorld;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            float f = clamp(1.0 - (dist * dist) / max(uLightColor[i].a * uLightColor[i].a, 1e-6), 0.0, 1.0);
            atten = f * f;
        }
        float ndl = dot(n, l);
        // Wrapped diffuse: a soft terminator, the look of a bright, diffuse studio light.
        light += uLightColor[i].rgb * max((ndl + 0.45) / 1.45, 0.0) * atten;
        vec3 h = normalize(l + v);
        spec += uLightColor[i].rgb * pow(max(dot(n, h), 0.0), 32.0) * gloss * atten * step(0.0, ndl);
    }
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.15;
    return albedo * light + spec + rim * (uAmbient + vec3(0.25));
}

// A soft shoulder instead of a hard clip: bright, strongly lit colours stay saturated
// rather than washing out to cyan or white.
vec3 shoulder(vec3 x) {
    vec3 over = max(x - vec3(0.8), vec3(0.0));
    return min(x, vec3(0.8)) + 0.2 * (vec3(1.0) - exp(-over / 0.2));
}

void main() {
    vec2 uv = vUv * uUvTransform.xy + uUvTransform.zw;
    vec4 base = uColor * vColor;
    if (uMode == 3) {
        base *= texture(uMainTex, vUv);
    } else {
        base *= texture(uMainTex, uv);
    }
    if (uMode == 1) {
        fragColor = base;
        return;
    }
    vec3 rgb;
    if (uMode == 3) {
        rgb = base.rgb;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float gloss = 0.18;
        vec3 albedo = base.rgb;
        if (uMode == 2) {
            float ironed = uHasMask ? texture(uMask, vUv).r : 0.0;
            float wrinkled = 1.0 - ironed;
            const float e = 0.003;
            float h = wrinkleHeight(vUv);
            float dhdu = (wrinkleHeight(vUv + vec2(e, 0.0)) - h) / e;
            float dhdv = (wrinkleHeight(vUv + vec2(0.0, e)) - h) / e;
            float strength = 0.05 * wrinkled;
            mat3 tbn = cotangentFrame(n, vWorld, vUv);
            n = normalize(tbn * vec3(-dhdu * strength, -dhdv * strength, 1.0));
            // Creases sit in their own shadow; pressed cloth is a little brighter and has a sheen.
            albedo *= 1.0 - wrinkled * (0.22 * (0.5 - 0.5 * h) + 0.04);
            albedo *= 1.0 + 0.04 * ironed;
            gloss = mix(0.06, 0.3, ironed);
        }
        rgb = shoulder(lighting(n, albedo, gloss));
    }
    if (uFog.x > 0.5) {
        float dist = length(vWorld - uEye);
        float visible = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, visible);
    }
    fragColor = vec4(rgb, base.a);
}
)";

unsigned makeTexture(int w, int h, const std::vector<Rgba8>& pixels, bool smooth) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (smooth) glGenerateMipmap(GL_TEXTURE_2D);
    return name;
}

/// A soft round puff: particles read as steam and sparkle rather than squares.
std::vector<Rgba8> softDisc(int size) {
    std::vector<Rgba8> out(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.f - r, 0.f, 1.f);
            out[static_cast<std::size_t>(y * size + x)] = {255, 255, 255,
                                                           static_cast<std::uint8_t>(std::lround(a * a * 255.f))};
        }
    return out;
}

} // namespace

SceneRenderer::SceneRenderer(GlTextureCache& textureCache) : textures(textureCache) {}

SceneRenderer::~SceneRenderer() {
    if (whiteTexture) glDeleteTextures(1, &whiteTexture);
    if (particleTexture) glDeleteTextures(1, &particleTexture);
}

bool SceneRenderer::initialize(std::string& error) {
    if (!program.build(vertexSource, fragmentSource, error)) return false;
    uModel = program.uniform("uModel");
    uNormalMatrix = program.uniform("uNormalMatrix");
    uViewProj = program.uniform("uViewProj");
    uMode = program.uniform("uMode");
    uColor = program.uniform("uColor");
    uUvTransform = program.uniform("uUvTransform");
    uMainTex = program.uniform("uMainTex");
    uMask = program.uniform("uMask");
    uHasMask = program.uniform("uHasMask");
    uAmbient = program.uniform("uAmbient");
    uEye = program.uniform("uEye");
    uLightCount = program.uniform("uLightCount");
    uLightVector = program.uniform("uLightVector");
    uLightColor = program.uniform("uLightColor");
    uFogColor = program.uniform("uFogColor");
    uFog = program.uniform("uFog");
    whiteTexture = makeTexture(1, 1, {Rgba8{255, 255, 255, 255}}, false);
    particleTexture = makeTexture(64, 64, softDisc(64), true);
    return true;
}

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
        for (std::size_t i = 0; i < mesh->vertexCount(); ++i)
            scratchVertices[i] = {mesh->positions()[i], mesh->normals()[i], mesh->uvs()[i],
                                  colors.empty() ? Color::white() : colors[i]};
        scratchIndices.clear();
        entry.ranges.clear();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tris = mesh->triangles(s);
            entry.ranges.emplace_back(scratchIndices.size(), tris.size());
            scratchIndices.insert(scratchIndices.end(), tris.begin(), tris.end());
        }
        entry.geometry->upload(scratchVertices, scratchIndices, false);
    }
    return entry;
}

void SceneRenderer::setFrameUniforms(const RenderList& list, const RenderSettings& settings,
                                     const CameraState& camera) {
    glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
    glUniform3f(uEye, camera.eye.x, camera.eye.y, camera.eye.z);
    glUniform3f(uAmbient, settings.ambientColor.r, settings.ambientColor.g, settings.ambientColor.b);
    glUniform3f(uFogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    glUniform3f(uFog, settings.fogEnabled ? 1.f : 0.f, settings.fogStart, settings.fogEnd);
    std::array<Vec4, maxLights> vectors{};
    std::array<Vec4, maxLights> colors{};
    int count = 0;
    for (const Light* light : list.lights) {
        if (count == maxLights) break;
        const Color c = light->color();
        const float k = light->intensity();
        if (light->type() == LightType::Directional) {
            const Vec3 towards = -glm::normalize(light->direction());
            vectors[static_cast<std::size_t>(count)] = Vec4(towards, 0.f);
        } else {
            vectors[static_cast<std::size_t>(count)] = Vec4(light->transform().position(), 1.f);
        }
        colors[static_cast<std::size_t>(count)] = Vec4(c.r * k, c.g * k, c.b * k, light->range());
        ++count;
    }
    glUniform1i(uLightCount, count);
    glUniform4fv(uLightVector, maxLights, glm::value_ptr(vectors[0]));
    glUniform4fv(uLightColor, maxLights, glm::value_ptr(colors[0]));
}

void SceneRenderer::applyMaterial(const Material* material) {
    if (!material) material = &defaultMaterial;
    const RenderMode mode = material->renderMode();
    const int shaderMode = mode == RenderMode::Unlit ? UnlitMode : mode == RenderMode::Cloth ? ClothMode : LitMode;
    glUniform1i(uMode, shaderMode);
    const Color& c = material->color();
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    const Vec2 s = material->textureScale();
    const Vec2 o = material->textureOffset();
    glUniform4f(uUvTransform, s.x, s.y, o.x, o.y);
    glActiveTexture(GL_TEXTURE0);
    const unsigned main = textures.prepare(material->mainTexture());
    glBindTexture(GL_TEXTURE_2D, main ? main : whiteTexture);
    glActiveTexture(GL_TEXTURE1);
    const unsigned mask = mode == RenderMode::Cloth ? textures.prepare(material->paintMask()) : 0;
    glBindTexture(GL_TEXTURE_2D, mask ? mask : whiteTexture);
    glUniform1i(uHasMask, mask ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (material->isTransparent()) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void SceneRenderer::setModel(const Mat4& model) {
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix3fv(uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
}

void SceneRenderer::drawRenderer(Renderer& renderer) {
    const std::shared_ptr<Mesh>& mesh = renderer.mesh();
    if (!mesh || mesh->vertexCount() == 0) return;
    applyMaterial(renderer.drawnMaterial().get());
    if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(&renderer)) {
        if (!skinned->skin(scratchPositions, scratchNormals)) return;
        const auto& uvs = mesh->uvs();
        const auto& colors = mesh->colors();
        scratchVertices.resize(scratchPositions.size());
        for (std::size_t i = 0; i < scratchPositions.size(); ++i)
            scratchVertices[i] = {scratchPositions[i], scratchNormals.empty() ? Vec3(0.f, 1.f, 0.f) : scratchNormals[i],
                                  uvs[i], colors.empty() ? Color::white() : colors[i]};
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

void SceneRenderer::drawExploders(const RenderList& list, bool transparentPass) {
    for (const MeshExploder* exploder : list.exploders) {
        const Material* material = exploder->material().get();
        if ((material && material->isTransparent()) != transparentPass) continue;
        scratchVertices.clear();
        for (const MeshFragment& fragment : exploder->fragments()) {
            const Mat4 m = fragment.localToWorld();
            const glm::mat3 n = glm::mat3(m);
            for (std::size_t i = 0; i < fragment.positions.size(); ++i) {
                const Vec3 p = Vec3(m * Vec4(fragment.positions[i], 1.f));
                const Vec3 normal = fragment.normals.empty() ? Vec3(0.f, 1.f, 0.f) : n * fragment.normals[i];
                const Vec2 uv = fragment.uvs.empty() ? Vec2(0.f) : fragment.uvs[i];
                scratchVertices.push_back({p, normal, uv, Color::white()});
            }
        }
        if (scratchVertices.empty()) continue;
        applyMaterial(material);
        setModel(Mat4(1.f));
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
    std::vector<Billboard> all;
    for (const ParticleSystem* system : list.particleSystems) {
        const Mat4 toWorld = system->simulationToWorld();
        for (const Particle& p : system->particles()) {
            const Vec3 centre = Vec3(toWorld * Vec4(p.position, 1.f));
            all.push_back({glm::dot(centre - camera.eye, camera.forward), centre, p.size * 0.5f, p.color});
        }
    }
    if (all.empty()) return;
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
        scratchVertices.insert(scratchVertices.end(), {v0, v1, v2, v0, v2, v3});
    }
    glUniform1i(uMode, BillboardMode);
    glUniform4f(uColor, 1.f, 1.f, 1.f, 1.f);
    glUniform1i(uHasMask, 0);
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
    counters = {};
    if (++framesSinceSweep >= 120) {
        framesSinceSweep = 0;
        collectGarbage();
    }
    glViewport(0, 0, width, height);
    // Front faces wind clockwise in the left-handed world, and stay clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    bool first = true;
    for (Camera* camera : list.cameras) {
        const Color bg = camera->clearColor();
        glDepthMask(GL_TRUE);
        if (first) {
            glClearColor(bg.r, bg.g, bg.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            first = false;
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        CameraState state;
        state.viewProjection = camera->viewProjectionMatrix();
        state.eye = camera->transform().position();
        state.right = camera->transform().right();
        state.up = camera->transform().up();
        state.forward = camera->transform().forward();

        program.use();
        glUniform1i(uMainTex, 0);
        glUniform1i(uMask, 1);
        setFrameUniforms(list, settings, state);
        const std::vector<Renderer*> order = drawOrder(list.renderers, *camera);
        auto firstTransparent = std::find_if(order.begin(), order.end(), [](const Renderer* r) {
            return r->drawnMaterial() && r->drawnMaterial()->isTransparent();
        });
        for (auto it = order.begin(); it != firstTransparent; ++it) drawRenderer(**it);
        drawExploders(list, false);
        for (auto it = firstTransparent; it != order.end(); ++it) drawRenderer(**it);
        drawExploders(list, true);
        drawParticles(list, state);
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
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

} // namespace platform
