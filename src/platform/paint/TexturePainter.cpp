/*
 * Drags a round brush along the object's path, one segment per update, and passes each segment to
 * every active paintable in the registry.
 */
#include "platform/paint/TexturePainter.h"

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/paint/PaintRegistry.h"
#include "platform/paint/PaintableTexture.h"

namespace platform {

TexturePainter::~TexturePainter() {
    if (reg) reg->unlink(*this);
}

void TexturePainter::setRegistry(PaintRegistry* registry) {
    if (registry == reg) return;
    if (reg) reg->unlink(*this);
    reg = registry;
    if (reg) reg->link(*this);
}

void TexturePainter::onEnable() {
    // Forgets the old position, so the next update uses its own position for both ends of the
    // stroke.
    hasLastPosition = false;
    lastPainted = 0;
    if (!reg && !warnedNoRegistry) {
        warnedNoRegistry = true;
        engine().log().warning("TexturePainter on '" + object().name() + "' has no PaintRegistry: it paints nothing");
    }
}

void TexturePainter::update() {
    lastPainted = 0;
    const Vec3 position = transform().position();
    const Vec3 from = hasLastPosition ? lastPosition : position;
    // Stored before the registry check, so a registry set later starts from the previous update's
    // position and not from an older one.
    lastPosition = position;
    hasLastPosition = true;
    if (!reg) return;
    for (PaintableTexture* paintable : reg->paintables())
        lastPainted += paintable->paintWorldStroke(from, position, brushRadius);
}

} // namespace platform
