#pragma once
// Material: how a surface looks: a colour, a main texture with offset and scale, and a
// render mode; cloth also takes a paint mask.
//
// Contract: the backend multiplies the main texture (white when none) by `color` and
// samples it at uv * textureScale + textureOffset. Render modes:
//   Opaque       lit by the scene's lights, ambient and fog
//   Unlit        colour and texture as they are (UI-like props, effects)
//   Transparent  lit, alpha blended, drawn after opaque things, far to near
//   UnlitTransparent  colour and texture as they are, alpha blended, drawn with the
//                transparent things (soft shadows, glows)
//   Cloth        a garment: lit, drawn wrinkled where the paint mask is unset (red 0) and
//                smooth where it is set (red 255), blending in between; no mask means
//                wrinkled all over. The mask is sampled at the mesh uv without offset/scale,
//                so painting in uv space lands where it is drawn. A cloth's wrinkle map
//                gives its creases: a tangent-space normal in rgb (x along u, y along v) and
//                the crease depth in alpha (255 flat), sampled at the mesh uv like the mask;
//                the backend lights the creases by it where the cloth is wrinkled (no map:
//                a generic crumple). Pressed cloth is flat and has a soft sheen; both states
//                show a fine weave.
// Copies are independent materials with their own id (that is what a renderer's own
// instance is). Every change bumps `version()`. Share as `std::shared_ptr<Material>`.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace platform {

enum class RenderMode { Opaque, Unlit, Transparent, Cloth, UnlitTransparent };

class Material {
public:
    explicit Material(std::string name = {}, RenderMode mode = RenderMode::Opaque);
    Material(const Material& other);
    /// Takes the other's look and keeps its own id.
    Material& operator=(const Material& other);

    std::uint64_t id() const { return assetId; }
    const std::string& name() const { return materialName; }
    void setName(std::string name) { materialName = std::move(name); }

    const Color& color() const { return tint; }
    void setColor(const Color& color);
    const std::shared_ptr<Texture>& mainTexture() const { return mainTex; }
    void setMainTexture(std::shared_ptr<Texture> texture);
    const Vec2& textureOffset() const { return offset; }
    void setTextureOffset(const Vec2& offset);
    const Vec2& textureScale() const { return scale; }
    void setTextureScale(const Vec2& scale);
    RenderMode renderMode() const { return mode; }
    void setRenderMode(RenderMode mode);
    /// Cloth only: where the garment has been ironed smooth.
    const std::shared_ptr<Texture>& paintMask() const { return mask; }
    void setPaintMask(std::shared_ptr<Texture> mask);
    /// Cloth only: the creases' normals and depth (see above).
    const std::shared_ptr<Texture>& wrinkleMap() const { return wrinkles; }
    void setWrinkleMap(std::shared_ptr<Texture> map);

    /// The blended modes, the ones that need sorting and blending.
    bool isTransparent() const { return mode == RenderMode::Transparent || mode == RenderMode::UnlitTransparent; }

    std::uint64_t version() const { return changes; }

private:
    std::uint64_t assetId;
    std::string materialName;
    Color tint = Color::white();
    std::shared_ptr<Texture> mainTex;
    Vec2 offset{0.f};
    Vec2 scale{1.f};
    RenderMode mode;
    std::shared_ptr<Texture> mask;
    std::shared_ptr<Texture> wrinkles;
    std::uint64_t changes = 0;
};

} // namespace platform
