#pragma once
// FrameAnchor: a decoration that keeps its place beside the screen's UI when the screen's
// shape changes and the camera's field of view widens for it (CameraFraming). The UI above
// it is pinned to an edge of the safe area and scaled as a canvas of `referenceResolution`
// scales (the whole reference area on screen); the decoration keeps the same place and size
// in those units, from the same point `anchor` of the safe area, that it has on the screen
// the scene is laid out for (`authoredScreen`, seen with `authoredFieldOfView`).
//
// Contract: the object keeps its woken depth in front of the camera; across the view it
// moves to the pixel `anchor` of the safe area + (its authored pixel - `anchor` x authored
// screen) x s / s0 (s the canvas scale now, s0 on the authored screen), and its local scale
// is the woken one times what keeps its pixel size in step with s. On the authored screen,
// seen with the authored field of view, it stays exactly where the scene put it. Re-placed
// every frame; it follows the camera's pose, so it suits what shows from one pose only (the
// title's logo). Main thread only.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
}

namespace game {

class FrameAnchor : public platform::Component {
public:
    platform::Camera* camera = nullptr;
    float authoredFieldOfView = 48.f;
    platform::Vec2 authoredScreen{540.f, 960.f};
    platform::Vec2 referenceResolution{1080.f, 1920.f};
    /// The screen point its UI neighbours are pinned to: (0.5, 1) the top centre.
    platform::Vec2 anchor{0.5f, 1.f};

    /// Places the object for the screen and the camera's field of view now.
    void place();

    void awake() override;
    void start() override { place(); }
    void update() override { place(); }

private:
    platform::Vec3 home{0.f};
    platform::Vec3 homeScale{1.f};
};

} // namespace game
