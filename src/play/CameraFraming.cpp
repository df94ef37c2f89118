/*
 * Widens the camera's view so that the authored shots keep their points inside the usable part of
 * the screen. The field of view is computed per shot and blended between the two shots nearest the
 * camera.
 */
#include "play/CameraFraming.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFit.h"

namespace game {

float CameraFraming::fieldOfViewFor(const Shot& shot) const {
    const platform::Screen& screen = engine().screen();
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    const platform::SafeInsets& in = screen.safeInsets();
    const float side = margin;
    // Edges are fractions of the screen. At 1000 pixels wide with a left inset of 50 and a margin
    // of 0.05, the left edge is 0.05 + 0.05 = 0.10.
    const platform::ScreenArea area{
        static_cast<float>(in.left) / w + side, static_cast<float>(in.bottom) / h + margin + bottomBand,
        1.f - static_cast<float>(in.right) / w - side, 1.f - static_cast<float>(in.top) / h - margin - topBand};
    const std::optional<float> needed =
        platform::fieldOfViewToShow(platform::cameraViewAt(shot.position, shot.rotation), w / h, shot.points, area);
    // A shot that cannot be fitted (bands that eat the screen) keeps the authored view.
    return std::max(authoredFieldOfView, needed.value_or(authoredFieldOfView));
}

void CameraFraming::apply() {
    if (!camera || shots.empty()) return;
    const platform::Vec3 at = camera->transform().position();
    // The two shots nearest the camera, blended by distance.
    std::size_t first = 0, second = 0;
    float d1 = std::numeric_limits<float>::max(), d2 = d1;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const float d = glm::distance(at, shots[i].position);
        if (d < d1) {
            // The former nearest shot becomes the runner-up, so one pass finds both.
            second = first;
            d2 = d1;
            first = i;
            d1 = d;
        } else if (d < d2) {
            second = i;
            d2 = d;
        }
    }
    float fov = fieldOfViewFor(shots[first]);
    // A single shot leaves `second` equal to `first` and skips the blend. Standing exactly on a
    // shot uses that shot's view alone, which also avoids 0 / 0 when two shots share a position.
    if (second != first && d1 > 0.f && d2 < std::numeric_limits<float>::max()) {
        // Distances 1 and 3 give 0.25, a quarter of the way to the second shot. Equal distances
        // give 0.5, so the view does not jump when the two swap places.
        const float weight = d1 / (d1 + d2);
        fov += (fieldOfViewFor(shots[second]) - fov) * weight;
    }
    if (camera->fieldOfView() != fov) camera->setFieldOfView(fov);
}

} // namespace game
