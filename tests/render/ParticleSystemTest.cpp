// Particle emission rates, bursts, stopping and the live-particle cap, through real frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/headless/HeadlessRuntime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Runs a particle system through fixed 1/60 s frames and checks its counts, positions and drawn
// look against values worked out by hand. Most tests call make(), which builds one system, applies
// the test's settings and leaves it in ps, then step the runtime and read the particles back.
// Settings are edited through a live reference, so a test can also change them while the system
// plays. The draw test compares two runtimes of its own, and the fade test evaluates a hand-made
// particle without stepping.
struct Particles : ::testing::Test {
    HeadlessRuntime rt{testsupport::quietSettings()}; // 60 frames a second
    ParticleSystem* ps = nullptr;

    // Long-lived particles, so the count is exactly what was emitted.
    ParticleSystem& make(const std::function<void(ParticleSettings&)>& tweak) {
        Scene::Build build(rt.engine().scene());
        ps = &rt.engine().scene().createObject("steam").addComponent<ParticleSystem>();
        // The defaults go in before tweak runs, so a test can override any of them, such as a
        // shorter lifetime. All of it happens inside the build scope, before the caller sees the
        // system playing.
        ParticleSettings& s = ps->settings();
        s.startLifetime = {100.f, 100.f};
        s.duration = 100.f;
        s.startSpeed = {1.f, 2.f};
        tweak(s);
        return *ps;
    }
};

TEST_F(Particles, EmitsAtItsRateAndTheRateCanChangeWhilePlaying) {
    make([](ParticleSettings& s) { s.emissionRate = 10.f; });
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // 60 frames are one second, so a rate of 10 gives 10 particles. The margin of one allows for
    // rounding in the fraction of a particle carried between frames.
    rt.step(60);
    EXPECT_GE(ps->particleCount(), 9u);
    EXPECT_LE(ps->particleCount(), 11u);
    rt.step(60);
    EXPECT_GE(ps->particleCount(), 19u);
    EXPECT_LE(ps->particleCount(), 21u);

    ps->settings().emissionRate = 60.f;
    const std::size_t before = ps->particleCount();
    // Half a second at the new rate of 60 adds 30 particles. Measuring from before keeps the
    // earlier rounding out of the check.
    rt.step(30);
    EXPECT_GE(ps->particleCount(), before + 29);
    EXPECT_LE(ps->particleCount(), before + 31);
}

TEST(ParticleDraws, ParticlesNeverShiftTheGamesRandomDraws) {
    // Two engines on one seed, one of them emitting: the game's next draws must match, or a new
    // effect (or a window's frame rate) would change the levels a seed plays.
    HeadlessRuntime quiet{testsupport::quietSettings()};
    HeadlessRuntime busy{testsupport::quietSettings()};
    {
        Scene::Build build(busy.engine().scene());
        ParticleSettings& s = busy.engine().scene().createObject("steam").addComponent<ParticleSystem>().settings();
        s.emissionRate = 200.f;
        s.startSpeed = {1.f, 2.f};
        s.startSize = {0.1f, 0.3f};
    }
    quiet.step(30);
    busy.step(30);
    // Each pass advances both generators by one draw, so a single extra draw taken by the busy
    // engine would put the sequences out of step.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(quiet.engine().random().value(), busy.engine().random().value()) << i;
}

TEST_F(Particles, StopEndsEmissionButLiveParticlesKeepMoving) {
    make([](ParticleSettings& s) { s.emissionRate = 30.f; });
    rt.step(30);
    ps->stop();
    EXPECT_FALSE(ps->isEmitting());
    // An explicit stop ends playing at once even with particles alive, unlike a non-looping system
    // that runs out, which counts as playing until its last particle dies.
    EXPECT_FALSE(ps->isPlaying());
    const std::size_t count = ps->particleCount();
    ASSERT_GT(count, 0u);
    // Copied by value, since stepping changes the stored particle. With 100 s lifetimes nothing
    // dies, so the front entry can be compared with itself a second later.
    const Vec3 first = ps->particles().front().position;
    rt.step(60);
    EXPECT_EQ(ps->particleCount(), count);
    EXPECT_NE(ps->particles().front().position, first);

    ps->clear();
    EXPECT_EQ(ps->particleCount(), 0u);
    ps->play();
    rt.step(60);
    EXPECT_GE(ps->particleCount(), 29u) << "play starts emitting again";
}

