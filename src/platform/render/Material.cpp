/*
 * Gives each material an identity and a change counter, which together let a reader tell whether
 * what it built from one is out of date. Both constructors draw a fresh id, and the setters here
 * store their value and then raise the counter, even when the value equals the old one.
 */
#include "platform/render/Material.h"

#include "platform/render/AssetId.h"

namespace platform {

Material::Material(std::string name, RenderMode mode)
    : assetId(nextAssetId()), materialName(std::move(name)), mode(mode) {}

// The counter is not copied, so the new id starts at version 0. The textures are shared with the
// original, not cloned.
Material::Material(const Material& other)
    : assetId(nextAssetId()), materialName(other.materialName), tint(other.tint), mainTex(other.mainTex),
      offset(other.offset), scale(other.scale), mode(other.mode), mask(other.mask), wrinkles(other.wrinkles) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    materialName = other.materialName;
    tint = other.tint;
    mainTex = other.mainTex;
    offset = other.offset;
    scale = other.scale;
    mode = other.mode;
    mask = other.mask;
    wrinkles = other.wrinkles;
    // Counts on from this material's own version: taking over the other's could repeat a number
    // already seen under this id.
    ++changes;
    return *this;
}

void Material::setColor(const Color& color) {
    tint = color;
    ++changes;
}

void Material::setMainTexture(std::shared_ptr<Texture> texture) {
    mainTex = std::move(texture);
    ++changes;
}

void Material::setTextureOffset(const Vec2& value) {
    offset = value;
    ++changes;
}

void Material::setTextureScale(const Vec2& value) {
    scale = value;
    ++changes;
}

void Material::setRenderMode(RenderMode value) {
    mode = value;
    ++changes;
}

void Material::setPaintMask(std::shared_ptr<Texture> value) {
    mask = std::move(value);
    ++changes;
}

void Material::setWrinkleMap(std::shared_ptr<Texture> value) {
    wrinkles = std::move(value);
    ++changes;
}

} // namespace platform
