#include "backends/desktop/GlRenderers.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "backends/desktop/GlTextureCache.h"
#include "backends/desktop/HeldPicture.h"
#include "backends/desktop/SceneRenderer.h"
#include "backends/desktop/SceneTarget.h"
#include "backends/desktop/UiRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderQuery.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiDrawList.h"

namespace platform {

namespace {

bool hasWorldItems(const UiDrawList& list) {
    return std::any_of(list.batches().begin(), list.batches().end(),
                       [](const UiDrawBatch& b) { return b.worldSpace && b.count > 0; });
}

// Made on first use; one that fails to start is remembered as refused and not tried again.
template <class Target>
Target* madeOnce(std::unique_ptr<Target>& made, bool& refused) {
    if (!made && !refused) {
        made = std::make_unique<Target>();
        std::string error;
        if (!made->initialize(error)) {
            made.reset();
            refused = true;
        }
    }
    return made.get();
}

} // namespace

GlRenderers::GlRenderers() = default;

GlRenderers::~GlRenderers() { release(); }

bool GlRenderers::create(const std::filesystem::path& fontFile, std::string& error, std::string& fontError) {
    textureCache = std::make_unique<GlTextureCache>();
    sceneRenderer = std::make_unique<SceneRenderer>(*textureCache);
    uiRenderer = std::make_unique<UiRenderer>(*textureCache);
    uiList = std::make_unique<UiDrawList>();
    if (!sceneRenderer->initialize(error) || !uiRenderer->initialize(fontFile, error, fontError)) return false;
    // Made now, and used once on a pixel the first frame clears: a software rasteriser builds
    // its copy and draw code on first use, which the frame an advert opens should not pay for.
    if (heldPicture() && held->take(1, 1)) held->show(1, 1);
    if (held) held->drop();
    return true;
}

// Made the first time a smaller scene is asked for; without it the scene is drawn at full
// size, as at scale 1.
SceneTarget* GlRenderers::reducedTarget() { return madeOnce(sceneTarget, targetRefused); }

// Without it the game is drawn under the cover every frame.
HeldPicture* GlRenderers::heldPicture() { return madeOnce(held, holdRefused); }

void GlRenderers::release() {
    // The renderers hold textures of the cache: they go first.
    held.reset();
    sceneTarget.reset();
    uiRenderer.reset();
    sceneRenderer.reset();
    textureCache.reset();
}

void GlRenderers::draw(Engine& engine, int width, int height, const std::vector<UiDrawItem>& overlay,
                       bool holdUnderOverlay) {
    drewHeld = false;
    if (!holdUnderOverlay || overlay.empty()) {
        if (held) held->drop();
    } else if (held && held->holds(width, height)) {
        held->show(width, height);
        uiRenderer->drawItems(overlay, width, height);
        drewHeld = true;
        return;
    }
    drawGame(engine, width, height);
    // The first frame under the cover (or the first at a new size) is drawn live, then kept.
    if (holdUnderOverlay && !overlay.empty() && heldPicture() && !held->take(width, height)) {
        // The driver will not copy the window's picture (a multisampled one, say): live it is.
        held.reset();
        holdRefused = true;
    }
    uiRenderer->drawItems(overlay, width, height);
}

void GlRenderers::drawGame(Engine& engine, int width, int height) {
    const RenderList list = collectRenderList(engine.scene());
    uiList->build(engine.events());
    auto scaled = [&](int size) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    };
    const int sceneWidth = scaled(width), sceneHeight = scaled(height);
    const bool reduced =
        (sceneWidth < width || sceneHeight < height) && reducedTarget() && sceneTarget->bind(sceneWidth, sceneHeight);
    if (!reduced) {
        sceneRenderer->draw(
            list, engine.renderSettings(), width, height,
            [&](const Camera&, const Mat4& viewProjection) { uiRenderer->drawWorld(*uiList, viewProjection); });
    } else {
        // The last camera's world canvases wait for the scene to be scaled up, so their text
        // is drawn at full size; they keep the scene's depth. Earlier cameras' go into the
        // small picture, under what the later cameras draw, as they always did.
        const Camera* last = list.cameras.empty() ? nullptr : list.cameras.back();
        std::optional<Mat4> lastViewProjection;
        sceneRenderer->draw(list, engine.renderSettings(), sceneWidth, sceneHeight,
                            [&](const Camera& camera, const Mat4& viewProjection) {
                                if (&camera == last)
                                    lastViewProjection = viewProjection;
                                else
                                    uiRenderer->drawWorld(*uiList, viewProjection);
                            });
        const bool world = lastViewProjection && hasWorldItems(*uiList);
        sceneTarget->present(width, height, world);
        if (world) uiRenderer->drawWorld(*uiList, *lastViewProjection);
    }
    uiRenderer->drawScreen(*uiList, width, height);
}

void GlRenderers::setSceneScale(float s) { scale = std::isfinite(s) ? std::clamp(s, 0.1f, 1.f) : 1.f; }

const SceneRenderStats& GlRenderers::sceneStats() const { return sceneRenderer->stats(); }

const TextureUploadStats& GlRenderers::textureStats() const { return textureCache->stats(); }

} // namespace platform
