#pragma once
// SteamHissFader: the steam's hiss follows the iron. While the ironing loop sounds it swells
// as the iron moves and fades to a faint simmer when the iron stands still; the source's
// volume is handed back untouched once the loop is off it (other sounds share that source).
//
// Contract: `sound` and `iron` are filled by the scene's builder; either missing does nothing.
// The level moves towards its target with `riseSeconds` / `fallSeconds` time constants, so a
// still iron is at `stillLevel` within about a second. Main thread only.

#include "platform/core/Component.h"

namespace platform {
class Transform;
}

namespace game {

class SoundManager;

class SteamHissFader : public platform::Component {
public:
    SoundManager* sound = nullptr;
    /// The iron's root, moved over the board.
    platform::Transform* iron = nullptr;

    /// World units a second at which the hiss is at full level.
    float fullSpeed = 2.5f;
    /// The loop's volume with the iron at rest.
    float stillLevel = 0.12f;
    float riseSeconds = 0.08f;
    float fallSeconds = 0.3f;

    void update() override;

    /// The volume the loop plays at now (1 when it is not sounding).
    float level() const { return current; }

private:
    bool fading = false;
    bool seen = false;
    float handBack = 1.f;
    float current = 1.f;
    float lastX = 0.f, lastZ = 0.f;
};

} // namespace game
