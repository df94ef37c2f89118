#pragma once
// UiRenderer: draws UI draw items: images (sprite or plain colour), text from the font atlas,
// rings and discs (circular progress), and pill-shaped linear progress bars, all with
// smooth edges.
//
// Contract: `initialize` once with the OpenGL context current; a missing font is a soft
// failure that leaves text undrawn and returns the message naming the font package, while
// everything else still draws. `drawScreen` draws the screen canvases of a draw list over
// the whole framebuffer (pixels, origin bottom-left); `drawWorld` draws its world canvases
// through a camera's view-projection; `drawItems` draws loose items in screen pixels (the
// advert overlay). Items draw in the order given, alpha blended. Main thread only.

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "backends/desktop/FontAtlas.h"
#include "backends/desktop/GlProgram.h"
#include "backends/desktop/GlTextureCache.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

class UiRenderer {
public:
    explicit UiRenderer(GlTextureCache& textures);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// False only when the GPU program cannot be built; `fontError` is set when text cannot be drawn.
    bool initialize(const std::filesystem::path& fontFile, std::string& error, std::string& fontError);
    bool hasFont() const { return fontTexture != 0; }
    const FontAtlas& font() const { return atlas; }

    void drawScreen(const UiDrawList& list, int width, int height);
    void drawWorld(const UiDrawList& list, const Mat4& viewProjection);
    void drawItems(std::span<const UiDrawItem> items, int width, int height);

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Color color;
        Vec2 local;
        Vec4 params; // x: shape (0 quad, 1 text, 2 ring, 3 rounded box), then per-shape values
    };
    void begin(const Mat4& projection);
    void add(const UiDrawItem& item);
    void addText(const UiDrawItem& item);
    void addQuad(const std::array<Vec3, 4>& corners, const std::array<Vec2, 4>& uvs, const Color& color,
                 const std::array<Vec2, 4>& local, const Vec4& params);
    void useTexture(unsigned texture);
    /// Items of another shape start a new batch, drawn with that shape's program.
    void useShape(int shape);
    void flush();

    static constexpr int shapeCount = 4;
    struct Program {
        GlProgram gl;
        int uProjection = -1, uTexture = -1;
    };

    GlTextureCache& textures;
    std::array<Program, shapeCount> programs;
    int boundShape = 0;
    FontAtlas atlas;
    unsigned fontTexture = 0, whiteTexture = 0;
    unsigned vao = 0, vbo = 0;
    unsigned batchTexture = 0; // what the vertices waiting to be drawn sample
    std::vector<Vertex> vertices;
    std::vector<GlyphQuad> glyphs;
};

} // namespace platform
