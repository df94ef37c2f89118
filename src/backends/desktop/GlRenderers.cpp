#include "backends/desktop/GlRenderers.h"

#include "backends/desktop/GlTextureCache.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/UiRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderQuery.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

GlRenderers::GlRenderers() = default;

GlRenderers::~GlRenderers() { release(); }

bool GlRenderers::create(const std::filesystem::path& fontFile, std::string& error, std::string& fontError) {
    textureCache = std::make_unique<GlTextureCache>();
    sceneRenderer = std::make_unique<SceneRenderer>(*textureCache);
    uiRenderer = std::make_unique<UiRenderer>(*textureCache);
    uiList = std::make_unique<UiDrawList>();
    return sceneRenderer->initialize(error) && uiRenderer->initialize(fontFile, error, fontError);
}

void GlRenderers::release() {
    // The renderers hold textures of the cache: they go first.
    uiRenderer.reset();
    sceneRenderer.reset();
    textureCache.reset();
}

void GlRenderers::draw(Engine& engine, int width, int height, const std::vector<UiDrawItem>& overlay) {
    const RenderList list = collectRenderList(engine.scene());
    uiList->build(engine.events());
    sceneRenderer->draw(list, engine.renderSettings(), width, height, [&](const Camera&, const Mat4& viewProjection) {
        uiRenderer->drawWorld(*uiList, viewProjection);
    });
    uiRenderer->drawScreen(*uiList, width, height);
    uiRenderer->drawItems(overlay, width, height);
}

const SceneRenderStats& GlRenderers::sceneStats() const { return sceneRenderer->stats(); }

const TextureUploadStats& GlRenderers::textureStats() const { return textureCache->stats(); }

} // namespace platform
