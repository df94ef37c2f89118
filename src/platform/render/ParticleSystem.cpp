#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/engine/Engine.h"

namespace platform {

namespace {

constexpr float kMinDuration = 1e-3f;

/// World gravity in the emitter's local units: through the inverse of its whole linear part,
/// scale included, because local particles are drawn through the full transform.
Vec3 localGravity(const Transform& emitter, const Vec3& gravity) {
    const glm::mat3 linear(emitter.localToWorld());
    const float det = glm::determinant(linear);
    if (!(std::abs(det) > 1e-12f)) return Vec3(0.f); // scaled to nothing: nowhere to fall
    return glm::inverse(linear) * gravity;
}

// 0 to 1 with flat ends, so a fade starts and finishes without a visible step.
float smoothUnit(float t) {
    const float u = std::clamp(t, 0.f, 1.f);
    return u * u * (3.f - 2.f * u);
}

// How far through its life the particle is, 0 to 1 (a particle with no lifetime is at its end).
float lifeShare(const Particle& p) { return p.lifetime > 0.f ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f; }

} // namespace

void ParticleSystem::awake() {
    if (config.playOnAwake) play();
}

void ParticleSystem::play() {
    if (!emitting) {
        emitting = true;
        cycleTime = 0.f;
        emitCarry = 0.f;
    }
    playing = true;
}

void ParticleSystem::stop() {
    emitting = false;
    playing = false;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn(0.f);
}

Mat4 ParticleSystem::simulationToWorld() const {
    return config.simulationSpace == SimulationSpace::World ? Mat4(1.f) : transform().localToWorld();
}

Color ParticleSystem::drawnColor(const Particle& p) const {
    const float t = lifeShare(p);
    float alpha = 1.f;
    if (config.fadeInShare > 0.f) alpha *= smoothUnit(t / config.fadeInShare);
    if (config.fadeOutShare > 0.f) alpha *= smoothUnit((1.f - t) / config.fadeOutShare);
    return p.color.withAlpha(p.color.a * alpha);
}

float ParticleSystem::drawnSize(const Particle& p) const {
    return p.size * (1.f + (config.endSizeScale - 1.f) * lifeShare(p));
}

void ParticleSystem::update() { simulate(engine().time().deltaTime()); }

void ParticleSystem::simulate(float dt) {
    if (dt < 0.f) dt = 0.f;
    const Vec3 gravity =
        config.simulationSpace == SimulationSpace::World ? config.gravity : localGravity(transform(), config.gravity);
    for (Particle& p : live) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });
    // maxParticles may have been lowered: the oldest go first.
    const auto cap = static_cast<std::size_t>(std::max(config.maxParticles, 0));
    if (live.size() > cap) {
        std::stable_sort(live.begin(), live.end(), [](const Particle& a, const Particle& b) { return a.age > b.age; });
        live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() - cap));
    }

    if (emitting) emitCycle(dt);
    if (playing && !emitting && live.empty()) playing = false;
}

void ParticleSystem::emitCycle(float dt) {
    const float duration = std::max(config.duration, kMinDuration);
    const float rate = std::max(config.emissionRate, 0.f);
    float remaining = dt;
    // A duration shortened below the time already run ends the cycle now, once; left past
    // the end, the steps below would run backwards and hand the frame time it never had.
    cycleTime = std::min(cycleTime, duration);
    // A frame can span many short cycles; the guard keeps a silly duration from spinning.
    for (int guard = 0; emitting && remaining > 0.f && guard < 100000; ++guard) {
        const bool reachesEnd = remaining >= duration - cycleTime;
        const float step = reachesEnd ? duration - cycleTime : remaining;
        const float from = cycleTime;
        const float to = reachesEnd ? duration : cycleTime + step;
        remaining -= step;

        for (const ParticleBurst& burst : config.bursts) {
            const float at = std::max(burst.time, 0.f);
            if (at < from || at >= to) continue;
            for (int i = 0; i < burst.count; ++i) spawn(to - at + remaining);
        }
        if (rate > 0.f) {
            emitCarry += rate * step;
            while (emitCarry >= 1.f) {
                emitCarry -= 1.f;
                // What is left over is how long ago this particle fell due.
                spawn(emitCarry / rate + remaining);
            }
        }

        cycleTime = to;
        if (reachesEnd) {
            if (config.looping)
                cycleTime = 0.f;
            else
                emitting = false;
        }
    }
}

void ParticleSystem::spawn(float age) {
    if (live.size() >= static_cast<std::size_t>(std::max(config.maxParticles, 0))) return;
    Random& random = engine().effectsRandom();
    Particle p;
    p.lifetime = std::max(config.startLifetime.pick(random), 0.f);
    const float speed = config.startSpeed.pick(random);
    p.size = config.startSize.pick(random);
    p.color = config.startColor.pick(random);

    Vec3 direction, offset;
    if (config.shape == EmitterShape::Sphere) {
        direction = random.onUnitSphere();
        offset = direction * (config.shapeRadius * std::cbrt(random.value()));
    } else {
        const float cosMax = std::cos(glm::radians(std::clamp(config.coneAngle, 0.f, 180.f)));
        const float cosTheta = random.range(cosMax, 1.f);
        const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
        const float phi = random.range(0.f, glm::two_pi<float>());
        direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        const float r = config.shapeRadius * std::sqrt(random.value());
        const float discAngle = random.range(0.f, glm::two_pi<float>());
        offset = {r * std::cos(discAngle), r * std::sin(discAngle), 0.f};
    }
    if (age >= p.lifetime) return; // born and gone within this frame

    Vec3 gravity = config.gravity;
    if (config.simulationSpace == SimulationSpace::World) {
        p.position = transform().transformPoint(offset);
        p.velocity = transform().transformDirection(direction) * speed;
    } else {
        p.position = offset;
        p.velocity = direction * speed;
        gravity = localGravity(transform(), gravity);
    }
    p.position += p.velocity * age + gravity * (0.5f * age * age);
    p.velocity += gravity * age;
    p.age = age;
    live.push_back(p);
}

} // namespace platform
