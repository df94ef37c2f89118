#pragma once
// GlRenderers: the GL side every windowed backend draws the engine with — the texture cache, the
// scene renderer, the UI renderer and the UI draw list — made on the current GL context and
// dropped before it goes (the desktop window and the browser canvas share it).
//
// Contract: `create` on a current context; `draw` draws the scene (world-space UI inside it),
// the screen-space UI, then the advert overlay items on top; `release` before the context is
// destroyed. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UiDrawItem.h"

namespace platform {

class Engine;
class GlTextureCache;
class SceneRenderer;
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

    void draw(Engine& engine, int width, int height, const std::vector<UiDrawItem>& overlay);

    const SceneRenderStats& sceneStats() const;
    const TextureUploadStats& textureStats() const;

private:
    std::unique_ptr<GlTextureCache> textureCache;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    std::unique_ptr<UiRenderer> uiRenderer;
    std::unique_ptr<UiDrawList> uiList;
};

} // namespace platform
