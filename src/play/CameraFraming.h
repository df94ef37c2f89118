#pragma once
// CameraFraming: the main camera's field of view and lens shift follow the screen's shape, so
// what each view is about fills the screen, whole, on a tall phone, a tablet or a wide desktop
// window alike.
//
// Contract:
// - Each `Shot` is a camera pose (where the play puts the camera: over the board, at the
//   closet, ...) and the world points that must show from it (the iron's reach over the
//   board, the closet's corners). From that pose every point lands inside the screen's safe
//   area (Screen::safeInsets) less `margin` on each side and `topBand` / `bottomBand` kept
//   clear for the heads-up display, all as fractions of the screen's height (`margin` of the
//   width on the sides).
// - The pose stays the play's; the fit is the projection's: the narrowest field of view at
//   which, with the lens shifted (Camera::lensShift), the points span that area along the
//   screen's tighter axis, and the smallest shift that keeps them inside along the other.
// - The field of view is never narrower than `authoredFieldOfView` (the look the scene is
//   laid out for): a screen with room to spare shows more around the subject, never less,
//   and unshifted where the subject fits so.
// - The camera moves between poses (its tweens belong to the play): the field of view and the
//   shift are the ones of the shot whose pose is nearest, blended with the next nearest by
//   distance, so they change smoothly along the way. Re-fitted every frame, after a resize
//   too. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/CameraFit.h"

namespace platform {
class Camera;
}

namespace game {

class CameraFraming : public platform::Component {
public:
    struct Shot {
        platform::Vec3 position{0.f};
        platform::Quat rotation{1.f, 0.f, 0.f, 0.f};
        /// World points that must show from this pose; none: the authored view as it is.
        std::vector<platform::Vec3> points;
    };

    platform::Camera* camera = nullptr;
    float authoredFieldOfView = 48.f;
    std::vector<Shot> shots;
    float margin = 0.03f;
    float topBand = 0.f;
    float bottomBand = 0.f;

    /// The field of view (at least the authored one) and the lens shift `shot` needs on the
    /// current screen.
    platform::LensFit fitFor(const Shot& shot) const;
    /// Sets the camera's field of view and lens shift for where it stands now.
    void apply();

    void start() override { apply(); }
    void update() override { apply(); }
};

} // namespace game
