/*
 * Keeps borrowed pointers in two roles: links record who points at this registry, and the active
 * list holds the paintables a painter loops over. Components unlink themselves when they go, and
 * the destructor makes those still linked drop their pointer.
 */
#include "platform/paint/PaintRegistry.h"

#include <algorithm>

#include "platform/paint/PaintableTexture.h"
#include "platform/paint/TexturePainter.h"

namespace platform {

namespace {
template <class T>
void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
} // namespace

PaintRegistry::~PaintRegistry() {
    for (PaintableTexture* paintable : linkedPaintables) paintable->registryGone();
    for (TexturePainter* painter : linkedPainters) painter->registryGone();
}

void PaintRegistry::join(PaintableTexture& paintable) { addOnce(active, &paintable); }
void PaintRegistry::leave(PaintableTexture& paintable) { std::erase(active, &paintable); }
void PaintRegistry::link(PaintableTexture& paintable) { addOnce(linkedPaintables, &paintable); }

// Also erases from the active list, because a paintable may be destroyed or moved to another
// registry while it is still joined.
void PaintRegistry::unlink(PaintableTexture& paintable) {
    std::erase(linkedPaintables, &paintable);
    std::erase(active, &paintable);
}

void PaintRegistry::link(TexturePainter& painter) { addOnce(linkedPainters, &painter); }
void PaintRegistry::unlink(TexturePainter& painter) { std::erase(linkedPainters, &painter); }

} // namespace platform
