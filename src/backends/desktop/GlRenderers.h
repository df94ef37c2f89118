#pragma once
// GlRenderers: the GL side every windowed backend draws the engine with — the texture cache, the
// scene renderer, the UI renderer and the UI draw list — made on the current GL context and
// dropped before it goes (the desktop window and the browser canvas share it).
//
// Contract: `create` on a current context; `draw` draws the scene (world-space UI inside it),
// the screen-space UI, then the advert overlay items on top; `release` before the context is
// destroyed. With a scene scale under 1 the 3D scene is drawn that much smaller in each
// direction and scaled up over the window; the world-space UI of the last camera (with the
// scene's depth), the screen-space UI and the overlay are still drawn at the window's full
// size, so text stays sharp. With `holdUnderOverlay` and overlay items, the picture under the
// overlay (scene, world texts, screen UI) is drawn on the first such frame and kept at the
// window's size; the frames after show the kept picture under the overlay instead of drawing
// the engine again, until the size changes (drawn and kept afresh) or a frame comes without
// them (drawn live, the picture let go). Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiDrawItem.h"

namespace platform {

class Engine;
class GlTextureCache;
class HeldPicture;
class SceneRenderer;
class SceneTarget;
class UiDrawList;
class UiRenderer;
struct SceneRenderStats;
struct TextureUploadStats;

class GlRenderers {
public:
    GlRenderers();
    ~GlRenderers();
    GlRenderers(const GlRenderers&) = delete;
    GlRenderers& operator=(const GlRenderers&) = delete;

    /// False with `error` when a renderer cannot start; a font problem that leaves text
    /// undrawn (but the game playable) is `fontError` instead.
    bool create(const std::filesystem::path& fontFile, std::string& error, std::string& fontError);
    void release();

    void draw(Engine& engine, int width, int height, const std::vector<UiDrawItem>& overlay,
              bool holdUnderOverlay = false);
    /// The share of the window's width and height the 3D scene is drawn at, (0, 1]; 1 draws
    /// straight into the window.
    void setSceneScale(float scale);
    float sceneScale() const { return scale; }
    /// The last `draw` showed the held picture rather than drawing the engine.
    bool drewHeldPicture() const { return drewHeld; }

    const SceneRenderStats& sceneStats() const;
    const TextureUploadStats& textureStats() const;

private:
    SceneTarget* reducedTarget();
    HeldPicture* heldPicture();
    void drawGame(Engine& engine, int width, int height);

    std::unique_ptr<GlTextureCache> textureCache;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    std::unique_ptr<UiRenderer> uiRenderer;
    std::unique_ptr<UiDrawList> uiList;
    std::unique_ptr<SceneTarget> sceneTarget;
    std::unique_ptr<HeldPicture> held;
    float scale = 1.f;
    bool targetRefused = false, holdRefused = false, drewHeld = false;
};

} // namespace platform
