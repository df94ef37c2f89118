// Particle looks: steam, confetti, sparkles, poof, celebration, hits and the gem burst.

#include <algorithm>

#include "content/assets/AssetBuilders.h"
#include "content/assets/Raster.h"

namespace content {

namespace {

using platform::Color;
using platform::ParticleSettings;
using platform::Vec3;

// Fills the library's particle looks with tuned settings and paints the soft dot sprite stored
// beside them. Most looks begin as a one-shot: no looping, no start on awake, no steady emission,
// one burst at time zero, simulated in world space so that particles stay behind when the emitter
// moves. The builder then overrides what sets a look apart; a field that neither step sets keeps
// its ParticleSettings default. The order matters in one place, where a finished look is copied as
// the base of another.
ParticleSettings oneShot(float duration, int burst) {
    ParticleSettings s;
    s.duration = duration;
    s.looping = false;
    s.playOnAwake = false;
    s.emissionRate = 0.f;
    s.bursts = {{0.f, burst}};
    s.simulationSpace = platform::SimulationSpace::World;
    return s;
}

} // namespace

void buildParticles(AssetLibrary& lib) {
    ParticleLooks& p = lib.particles;

    p.steam = oneShot(0.6f, 14);
    p.steam.startLifetime = {0.5f, 0.9f};
    p.steam.startSpeed = {0.6f, 1.4f};
    p.steam.startSize = {0.25f, 0.55f};
    p.steam.startColor = {Color::white().withAlpha(0.85f), Color::hex(0xE8F4FF, 0.6f)};
    // Positive y makes this gravity a lift, so the steam rises instead of falling.
    p.steam.gravity = {0.f, 0.9f, 0.f};
    p.steam.shape = platform::EmitterShape::Sphere;
    p.steam.shapeRadius = 0.35f;
    // Steam swells as it thins out.
    p.steam.fadeInShare = 0.15f;
    p.steam.fadeOutShare = 0.6f;
    p.steam.endSizeScale = 1.7f;

    // Along the iron's path: one small puff at a time, drifting up and thinning out.
    p.steamTrail = oneShot(1.f, 0);
    // The helper leaves a burst entry with a count of zero. Clearing it, with the emission rate
    // also at zero, leaves settings that emit nothing by themselves.
    p.steamTrail.bursts.clear();
    p.steamTrail.startLifetime = {0.4f, 0.7f};
    p.steamTrail.startSpeed = {0.15f, 0.45f};
    p.steamTrail.startSize = {0.4f, 0.7f};
    p.steamTrail.startColor = {Color::white().withAlpha(0.7f), Color::hex(0xEAF5FF, 0.45f)};
    p.steamTrail.gravity = {0.f, 1.4f, 0.f};
    p.steamTrail.shape = platform::EmitterShape::Sphere;
    p.steamTrail.shapeRadius = 0.3f;
    p.steamTrail.maxParticles = 48;
    p.steamTrail.fadeInShare = 0.2f;
    p.steamTrail.fadeOutShare = 0.6f;
    p.steamTrail.endSizeScale = 1.6f;

    p.confetti = oneShot(1.f, 90);
    p.confetti.startLifetime = {1.6f, 2.6f};
    p.confetti.startSpeed = {5.f, 9.f};
    p.confetti.startSize = {0.12f, 0.22f};
    p.confetti.startColor = {Color::hex(0xFF5A5F), Color::hex(0x3D7BFF)};
    p.confetti.gravity = {0.f, -6.f, 0.f};
    p.confetti.coneAngle = 40.f;
    p.confetti.maxParticles = 200;
    p.confetti.fadeOutShare = 0.25f;

    // Starts from the plain defaults because this look loops and emits steadily. At 18 a second,
    // living at most 0.9 s, about 16 are alive at once, well under the cap of 80.
    p.sparkles = ParticleSettings{};
    p.sparkles.duration = 1.f;
    p.sparkles.looping = true;
    p.sparkles.playOnAwake = false;
    p.sparkles.emissionRate = 18.f;
    p.sparkles.startLifetime = {0.5f, 0.9f};
    p.sparkles.startSpeed = {0.3f, 1.f};
    p.sparkles.startSize = {0.08f, 0.2f};
    p.sparkles.startColor = {Color::hex(0xFFF6B0), Color::white()};
    p.sparkles.shape = platform::EmitterShape::Sphere;
    p.sparkles.shapeRadius = 1.2f;
    p.sparkles.maxParticles = 80;
    // Sparkles twinkle: in, out and shrinking.
    p.sparkles.fadeInShare = 0.25f;
    p.sparkles.fadeOutShare = 0.5f;
    p.sparkles.endSizeScale = 0.4f;

    p.poof = oneShot(0.4f, 16);
    p.poof.startLifetime = {0.3f, 0.55f};
    p.poof.startSpeed = {1.5f, 3.f};
    p.poof.startSize = {0.3f, 0.6f};
    p.poof.startColor = {Color::white(), Color::hex(0xFFF1E6)};
    p.poof.shape = platform::EmitterShape::Sphere;
    p.poof.fadeOutShare = 0.6f;
    p.poof.endSizeScale = 1.5f;

    p.celebration = oneShot(1.2f, 60);
    // A second burst joins the helper's 60 at 0.35 s. The first particles live at least 1.2 s, so
    // up to 100 overlap; the cap must stay above that.
    p.celebration.bursts.push_back({0.35f, 40});
    p.celebration.startLifetime = {1.2f, 2.f};
    p.celebration.startSpeed = {4.f, 8.f};
    p.celebration.startSize = {0.15f, 0.3f};
    p.celebration.startColor = {Color::hex(0xFFD23F), Color::hex(0xF15BB5)};
    p.celebration.gravity = {0.f, -4.f, 0.f};
    p.celebration.shape = platform::EmitterShape::Sphere;
    p.celebration.maxParticles = 200;
    p.celebration.fadeOutShare = 0.3f;

    p.hit = oneShot(0.3f, 12);
    p.hit.startLifetime = {0.25f, 0.45f};
    p.hit.startSpeed = {2.f, 4.f};
    p.hit.startSize = {0.1f, 0.22f};
    p.hit.startColor = {Color::hex(0xFFD23F), Color::white()};
    p.hit.shape = platform::EmitterShape::Sphere;
    p.hit.fadeOutShare = 0.5f;
    p.hit.endSizeScale = 0.4f;

    // Copies the finished look, so this must come after the block above. Duration, lifetime,
    // speed, shape and fade are inherited, and later changes to them there show up here too.
    p.hit2 = p.hit;
    p.hit2.bursts = {{0.f, 8}};
    p.hit2.startSize = {0.3f, 0.5f};
    p.hit2.startColor = {Color::white().withAlpha(0.8f), Color::hex(0xBDE0FE, 0.7f)};
    p.hit2.endSizeScale = 1.5f;

    p.gemBurst = oneShot(0.3f, 18);
    p.gemBurst.startLifetime = {0.3f, 0.6f};
    p.gemBurst.startSpeed = {2.5f, 5.f};
    p.gemBurst.startSize = {0.08f, 0.18f};
    p.gemBurst.startColor = {Color::hex(0x9EEBFF), Color::hex(0xFFFFFF)};
    p.gemBurst.gravity = {0.f, -3.f, 0.f};
    p.gemBurst.shape = platform::EmitterShape::Sphere;
    p.gemBurst.fadeOutShare = 0.5f;
    p.gemBurst.endSizeScale = 0.3f;

    Raster dot(32, 32);
    // Distance from the centre is scaled so that the edge is 1; the max keeps the corners, where
    // it reaches about 1.41, fully transparent. The last line is a smoothstep: halfway out gives
    // alpha 0.5, a quarter out about 0.84.
    dot.paint([](platform::Vec2 q) {
        const float d = glm::length(q - platform::Vec2(16.f)) / 16.f;
        const float a = std::max(0.f, 1.f - d);
        return Color::white().withAlpha(a * a * (3.f - 2.f * a));
    });
    p.dot = dot.sprite("particleDot");
}

} // namespace content
