/*
 * Each frame turns the iron's horizontal speed into a volume for the shared audio2 source while it
 * plays the ironing loop, saving the source's own volume when the loop is first seen and restoring
 * it afterwards.
 */
#include "audio/SteamHissFader.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace game {

void SteamHissFader::update() {
    if (!sound || !iron || !sound->audio2) return;
    platform::AudioSource& source = *sound->audio2;
    const platform::Vec3 p = iron->position();
    const float dt = engine().time().deltaTime();
    float speed = 0.f;
    if (seen && dt > 0.f) speed = std::hypot(p.x - lastX, p.z - lastZ) / dt;
    lastX = p.x;
    lastZ = p.z;
    seen = true;

    const bool hissing = source.isPlaying() && source.clip() && source.clip() == sound->loopIroning;
    if (!hissing) {
        if (fading) source.setVolume(handBack);
        fading = false;
        current = 1.f;
        return;
    }
    if (!fading) {
        // The loop starts as the iron is set down: from the simmer, swelling as soon as it moves.
        handBack = source.volume();
        current = stillLevel;
        fading = true;
    }
    const float target = stillLevel + (1.f - stillLevel) * std::clamp(speed / fullSpeed, 0.f, 1.f);
    const float tau = target > current ? riseSeconds : fallSeconds;
    // Exponential easing keeps the pace independent of the frame rate: with tau 0.3 and dt 0.1 the
    // level covers about 28 % of the gap. The floor on tau prevents a division by zero.
    current += (target - current) * (1.f - std::exp(-dt / std::max(tau, 1e-3f)));
    source.setVolume(current * handBack);
}

} // namespace game
