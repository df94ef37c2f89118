/*
 * Hands the cloth texels to the paint mask once, on the first enable that finds both pointers set.
 */
#include "content/ClothMaskOnShow.h"

#include "platform/paint/PaintableTexture.h"

namespace content {

void ClothMaskOnShow::onEnable() {
    if (done || !paintable || !clothTexels) return;
    done = true;
    if (!clothTexels->empty()) paintable->mask().setClothMask(*clothTexels);
}

} // namespace content
