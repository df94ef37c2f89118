#pragma once
// IronShadow: a soft shadow under the iron. A blob (its own renderer, blended) lies on the
// cloth under the iron's root, turned with it. Lowered, it is a dark contact shadow just
// larger than the sole; as the body lifts it grows, pales and slips away from the light, and
// it is gone while the iron is off the board (parked beside it) or not shown.
//
// Contract: `iron`, `body` and `blob` (a unit quad facing up) are filled by the scene's builder; any missing does
// nothing. The lift is the body's world height above the root (0 lowered). Each update sets
// the blob's pose and its material's alpha (`opacity` lowered, `liftedOpacity` at
// `liftHeight` and above) and disables the blob when nothing of it would show. Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class MeshRenderer;
class Transform;
} // namespace platform

namespace game {

class IronShadow : public platform::Component {
public:
    /// The iron's root, moved and turned over the board.
    platform::Transform* iron = nullptr;
    /// Its body, lowered onto the cloth and lifted off it.
    platform::Transform* body = nullptr;
    /// The shadow's renderer (its own material instance: the alpha is set on it).
    platform::MeshRenderer* blob = nullptr;

    /// World height the blob lies at: just above the cloth.
    float surfaceY = 0.f;
    /// World x and z the board covers: outside it there is nothing to cast on. Within
    /// `edgeFade` of its edge the shadow fades out, so an iron leaving the board (parked
    /// beside it) takes its shadow away smoothly.
    platform::Vec2 boardMin{-1e9f}, boardMax{1e9f};
    float edgeFade = 0.5f;
    /// The way the light travels (need not be unit length; pointing down).
    platform::Vec3 lightDirection{0.f, -1.f, 0.f};
    /// The blob's footprint lowered, world units: x along the iron's right, y along its forward.
    platform::Vec2 size{1.f};
    /// How high the iron's bulk stands over its sole: even lowered, its shadow falls that
    /// far along the light.
    float castHeight = 0.f;
    float opacity = 0.3f;
    float liftedOpacity = 0.12f;
    float liftHeight = 0.9f;
    /// How much larger the blob is with the iron fully lifted.
    float liftedGrowth = 0.35f;

    void update() override;

    /// The alpha the blob was last given (0 hidden).
    float alpha() const { return shown; }

private:
    float shown = 0.f;
};

} // namespace game