TEST_F(Particles, BurstsFireAtPlayAndEachLoopWithinTheCap) {
    make([](ParticleSettings& s) {
        s.emissionRate = 0.f;
        s.duration = 1.f;
        s.bursts = {{0.f, 25}};
        s.maxParticles = 60;
    });
    EXPECT_EQ(ps->particleCount(), 0u) << "the burst waits for the first update";
    rt.step();
    EXPECT_EQ(ps->particleCount(), 25u);
    // 59 frames have now run, just short of the one-second cycle, so no second burst is due.
    rt.step(58);
    EXPECT_EQ(ps->particleCount(), 25u);
    rt.step(3); // past the 1 s loop
    EXPECT_EQ(ps->particleCount(), 50u);
    // This crosses the 2 s mark. A third full burst would make 75, so only 10 of its 25 particles
    // fit under the cap of 60.
    rt.runFor(1.5f);
    EXPECT_EQ(ps->particleCount(), 60u) << "never beyond maxParticles";

    // A frame long enough to span several cycles fires each cycle's burst.
    ps->stop();
    ps->clear();
    ps->settings().maxParticles = 1000;
    ps->play();
    // The limit on a frame's time has to be raised, or the 3.5 s frame set next could be cut short
    // before the particle system sees it.
    rt.engine().time().setMaximumDeltaTime(10.f);
    rt.setFrameSeconds(3.5f);
    rt.step();
    // Four bursts of 25. The cap was lifted to 1000 beforehand so that it cannot hide a missing or
    // an extra burst.
    EXPECT_EQ(ps->particleCount(), 100u) << "cycles starting at 0, 1, 2 and 3 s";
}

TEST_F(Particles, ShorteningTheDurationMidCycleEndsTheCycleOnce) {
    make([](ParticleSettings& s) {
        s.emissionRate = 0.f;
        s.duration = 5.f;
        s.bursts = {{0.f, 10}};
    });
    rt.step(180); // 3 s into the 5 s cycle
    ASSERT_EQ(ps->particleCount(), 10u);
    // The cycle is already 3 s old, three times its new length. Catching up on each second passed
    // would fire several bursts, but just one is expected: 10 + 10 = 20.
    ps->settings().duration = 1.f;
    rt.step();
    EXPECT_EQ(ps->particleCount(), 20u) << "the cycle ends now and the next one bursts once";
    float oldest = 0.f;
    for (const Particle& p : ps->particles()) oldest = std::max(oldest, p.age);
    // The first burst came at time 0 and 181 frames have run, hence 3 s plus one frame. A larger
    // age would mean the new burst had been backdated into the overlong cycle.
    EXPECT_NEAR(oldest, 3.f + 1.f / 60.f, 1e-3f) << "nothing is born before the frame that emitted it";
    // 59 frames stay inside the new one-second cycle, so the count must hold.
    rt.step(59);
    EXPECT_EQ(ps->particleCount(), 20u);
}

TEST_F(Particles, NonLoopingSystemFinishesWhenItsLastParticleDies) {
    make([](ParticleSettings& s) {
        s.looping = false;
        s.duration = 0.5f;
        s.emissionRate = 20.f;
        s.startLifetime = {1.f, 1.f};
    });
    // Emission ends at 0.5 s after about 0.5 * 20 = 10 particles. The last of them lives until
    // about 1.5 s, so the run to 1.6 s below finds none left.
    rt.runFor(0.6f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles are still alive";
    EXPECT_GE(ps->particleCount(), 9u);
    EXPECT_LE(ps->particleCount(), 11u);
    rt.runFor(1.f);
    EXPECT_EQ(ps->particleCount(), 0u);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, WorldParticlesFallUnderGravityAndStayBehindTheEmitter) {
    make([](ParticleSettings& s) {
        s.emissionRate = 0.f;
        s.startSpeed = {0.f, 0.f};
        s.gravity = {0.f, -10.f, 0.f};
        s.simulationSpace = SimulationSpace::World;
        s.startColor = {Color::hex(0xFF0000), Color::hex(0xFF0000)};
    });
    ps->transform().setPosition({5, 0, 0});
    // Emits by hand, as the rate is 0. The particle is born with the emitter at x = 5, and moving
    // the emitter to -5 afterwards must not drag it along.
    ps->emit(1);
    ASSERT_EQ(ps->particleCount(), 1u);
    EXPECT_EQ(ps->particles()[0].color, Color::hex(0xFF0000));
    ps->transform().setPosition({-5, 0, 0});
    rt.step(60);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -10.f, 1e-3f);
    // Velocity is updated before position, so 60 steps sum to 10 * (60 * 61 / 2) / 3600, about
    // 5.08 rather than 5. The tolerance of 0.1 covers that.
    EXPECT_NEAR(p.position.y, -5.f, 0.1f); // semi-implicit steps land a little below 1/2 g t^2
    EXPECT_NEAR(p.position.x, 5.f, 1e-4f) << "world particles do not follow the emitter";
    EXPECT_NEAR(p.age, 1.f, 1e-3f);
}

