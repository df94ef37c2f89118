#pragma once
// IronControl: GameManager's control of the iron — the finger's drag moves and turns it inside the
// board's limits, a press lowers it (painting on), a release lifts it (painting off), and the
// first touch starts play. Works on its GameManager's fields; main thread only.
//
// Frame order relied on: fixed steps (processInput), then UI pointer delivery (PointerListener),
// then update. A release is acted on once per frame: by the first fixed step of its frame, or, in
// a frame without a fixed step, by update, so the iron never stays down and painting after the
// finger has lifted.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace game {

class GameManager;

class IronControl {
public:
    explicit IronControl(GameManager& owner) : gm(owner) {}

    /// The per-frame part: a press lowers the iron (and folds in the closet); a release the
    /// fixed steps did not see lifts it.
    void update();
    /// The fixed-step part: input is read while the finger is down and the run goes on.
    void fixedUpdate();
    void processInput();
    void moveThePlayer(float valueX, float valueY);
    void dropIron();
    void liftIron();
    void startTheGame();
    /// Tweens the iron body to a local pose (linear move, the rotation the short way with
    /// `rotationEase`), ending whatever body tween was running.
    void moveBody(platform::Vec3 localPosition, platform::Vec3 localEuler, float seconds, platform::Ease rotationEase);

private:
    /// The release branch of processInput: tracking reset, iron lifted (once per frame).
    void releaseIron();

    GameManager& gm;
    std::uint64_t lastReleaseFrame = ~std::uint64_t{0};
    bool pressedLastFrame = false;
};

} // namespace game
