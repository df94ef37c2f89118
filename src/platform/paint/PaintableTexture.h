#pragma once
// PaintableTexture: the paint mask of one garment, and how world points land on it.
//
// Contract:
// - The garment is a flat mesh in its local x-z plane with planar UVs: local x in
//   [uvAreaMin.x, uvAreaMax.x] maps to u 0..1 and local z in [uvAreaMin.y, uvAreaMax.y] to
//   v 0..1 (v = 0 at the low z). Texel space is (u * width, v * height), so mask row 0 is v = 0.
// - World -> local goes through the object's inverse world matrix; height above the plane
//   (local y) is ignored, so a point is "over" the garment when it projects into the area.
// - A world length becomes texels by the garment's texel scale along local x and along local
//   z, averaged: exact for uniform texel density, a fair brush size for slightly stretched UVs.
// - While enabled and active in the hierarchy it is in its registry's paintables().
// - texture() is the mask as the renderer wants it (Material::setPaintMask): red 255 where
//   painted, 0 where not; texture row 0 is v = 0, like the mask, so uv space lines up. It is
//   brought up to date after every stroke, and every update for changes made straight to
//   mask(); only the changed part is rewritten, so the backend uploads only that. The
//   mask's own dirty rectangle feeds the texture: take changes from the texture, not mask().
// - Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/paint/PaintMask.h"
#include "platform/render/Texture.h"

namespace platform {

class ColorCounter;
class PaintRegistry;

class PaintableTexture : public Component {
public:
    static constexpr int defaultTextureSize = 256;

    PaintableTexture();
    ~PaintableTexture() override;

    /// Texture pixels for painted and unpainted texels.
    static constexpr Rgba8 paintedPixel{255, 255, 255, 255};
    static constexpr Rgba8 unpaintedPixel{0, 0, 0, 255};

    /// Replaces the mask with a fresh one of width x height texels (all cloth, unpainted) and
    /// resizes texture() to match (the same texture object, so materials keep it).
    /// A size outside 1..PaintMask::maxSide is reported to the log and clamped.
    void setTextureSize(int width, int height);
    /// The local (x, z) rectangle that UV 0..1 covers. Returns false and keeps the old area
    /// when it is empty or not finite. Default: (-0.5, -0.5) .. (0.5, 0.5).
    bool setUvArea(Vec2 localMin, Vec2 localMax);
    Vec2 uvAreaMin() const { return areaMin; }
    Vec2 uvAreaMax() const { return areaMax; }

    /// The registry this garment joins while enabled (nullptr: none).
    void setRegistry(PaintRegistry* registry);
    PaintRegistry* registry() const { return reg; }

    PaintMask& mask() { return paint; }
    const PaintMask& mask() const { return paint; }
    /// The mask for the renderer; see the contract.
    const std::shared_ptr<Texture>& texture() const { return maskTexture; }
    /// Unpaints the garment (a new round), texture included.
    void clearPaint();
    /// Brings texture() up to date with mask() now (strokes and update() do it themselves).
    void syncTexture();

    /// Where a world point lands in texel space (not clipped to the mask); nullopt when the
    /// garment's transform cannot be inverted (a zero scale) or the point is not finite.
    std::optional<Vec2> worldToTexel(const Vec3& world) const;
    /// A world-space length in texels (see the contract); 0 when the garment has no size.
    float worldLengthToTexels(float worldLength) const;
    /// Paints the brush of `worldRadius` dragged from `from` to `to` (world space).
    /// Returns how many cloth texels became painted.
    int paintWorldStroke(const Vec3& from, const Vec3& to, float worldRadius);

    void onEnable() override;
    void onDisable() override;
    void update() override { syncTexture(); }

private:
    friend class PaintRegistry;
    friend class ColorCounter;
    void registryGone();
    void watch(ColorCounter& counter);
    void unwatch(ColorCounter& counter);
    Vec2 localToTexel(const Vec3& local) const;

    PaintMask paint;
    std::shared_ptr<Texture> maskTexture;
    std::vector<Rgba8> changedPixels; // reused between syncs
    Vec2 areaMin{-0.5f, -0.5f};
    Vec2 areaMax{0.5f, 0.5f};
    PaintRegistry* reg = nullptr;
    bool joined = false; // in reg->paintables()
    std::vector<ColorCounter*> watchers;
};

} // namespace platform
