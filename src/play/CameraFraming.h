#pragma once
// CameraFraming: the main camera's field of view follows the screen's shape, so what each
// view is about stays on screen on a tall phone, a tablet or a wide desktop window alike.
//
// Contract:
// - Each `Shot` is a camera pose (where the play puts the camera: over the board, at the
//   closet, ...) and the world points that must show from it (the iron's reach over the
//   board, the closet's corners). From that pose every point lands inside the screen's safe
//   area (Screen::safeInsets) less `margin` on each side and `topBand` / `bottomBand` kept
//   clear for the heads-up display, all as fractions of the screen's height (`margin` of the
//   width on the sides).
// - The field of view is never narrower than `authoredFieldOfView` (the look the scene is
//   laid out for): a screen with room to spare shows more around the subject, never less.
// - The camera moves between poses (its tweens belong to the play): the field of view is the
//   one of the shot whose pose is nearest, blended with the next nearest by distance, so it
//   changes smoothly along the way. Re-fitted every frame, after a resize too. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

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

    /// The field of view `shot` needs on the current screen (at least the authored one).
    float fieldOfViewFor(const Shot& shot) const;
    /// Sets the camera's field of view for where it stands now.
    void apply();

    void start() override { apply(); }
    void update() override { apply(); }
};

} // namespace game
