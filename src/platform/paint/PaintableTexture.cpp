/*
 * Turns world-space brush strokes into painted texels and mirrors them into a texture. A stroke
 * goes to local space through the inverse matrix, then to texels through the UV area, and is
 * stamped into the mask, whose dirty rectangle is then copied to the texture. Registry membership
 * follows enabling, disabling and setRegistry, and a destroyed garment unlinks itself and notifies
 * its watchers.
 */
#include "platform/paint/PaintableTexture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/engine/Engine.h"
#include "platform/paint/ColorCounter.h"
#include "platform/paint/PaintRegistry.h"

namespace platform {

namespace {
bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
} // namespace

PaintableTexture::PaintableTexture()
    : paint(defaultTextureSize, defaultTextureSize),
      maskTexture(std::make_shared<Texture>(defaultTextureSize, defaultTextureSize, unpaintedPixel)) {
    maskTexture->setName("paint mask");
    maskTexture->setWrap(TextureWrap::Clamp);
    // The texture has just been created in the unpainted colour, so a pending dirty rectangle is
    // dropped instead of being copied for nothing.
    paint.takeDirtyRect();
}

PaintableTexture::~PaintableTexture() {
    if (reg) reg->unlink(*this);
    for (ColorCounter* counter : watchers) counter->targetGone();
}

void PaintableTexture::setTextureSize(int width, int height) {
    const int w = std::clamp(width, 1, PaintMask::maxSide);
    const int h = std::clamp(height, 1, PaintMask::maxSide);
    if (w != width || h != height) {
        engine().log().error("PaintableTexture on '" + object().name() + "': texture size " + std::to_string(width) +
                             "x" + std::to_string(height) + " is outside 1.." + std::to_string(PaintMask::maxSide) +
                             ", using " + std::to_string(w) + "x" + std::to_string(h));
    }
    paint = PaintMask(w, h);
    paint.takeDirtyRect();
    maskTexture->resize(w, h, unpaintedPixel);
}

void PaintableTexture::clearPaint() {
    paint.clearPaint();
    syncTexture();
}

void PaintableTexture::syncTexture() {
    const TexelRect changed = paint.takeDirtyRect();
    if (changed.empty()) return;
    // The changed pixels are packed row after row without gaps. A 3 x 2 change at (2, 1) in a
    // 256-wide mask needs 6 pixels, and the first is read from index 1 * 256 + 2 = 258.
    changedPixels.resize(static_cast<std::size_t>(changed.width) * static_cast<std::size_t>(changed.height));
    const std::span<const std::uint8_t> texels = paint.paintTexels();
    std::size_t out = 0;
    for (int y = changed.y; y < changed.bottom(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(paint.width());
        for (int x = changed.x; x < changed.right(); ++x)
            changedPixels[out++] = texels[row + static_cast<std::size_t>(x)] != 0 ? paintedPixel : unpaintedPixel;
    }
    maskTexture->setPixels({changed.x, changed.y, changed.width, changed.height}, changedPixels);
}

bool PaintableTexture::setUvArea(Vec2 localMin, Vec2 localMax) {
    // Requiring max strictly above min keeps the divisors in localToTexel and worldLengthToTexels
    // from being zero or negative.
    if (!isFinite(localMin) || !isFinite(localMax) || !(localMax.x > localMin.x) || !(localMax.y > localMin.y)) {
        engine().log().error("PaintableTexture on '" + object().name() + "': UV area must have max > min on x and z");
        return false;
    }
    areaMin = localMin;
    areaMax = localMax;
    return true;
}

void PaintableTexture::setRegistry(PaintRegistry* registry) {
    if (registry == reg) return;
    if (reg) reg->unlink(*this);
    reg = registry;
    if (reg) {
        reg->link(*this);
        // A garment that is already enabled gets no new onEnable from this call, so it has to join
        // the new registry here.
        if (joined) reg->join(*this);
    }
}

// Only clears the pointer. Calling unlink here would erase from the list that the registry's
// destructor is still looping over.
void PaintableTexture::registryGone() { reg = nullptr; }

void PaintableTexture::onEnable() {
    joined = true;
    if (reg) reg->join(*this);
}

void PaintableTexture::onDisable() {
    joined = false;
    if (reg) reg->leave(*this);
}

// Maps linearly and does not clamp, so points outside the UV area give texels outside the mask.
// With the default area and 256 texels, local x = 0.25 gives u = 0.75 and texel 192.
Vec2 PaintableTexture::localToTexel(const Vec3& local) const {
    const float u = (local.x - areaMin.x) / (areaMax.x - areaMin.x);
    const float v = (local.z - areaMin.y) / (areaMax.y - areaMin.y);
    return {u * static_cast<float>(paint.width()), v * static_cast<float>(paint.height())};
}

std::optional<Vec2> PaintableTexture::worldToTexel(const Vec3& world) const {
    if (!isFinite(world)) return std::nullopt;
    const Vec3 local = transform().inverseTransformPoint(world);
    if (!isFinite(local)) return std::nullopt;
    const Vec2 texel = localToTexel(local);
    if (!isFinite(texel)) return std::nullopt;
    return texel;
}

float PaintableTexture::worldLengthToTexels(float worldLength) const {
    // Texels per world unit along the garment's own x and z axes, as it is scaled in the world.
    const Mat4& toWorld = transform().localToWorld();
    const float worldPerLocalX = glm::length(Vec3(toWorld[0]));
    const float worldPerLocalZ = glm::length(Vec3(toWorld[2]));
    const float texelsPerWorldX = static_cast<float>(paint.width()) / ((areaMax.x - areaMin.x) * worldPerLocalX);
    const float texelsPerWorldZ = static_cast<float>(paint.height()) / ((areaMax.y - areaMin.y) * worldPerLocalZ);
    // Averages the two densities. With the default area, a 256 x 256 mask and world scales of 2
    // along x and 1 along z, they are 128 and 256 texels per unit, so a length of 0.1 becomes 0.1
    // * 0.5 * 384 = 19.2 texels.
    const float texels = worldLength * 0.5f * (texelsPerWorldX + texelsPerWorldZ);
    // A zero scale on either axis divides by zero and leaves an infinite or NaN result, which is
    // turned into 0 here.
    return std::isfinite(texels) ? texels : 0.0f;
}

int PaintableTexture::paintWorldStroke(const Vec3& from, const Vec3& to, float worldRadius) {
    if (!isFinite(from) || !isFinite(to) || !std::isfinite(worldRadius) || worldRadius < 0.0f) return 0;
    const Mat4 toLocal = transform().worldToLocal();
    const Vec3 localFrom = Vec3(toLocal * Vec4(from, 1.0f));
    const Vec3 localTo = Vec3(toLocal * Vec4(to, 1.0f));
    if (!isFinite(localFrom) || !isFinite(localTo)) return 0;
    const float radius = worldLengthToTexels(worldRadius);
    // Tells a radius that collapsed to 0 from one that was passed as 0: the first paints nothing,
    // while the second still reaches the mask as a stamp of zero radius.
    if (!(radius > 0.0f) && worldRadius > 0.0f) return 0; // squashed flat: nothing to paint on
    // A bad mapping comes out as NaN texels, which the mask refuses.
    const int painted = paint.stampCapsule(localToTexel(localFrom), localToTexel(localTo), radius);
    syncTexture();
    return painted;
}

void PaintableTexture::watch(ColorCounter& counter) {
    if (std::find(watchers.begin(), watchers.end(), &counter) == watchers.end()) watchers.push_back(&counter);
}

void PaintableTexture::unwatch(ColorCounter& counter) { std::erase(watchers, &counter); }

} // namespace platform
