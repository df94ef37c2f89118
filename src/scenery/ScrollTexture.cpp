/*
 * Looks up the renderer once, then derives the offset from total time: at speed 0.5 it is 2 after
 * 4 seconds.
 */
#include "scenery/ScrollTexture.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"

namespace game {

void ScrollTexture::start() { rend = object().getComponent<platform::Renderer>(); }

void ScrollTexture::update() {
    if (!rend) return;
    rend->material().setTextureOffset({0.f, engine().time().time() * scrollSpeed});
}

} // namespace game
