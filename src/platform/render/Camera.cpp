/*
 * Maps points between world space and screen pixels, builds picking rays and chooses a scene's
 * main camera. View space is left-handed, with z growing along the camera's forward axis. The lens
 * shift is added after projection, so the way back subtracts it before undoing the rest. Screen
 * size is read on each call, so results follow a resize.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace platform {

void Camera::setFieldOfView(float degrees) { fov = std::clamp(degrees, 1.f, 179.f); }

void Camera::setLensShift(const Vec2& centre) {
    if (std::isfinite(centre.x) && std::isfinite(centre.y)) shift = centre;
}

// The negated tests also reject NaN, and a refused pair leaves both planes as they were.
bool Camera::setClipPlanes(float nearDistance, float farDistance) {
    if (!(nearDistance > 0.f) || !(farDistance > nearDistance)) return false;
    nearPlane = nearDistance;
    farPlane = farDistance;
    return true;
}

bool Camera::setOrthographicSize(float halfHeight) {
    if (!(halfHeight > 0.f)) return false;
    orthoSize = halfHeight;
    return true;
}

float Camera::aspect() const {
    Screen& screen = engine().screen();
    return static_cast<float>(screen.width()) / static_cast<float>(screen.height());
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const Vec3 eye = t.position();
    // The camera's own up, not the world's: a camera looking straight down at the board
    // would make lookAt with world up degenerate.
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    const Mat4 centred =
        ortho ? glm::orthoLH_NO(-orthoSize * a, orthoSize * a, -orthoSize, orthoSize, nearPlane, farPlane)
              : glm::perspectiveLH_NO(glm::radians(fov), a, nearPlane, farPlane);
    // The shift moves the picture across the screen after the projection: x and y gain the
    // shift times w, so it holds at every depth.
    return glm::translate(Mat4(1.f), Vec3(shift, 0.f)) * centred;
}

// The returned z is distance along the view axis, not clip depth. In perspective a point behind
// the camera has negative w, which mirrors x and y, so check z before using them.
Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec4 view = viewMatrix() * Vec4(world, 1.f);
    const Vec4 clip = projectionMatrix() * view;
    float w = clip.w;
    if (std::abs(w) < 1e-7f) w = std::copysign(1e-7f, w); // in the camera's plane: off to infinity
    const Vec2 ndc{clip.x / w, clip.y / w};
    Screen& screen = engine().screen();
    return {(ndc.x + 1.f) * 0.5f * static_cast<float>(screen.width()),
            (ndc.y + 1.f) * 0.5f * static_cast<float>(screen.height()), view.z};
}

// On a screen 800 wide, pixel 600 gives 600 / 800 * 2 - 1 = 0.5.
Vec2 Camera::pixelsToNdc(const Vec2& pixels) const {
    Screen& screen = engine().screen();
    return {pixels.x / static_cast<float>(screen.width()) * 2.f - 1.f,
            pixels.y / static_cast<float>(screen.height()) * 2.f - 1.f};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 ndc = pixelsToNdc(Vec2(screen)) - shift;
    // Half the visible height at that depth: a 90 degree field of view at depth 10 gives 10, so
    // ndc y 0.5 lies 5 up.
    const float halfHeight = ortho ? orthoSize : screen.z * std::tan(glm::radians(fov) * 0.5f);
    const Vec3 view{ndc.x * halfHeight * aspect(), ndc.y * halfHeight, screen.z};
    return Vec3(glm::inverse(viewMatrix()) * Vec4(view, 1.f));
}

Ray Camera::screenPointToRay(const Vec2& pixels) const {
    // Starts on the near plane, so nothing nearer than that is on the ray.
    const Vec3 origin = screenToWorldPoint({pixels, nearPlane});
    if (ortho) return {origin, glm::normalize(transform().forward())};
    // Perspective rays fan out from the eye; a near distance above zero keeps this difference from
    // being zero.
    return {origin, glm::normalize(origin - transform().position())};
}

Camera* Camera::main(Scene& scene) {
    Camera* first = nullptr;
    for (Camera* camera : scene.findComponents<Camera>()) {
        if (!camera->isActiveAndEnabled()) continue;
        // The first enabled camera with the tag wins at once, whatever its depth.
        if (camera->object().compareTag("MainCamera")) return camera;
        // Strictly less, so ties keep the earlier camera: depths 2, 0, 0 pick the second. With
        // none enabled the result is null.
        if (!first || camera->depth() < first->depth()) first = camera;
    }
    return first;
}

} // namespace platform
