#pragma once
// ParticleSystem: a CPU particle emitter (steam puffs, sparkles, confetti).
//
// Contract: `play()` starts a cycle of `duration` seconds: bursts fire when the cycle passes
// their time (time 0: at the first update after play), and `emissionRate` particles a
// second are born evenly in between; a looping system starts the next cycle at once, a
// non-looping one stops emitting after one. `stop()` stops emitting; live particles finish
// their lives. `clear()` removes the live particles and leaves emission as it is. There are
// never more than `maxParticles` live ones (births beyond that are dropped). Settings may
// be changed at any time and take effect at the next update. Particles move under
// `gravity` (world units/s^2, in world space) and are kept in the simulation space: World
// (left behind when the emitter moves) or Local (carried with it; draw them through
// `simulationToWorld()`). The simulation runs in `update` with the frame's delta time and
// the engine's effects Random, so a seeded run repeats and particles never shift the game's draws. Main thread only.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ValueRange.h"

namespace platform {

enum class SimulationSpace { Local, World };
/// Sphere: outwards in every direction. Cone: along the emitter's +z, within `coneAngle`.
enum class EmitterShape { Sphere, Cone };

struct ParticleBurst {
    /// Seconds into the cycle, 0 up to (not including) the duration.
    float time = 0.f;
    int count = 0;
};

struct ParticleSettings {
    float duration = 5.f; // kept at 1 ms or more
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{5.f, 5.f};
    FloatRange startSpeed{5.f, 5.f};
    /// Diameter in world units.
    FloatRange startSize{1.f, 1.f};
    ColorRange startColor{};
    Vec3 gravity{0.f};
    /// Particles per second while emitting.
    float emissionRate = 10.f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    EmitterShape shape = EmitterShape::Cone;
    /// Cone half-angle, degrees.
    float coneAngle = 25.f;
    /// Births spread over a disc (cone) or ball (sphere) of this radius; 0 is a point.
    float shapeRadius = 0.f;
    /// Over life: the shares of a particle's lifetime at its start in which it fades in and at
    /// its end in which it fades out (alpha, smoothly; 0 is none), and its drawn size at the end
    /// of its life as a multiple of its start size (size goes linearly from 1 to this).
    float fadeInShare = 0.f;
    float fadeOutShare = 0.f;
    float endSizeScale = 1.f;
};

struct Particle {
    Vec3 position{0.f}; // in the simulation space
    Vec3 velocity{0.f};
    float size = 1.f;
    Color color = Color::white();
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleSystem : public Component {
public:
    ParticleSettings& settings() { return config; }
    const ParticleSettings& settings() const { return config; }

    /// Starts emitting (a new cycle unless already emitting); live particles stay.
    void play();
    /// Stops emitting; live particles finish.
    void stop();
    /// Removes every live particle.
    void clear() { live.clear(); }
    /// Born now, at once, whether playing or not (still within maxParticles).
    void emit(int count);

    /// From play() until stop(), or until a non-looping cycle has ended and its last particle died.
    bool isPlaying() const { return playing; }
    /// True while new particles may still be born.
    bool isEmitting() const { return emitting; }

    const std::vector<Particle>& particles() const { return live; }
    std::size_t particleCount() const { return live.size(); }
    /// Identity for world simulation, the emitter's transform for local.
    Mat4 simulationToWorld() const;
    /// How a live particle is drawn at its age: its colour with the fades applied, and its
    /// diameter with the change of size over life applied.
    Color drawnColor(const Particle& p) const;
    float drawnSize(const Particle& p) const;

    void awake() override;
    void update() override;

private:
    void simulate(float dt);
    void emitCycle(float dt);
    /// Adds one particle that was born `age` seconds ago.
    void spawn(float age);

    ParticleSettings config;
    std::vector<Particle> live;
    float cycleTime = 0.f;
    float emitCarry = 0.f;
    bool playing = false;
    bool emitting = false;
};

} // namespace platform
