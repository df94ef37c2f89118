#pragma once
// SceneRenderer: draws the 3D part of a frame from the engine's render list: lit meshes with
// their materials, the garments' cloth, skinned meshes, exploder fragments, and particles as
// camera-facing billboards, under the scene's ambient light and fog.
//
// Contract: `initialize` once with the OpenGL 3.3 context current (a soft failure carries the
// reason). `draw` renders every camera of the list in order into the bound framebuffer,
// the first clearing to its colour and later ones only the depth; opaque things first, near
// to far, then transparent ones far to near, then particles far to near. `afterCamera` runs once per
// camera with its view-projection matrix, for what is drawn in that camera's world (world
// canvases). Renderers wholly out of a camera's view are not drawn for it, and the back
// faces of opaque closed meshes (`Mesh::isClosed`) are skipped unless mirrored. GPU copies
// of meshes and textures are kept by asset id and refreshed when their version moves; those
// of dead assets are freed. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backends/desktop/GlGeometry.h"
#include "backends/desktop/GlProgram.h"
#include "backends/desktop/GlTextureCache.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderQuery.h"
#include "platform/render/RenderSettings.h"

namespace platform {

class Camera;
class Renderer;

/// Counted per `draw`, for tests and the benchmark.
struct SceneRenderStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t particles = 0;
};

class SceneRenderer {
public:
    explicit SceneRenderer(GlTextureCache& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool initialize(std::string& error);
    void draw(const RenderList& list, const RenderSettings& settings, int width, int height,
              const std::function<void(const Camera&, const Mat4& viewProjection)>& afterCamera = {});
    const SceneRenderStats& stats() const { return counters; }

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> source;
        std::unique_ptr<GlGeometry> geometry;
        std::uint64_t version = 0;
        std::vector<std::pair<std::size_t, std::size_t>> ranges; // first index, count per sub-mesh
    };
    struct CameraState {
        Mat4 viewProjection{1.f};
        Vec3 eye{0.f};
        Vec3 right{1.f, 0.f, 0.f};
        Vec3 up{0.f, 1.f, 0.f};
        Vec3 forward{0.f, 0.f, 1.f};
    };

    static constexpr int maxLights = 8;
    /// The kinds of surface, each with its own programs (see kindDefines in the source).
    enum Kind { Lit, LitTextured, Cloth, ClothTextured, Unlit, Billboard, KindCount };
    struct Program {
        GlProgram gl;
        int uModel = -1, uNormalMatrix = -1, uViewProj = -1, uColor = -1, uUvTransform = -1;
        int uMainTex = -1, uMask = -1, uWrinkles = -1, uHasMask = -1, uAmbient = -1, uEye = -1;
        int uLightVector = -1, uLightColor = -1, uFogColor = -1, uFog = -1;
        /// The camera whose uniforms the program holds (frameUniforms.serial).
        std::uint64_t serial = 0;
    };
    /// What every program needs from the camera, the lights and the fog.
    struct FrameUniforms {
        std::uint64_t serial = 0;
        Mat4 viewProjection{1.f};
        Vec3 eye{0.f}, ambient{0.f}, fogColor{0.f};
        Vec2 fog{0.f, 1.f};
        int lightCount = 0;
        std::array<Vec4, maxLights> lightVectors{}, lightColors{};
    };

    /// The program for a kind and a number of lights, built the first time it is asked for;
    /// nullptr (with the reason in `error`) when the driver rejects it.
    Program* program(Kind kind, int lights, std::string* error = nullptr);
    /// Uses the program for this kind and the camera's lights, with the camera's uniforms;
    /// false when there is none (nothing to draw with).
    bool useProgram(Kind kind);
    MeshEntry& prepareMesh(const std::shared_ptr<Mesh>& mesh);
    void setFrameUniforms(const RenderList& list, const RenderSettings& settings, const CameraState& camera);
    /// Blending, depth writes and the shader's material uniforms for one material; false
    /// when there is no program to draw it with.
    bool applyMaterial(const Material* material);
    void setModel(const Mat4& model);
    void drawRenderer(Renderer& renderer);
    void setCulling(bool on);
    void drawExploders(const RenderList& list, bool transparentPass);
    void drawParticles(const RenderList& list, const CameraState& camera);
    void collectGarbage();

    GlTextureCache& textures;
    // By kind, then by the number of lights: a loop of fixed length is unrolled into plain
    // arithmetic, where a loop over a uniform count has a software rasteriser fetch every
    // light per pixel.
    std::array<std::array<std::unique_ptr<Program>, maxLights + 1>, KindCount> programs;
    Program* current = nullptr;
    FrameUniforms frameUniforms;
    GlGeometry stream;
    std::unordered_map<std::uint64_t, MeshEntry> meshes;
    unsigned whiteTexture = 0;
    unsigned particleTexture = 0;
    unsigned wrinkleTexture = 0;
    std::vector<GlVertex> scratchVertices;
    std::vector<std::uint32_t> scratchIndices;
    std::vector<Vec3> scratchPositions, scratchNormals;
    std::vector<std::pair<float, Renderer*>> opaqueDepths;
    Material defaultMaterial{"default"};
    SceneRenderStats counters;
    bool culling = false; // back faces skipped (GL_CULL_FACE) for the draw at hand
    int framesSinceSweep = 0;
};

} // namespace platform