TEST_F(Particles, LocalParticlesFallInWorldUnitsUnderAScaledTurnedEmitter) {
    make([](ParticleSettings& s) {
        s.emissionRate = 0.f;
        s.startSpeed = {0.f, 0.f};
        s.gravity = {0.f, -10.f, 0.f};
        s.simulationSpace = SimulationSpace::Local;
    });
    ps->transform().setLocalScale({2.f, 4.f, 1.f});
    // After this turn the emitter's local x axis points along world y and is scaled by 2, so a
    // world pull of 10 down has to act as 5 along local -x.
    ps->transform().setLocalEulerAngles({0.f, 0.f, 90.f});
    ps->emit(1);
    rt.step(60);
    // The stored position is in the emitter's space, so it is taken to world space before
    // checking. The w of 1 makes the matrix treat it as a point and apply translation too.
    const Vec3 world = Vec3(ps->simulationToWorld() * Vec4(ps->particles()[0].position, 1.f));
    EXPECT_NEAR(world.x, 0.f, 1e-3f);
    EXPECT_NEAR(world.y, -5.f, 0.1f) << "gravity is in world units whatever the emitter's scale";
    EXPECT_NEAR(world.z, 0.f, 1e-3f);
}

} // namespace

TEST_F(Particles, FadesAndSizeOverLifeSoNothingPopsInOrOut) {
    make([](ParticleSettings& s) {
        s.emissionRate = 0.f;
        s.fadeInShare = 0.2f;
        s.fadeOutShare = 0.5f;
        s.endSizeScale = 2.f;
    });
    Particle p;
    p.lifetime = 1.f;
    p.size = 0.4f;
    p.color = Color::white().withAlpha(0.8f);
    // age: drawn alpha (of the particle's own 0.8) and drawn size
    struct Case {
        float age, alpha, size;
    };
    // At age 0.1 the particle is halfway through its 0.2 fade-in, so alpha is 0.8 * 0.5 = 0.4 and
    // size 0.4 * 1.1 = 0.44. At 0.75 it is halfway through the fade-out, giving 0.4 again, and
    // size is 0.4 * 1.75 = 0.7.
    for (const Case& c : {Case{0.f, 0.f, 0.4f}, Case{0.1f, 0.4f, 0.44f}, Case{0.3f, 0.8f, 0.52f},
                          Case{0.5f, 0.8f, 0.6f}, Case{0.75f, 0.4f, 0.7f}, Case{1.f, 0.f, 0.8f}}) {
        p.age = c.age;
        EXPECT_NEAR(ps->drawnColor(p).a, c.alpha, 1e-5f) << "age " << c.age;
        EXPECT_NEAR(ps->drawnSize(p), c.size, 1e-5f) << "age " << c.age;
        EXPECT_EQ(ps->drawnColor(p).r, 1.f) << "only alpha fades";
    }
    // A frame before it dies it is all but gone: no visible pop when it is removed.
    p.age = 1.f - 1.f / 60.f;
    // A straight-line fade would still leave 0.8 * (1/60) / 0.5, about 0.027, and fail. The curve
    // has to flatten towards the end as well as pass through the half-way values above.
    EXPECT_LT(ps->drawnColor(p).a, 0.01f);

    // Without fades a particle is drawn as born, its whole life (no lifetime at all included).
    ps->settings() = ParticleSettings{};
    for (float age : {0.f, 0.5f, 1.f}) {
        p.age = age;
        EXPECT_EQ(ps->drawnColor(p).a, 0.8f);
        EXPECT_EQ(ps->drawnSize(p), 0.4f);
    }
    // Age over lifetime has no value here, so the particle must come out at its own alpha rather
    // than as a NaN.
    p.lifetime = 0.f;
    EXPECT_EQ(ps->drawnColor(p).a, 0.8f);
}
