#pragma once
// Camera: where the scene is seen from, and the mapping between the world and screen pixels.
//
// Contract: the camera looks along its object's +z with its +y up, through the whole screen
// (Engine::screen() size, pixels with the origin at the bottom-left). View and projection
// are left-handed (GLM's LH functions, clip depth -1..1). Perspective cameras use a vertical
// field of view in degrees; orthographic ones show `orthographicSize` world units above and
// below the centre. `lensShift` moves the centre of the projection off the screen's centre
// (a shifted lens): the view axis lands at that point of the screen, in -1..1 across it
// (0, 0 the centre), and the whole picture moves with it without turning the camera.
// `projectionMatrix` holds the shift, and every mapping between pixels and the world goes
// through it. `worldToScreenPoint` gives pixels and, as z, the distance in front of the
// camera along its forward axis (negative behind it, where x and y are mirrored and not to
// be used). Cameras draw in order of `depth`, lowest first. Main thread only.

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"

namespace platform {

class Scene;

class Camera : public Component {
public:
    float fieldOfView() const { return fov; }
    /// Vertical, degrees, kept within 1..179.
    void setFieldOfView(float degrees);
    float nearClip() const { return nearPlane; }
    float farClip() const { return farPlane; }
    /// Refused (false, nothing changes) unless 0 < near < far.
    bool setClipPlanes(float nearDistance, float farDistance);
    bool orthographic() const { return ortho; }
    void setOrthographic(bool on) { ortho = on; }
    float orthographicSize() const { return orthoSize; }
    /// Half the view height in world units; refused unless positive.
    bool setOrthographicSize(float halfHeight);
    const Vec2& lensShift() const { return shift; }
    /// Where the view axis lands, -1..1 across the screen; any finite value.
    void setLensShift(const Vec2& centre);
    const Color& clearColor() const { return background; }
    void setClearColor(const Color& color) { background = color; }
    float depth() const { return drawOrder; }
    void setDepth(float order) { drawOrder = order; }

    /// Width over height of the screen.
    float aspect() const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }

    /// World point to (pixel x, pixel y, distance in front of the camera).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// The inverse: the world point at that pixel, `screen.z` in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// The ray from the near plane through a pixel, away from the camera.
    Ray screenPointToRay(const Vec2& pixels) const;

    /// The active, enabled camera tagged "MainCamera", else the active one drawn first; or nullptr.
    static Camera* main(Scene& scene);

private:
    /// The pixel as -1..1 across the screen.
    Vec2 pixelsToNdc(const Vec2& pixels) const;

    float fov = 60.f;
    float nearPlane = 0.3f;
    float farPlane = 1000.f;
    bool ortho = false;
    float orthoSize = 5.f;
    Vec2 shift{0.f};
    Color background = Color::hex(0x314D79);
    float drawOrder = 0.f;
};

} // namespace platform
