#include "play/FrameAnchor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace game {

void FrameAnchor::awake() {
    home = transform().position();
    homeScale = transform().localScale();
}

void FrameAnchor::place() {
    if (!camera || camera->orthographic()) return;
    const platform::Screen& screen = engine().screen();
    const platform::Vec2 size{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    auto canvasScale = [&](platform::Vec2 pixels) {
        return std::min(pixels.x / referenceResolution.x, pixels.y / referenceResolution.y);
    };
    const float s0 = canvasScale(authoredScreen), s = canvasScale(size);
    const float t0 = std::tan(glm::radians(authoredFieldOfView) * 0.5f);
    const float t = std::tan(glm::radians(camera->fieldOfView()) * 0.5f);
    if (!(s0 > 0.f && t0 > 0.f && t > 0.f)) return;

    const platform::Mat4 view = camera->viewMatrix();
    const platform::Vec4 seen = view * platform::Vec4(home, 1.f);
    if (!(seen.z > 0.f)) return;
    // Where the scene put it, in pixels of the authored screen and view.
    const float aspect0 = authoredScreen.x / authoredScreen.y;
    const platform::Vec2 ndc0{seen.x / (seen.z * t0 * aspect0), seen.y / (seen.z * t0)};
    const platform::Vec2 pixels0 = (ndc0 + 1.f) * 0.5f * authoredScreen;
    // The same place from the anchor in canvas units, on this screen.
    // The UI pins to the safe area (UiAnchor), so the anchor point is that area's.
    const platform::SafeInsets& in = screen.safeInsets();
    const platform::Vec2 low{static_cast<float>(in.left), static_cast<float>(in.bottom)};
    const platform::Vec2 high = size - platform::Vec2(static_cast<float>(in.right), static_cast<float>(in.top));
    const platform::Vec2 pinned = low + anchor * (high - low);
    const platform::Vec2 pixels = pinned + (pixels0 - anchor * authoredScreen) * (s / s0);
    const platform::Vec2 ndc = pixels / size * 2.f - 1.f;
    const platform::Vec4 moved(ndc.x * seen.z * t * (size.x / size.y), ndc.y * seen.z * t, seen.z, 1.f);
    const platform::Vec3 at(glm::inverse(view) * moved);
    // Its pixel size goes as world size / (depth × t) × height: grown to follow the canvas.
    const float k = (s / s0) * (authoredScreen.y / size.y) * (t / t0);
    platform::Transform& tf = transform();
    if (tf.position() != at) tf.setPosition(at);
    if (tf.localScale() != homeScale * k) tf.setLocalScale(homeScale * k);
}

} // namespace game
