// MeshDeformer through the engine: start-up, the settling timer, which collisions dent and by
// how much, the upload, the reset, the threaded modes and the debug view.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "backends/headless/HeadlessRuntime.h"
#include "deform/MeshDeformer.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

using game::MeshDeformer;
using platform::Vec3;

namespace {

// A flat sheet in the x-z plane over [-5, 5], vertices every 0.25, so there are vertices at
// 1.25, 2.5 and 5 from the origin along x.
std::shared_ptr<platform::Mesh> makeSheet() {
    // 10 units at a spacing of 0.25 are 40 steps, hence 41 vertices a side. The vertex in column i
    // along x and row k along z gets index i * 41 + k, which vertexAt relies on.
    constexpr int side = 41;
    std::vector<Vec3> positions;
    for (int i = 0; i < side; ++i)
        for (int k = 0; k < side; ++k)
            positions.push_back({-5.f + 0.25f * static_cast<float>(i), 0.f, -5.f + 0.25f * static_cast<float>(k)});
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i = 0; i + 1 < side; ++i)
        for (std::uint32_t k = 0; k + 1 < side; ++k) {
            // b is one step from a along z, c one step along x and d both. The order a, b, c and
            // b, d, c makes both triangles face +y, so the flat sheet's normals point straight up.
            const std::uint32_t a = i * side + k, b = a + 1, c = a + side, d = c + 1;
            triangles.insert(triangles.end(), {a, b, c, b, d, c});
        }
    auto mesh = std::make_shared<platform::Mesh>("sheet");
    mesh->setPositions(positions);
    mesh->setTriangles(triangles);
    mesh->recalculateNormals();
    return mesh;
}

std::size_t vertexAt(float x, float z) {
    // Inverts the layout of makeSheet: (0, 0) gives 20 * 41 + 20 = 840. Rounding finds the nearest
    // vertex, and x and z must lie within -5 to 5, as nothing checks the range.
    return static_cast<std::size_t>(std::lround((x + 5.f) * 4.f) * 41 + std::lround((z + 5.f) * 4.f));
}

struct Fixture {
    platform::HeadlessRuntime rt{testsupport::quietSettings(), 1.f / 32.f}; // exact frame steps
    std::shared_ptr<platform::Mesh> shared = makeSheet();
    // These pointers refer to objects the scene created and do not own them. Once a test destroys
    // the sheet, its components must not be reached through them.
    platform::SceneObject* sheet = nullptr;
    platform::SceneObject* ball = nullptr;
    platform::MeshRenderer* renderer = nullptr;
    platform::Collider* sheetCollider = nullptr;
    platform::Collider* ballCollider = nullptr;
    MeshDeformer* deformer = nullptr;

    template <class Setup>
    explicit Fixture(Setup&& setup) {
        auto& scene = rt.engine().scene();
        platform::Scene::Build build(scene);
        sheet = &scene.createObject("sheet");
        renderer = &sheet->addComponent<platform::MeshRenderer>();
        renderer->setMesh(shared);
        sheetCollider = &sheet->addComponent<platform::Collider>();
        deformer = &sheet->addComponent<MeshDeformer>();
        ball = &scene.createObject("ball");
        ballCollider = &ball->addComponent<platform::Collider>();
        // The callback runs while the scene build is still open and before the first frame, so a
        // test can change settings, the transform or the shared mesh before the deformer has run.
        setup(*this);
    }
    Fixture() : Fixture([](Fixture&) {}) {}

    // Past the settling timer (0.1 s): four frames of 1/32 s.
    void settle() { rt.step(4); }

    platform::Collision hit(float speed, std::vector<Vec3> points = {Vec3(0.f)}) const {
        platform::Collision c;
        c.other = ball;
        // The velocity points down onto the sheet, so dents have negative y. Contact points are in
        // world space, which equals the sheet's own space unless a test moves or scales it.
        c.relativeVelocity = Vec3(0.f, -speed, 0.f);
        for (const Vec3& p : points) c.contacts.push_back({p, Vec3(0, 1, 0), sheetCollider, ballCollider});
        return c;
    }
    void collide(const platform::Collision& c) {
        deformer->onCollisionEnter(c);
        // Waiting here makes the helper fit the threaded modes: without it a request could still
        // be on a worker when the next frame uploads, and the depth read afterwards would depend
        // on timing.
        deformer->finishPendingDeformations();
        rt.step(); // the upload
    }
    // The mesh is fetched from the renderer on each call because the deformer replaces the shared
    // mesh with one of its own. A reference kept from before that would show the undeformed sheet.
    const std::vector<Vec3>& shown() const { return renderer->mesh()->positions(); }
    float depthAt(float x, float z) const { return shown()[vertexAt(x, z)].y; }
};

} // namespace

TEST(MeshDeformer, SpeedDecidesTheDent) {
    struct Case {
        float speed;
        float atContact, atQuarter, atHalf, atEdge; // depth at 0, 1.25, 2.5 and 5 along x
    };
    // Speeds from 15 to 50 map to pushes from 0 to 5, so 32.5, the midpoint, gives 2.5. The push
    // falls by one unit per unit of distance, leaving 1.25 at 1.25 and nothing at 2.5. At 80 the
    // reach is held to 5 as well as the depth: an uncapped push of about 9.3 would still give the
    // full 5 at 1.25, not 3.75.
    for (const Case& test : {Case{14.9f, 0, 0, 0, 0}, Case{15.f, 0, 0, 0, 0}, Case{32.5f, -2.5f, -1.25f, 0, 0},
                             Case{80.f, -5.f, -3.75f, -2.5f, 0}}) {
        Fixture f;
        f.settle();
        f.collide(f.hit(test.speed));
        EXPECT_FLOAT_EQ(f.depthAt(0, 0), test.atContact) << test.speed;
        EXPECT_FLOAT_EQ(f.depthAt(1.25f, 0), test.atQuarter) << test.speed;
        EXPECT_FLOAT_EQ(f.depthAt(2.5f, 0), test.atHalf) << test.speed;
        EXPECT_FLOAT_EQ(f.depthAt(5.f, 0), test.atEdge) << test.speed;
        EXPECT_FLOAT_EQ(f.deformer->deformationClampValue, 5.f);
    }
}

TEST(MeshDeformer, SettlingTimerHoldsCollisionsAndUploads) {
    Fixture f;
    f.rt.step(3); // 0.1 - 3/32 > 0: still settling
    // This hit has to be dropped, not postponed. If it were kept, the later hit would bring the
    // depth to -5 instead of -2.5.
    f.deformer->onCollisionEnter(f.hit(32.5f));
    f.rt.step(); // the timer runs out in this frame; nothing to upload
    EXPECT_EQ(f.depthAt(0, 0), 0.f);
    f.deformer->onCollisionEnter(f.hit(32.5f));
    EXPECT_EQ(f.depthAt(0, 0), 0.f); // not before the frame step
    f.rt.step();
    EXPECT_FLOAT_EQ(f.depthAt(0, 0), -2.5f);
    EXPECT_NE(f.renderer->mesh()->normals()[vertexAt(1.f, 0)], Vec3(0, 1, 0)); // normals follow the dent
    EXPECT_EQ(f.shared->positions()[vertexAt(0, 0)].y, 0.f);                   // the shared mesh never changes
    EXPECT_NE(f.renderer->mesh(), f.shared);
}

TEST(MeshDeformer, EveryContactPointDentsWithTheSameVelocity) {
    Fixture f;
    f.settle();
    // Neighbouring contacts are about 4.24 apart and each reaches 2.5, so no contact point is
    // touched by another dent and each shows its own full depth. The point checked last is out of
    // reach of all three.
    f.collide(f.hit(32.5f, {Vec3(-3.f, 0, -3.f), Vec3(0.f), Vec3(3.f, 0, 3.f)}));
    for (float at : {-3.f, 0.f, 3.f}) EXPECT_FLOAT_EQ(f.depthAt(at, at), -2.5f) << at;
    EXPECT_EQ(f.depthAt(-3.f, 3.f), 0.f);
}

TEST(MeshDeformer, IgnoredObjectsAndItsOwnObjectNeverDent) {
    enum class Who { Nobody, Other, OwnCollidersObject, Self };
    // The Nobody case is the control: it shows that the same hit dents when nothing is ignored, so
    // the zeros of the other cases mean something.
    for (Who who : {Who::Nobody, Who::Other, Who::OwnCollidersObject, Who::Self}) {
        Fixture f([who](Fixture& fx) {
            // The null entry comes first, so the search has to step over it and still find the
            // ball.
            if (who == Who::Other) fx.deformer->ignoreObjects = {nullptr, fx.ball};
            // The other object is the ball here, so the hit is ignored only if the list is also
            // matched against the sheet's side of the contact.
            if (who == Who::OwnCollidersObject) fx.deformer->ignoreObjects = {fx.sheet};
        });
        f.settle();
        platform::Collision c = f.hit(32.5f);
        if (who == Who::Self) c.other = f.sheet;
        f.collide(c);
        EXPECT_EQ(f.depthAt(0, 0), who == Who::Nobody ? -2.5f : 0.f) << static_cast<int>(who);
    }
}

TEST(MeshDeformer, ImpactsAreTakenIntoTheMeshsOwnSpace) {
    Fixture f([](Fixture& fx) {
        fx.sheet->transform().setPosition({10.f, 0.f, 0.f});
        // The speed is mapped in world units and the push is then divided by the scale. Halving
        // the speed first would give 16.25 and a dent of only about 0.18.
        fx.sheet->transform().setLocalScale(Vec3(2.f));
    });
    f.settle();
    f.collide(f.hit(32.5f, {Vec3(10.f, 0.f, 0.f)}));
    EXPECT_FLOAT_EQ(f.depthAt(0, 0), -1.25f);    // 2.5 world units are 1.25 local
    EXPECT_FLOAT_EQ(f.depthAt(0.75f, 0), -0.5f); // radius 1.25 local
    EXPECT_FLOAT_EQ(f.depthAt(1.25f, 0), 0.f);
}

TEST(MeshDeformer, OneChunkIsVisitedEvenWhenTheImpactBoxMissesIt) {
    // The first hit pushes the centre vertex 5 below the flat sheet's box; the second hits
    // there with a box that misses the sheet's box. Only the single chunk still reaches it.
    for (int n : {1, 2}) {
        Fixture f([n](Fixture& fx) { fx.deformer->minChunksCubed = n; });
        f.settle();
        f.collide(f.hit(80.f));
        ASSERT_FLOAT_EQ(f.depthAt(0, 0), -5.f);
        f.collide(f.hit(32.5f, {Vec3(0.f, -5.f, 0.f)}));
        // Chunk boxes stay where the build put them and do not follow moved vertices. The second
        // push reaches 2.5 around y = -5, well short of the boxes at y = 0, so with n = 2 no chunk
        // is found and the vertex stays at -5.
        EXPECT_FLOAT_EQ(f.depthAt(0, 0), n == 1 ? -7.5f : -5.f) << n;
    }
}

TEST(MeshDeformer, ChunkLimitKeepsTheFlatSheetFlat) {
    Fixture f([](Fixture& fx) { fx.deformer->limitDeformationToChunks = true; });
    f.settle();
    platform::Collision c = f.hit(32.5f);
    // The length is about 32, which maps to a push of about (1.52, -1.90, 0) at the contact. The
    // flat chunk has no height, so the y part is lost while the x part remains.
    c.relativeVelocity = {20.f, -25.f, 0.f};
    f.collide(c);
    EXPECT_EQ(f.depthAt(0, 0), 0.f); // on the face of its (flat) chunk, pushed out of it
    EXPECT_GT(f.shown()[vertexAt(0, 0)].x, 0.f);
}

TEST(MeshDeformer, WithoutAMeshHolderItLogsAndSwitchesOff) {
    platform::HeadlessRuntime rt{testsupport::quietSettings()};
    platform::ScopedLogCapture capture(rt.engine().log());
    // Declared outside the block because the scene build has to close before the engine runs, and
    // the pointer is needed after that.
    MeshDeformer* deformer;
    {
        platform::Scene::Build build(rt.engine().scene());
        deformer = &rt.engine().scene().createObject("bare").addComponent<MeshDeformer>();
    }
    rt.runFor(0.5f);
    // Half a second covers many frames, so a count of one also shows that the message is not
    // repeated.
    EXPECT_EQ(capture.count("will not perform deformations"), 1);
    EXPECT_TRUE(capture.contains(platform::LogLevel::Error, "bare"));
    EXPECT_TRUE(deformer->removed());
    EXPECT_FALSE(deformer->isActiveAndEnabled());
    // Other code may still call a deformer that has switched itself off. These calls must do
    // nothing, although no mesh or chunk was ever set up.
    deformer->DeformMesh(Vec3(0.f), Vec3(0, -40, 0));
    deformer->resetDeformation();
    EXPECT_FALSE(deformer->chunksReady());
}

TEST(MeshDeformer, ResetShowsTheUndeformedMeshAtOnceAndKeepsDenting) {
    Fixture f([](Fixture& fx) { fx.deformer->UseRuntimeThreading = true; });
    f.settle();
    f.collide(f.hit(32.5f));
    ASSERT_FLOAT_EQ(f.depthAt(0, 0), -2.5f);
    f.deformer->onCollisionEnter(f.hit(80.f)); // may still be queued when the reset comes
    f.deformer->resetDeformation();
    EXPECT_EQ(f.shown(), f.shared->positions()); // in the same frame
    // Waiting for the workers gives a late request its last chance to write. Without it the next
    // check could pass merely because the worker had not run yet.
    f.deformer->finishPendingDeformations();
    f.rt.step();
    EXPECT_EQ(f.shown(), f.shared->positions()); // the earlier request never lands
    // The reset keeps the chunks, so the next hit can dent without a new build.
    EXPECT_FALSE(f.deformer->deformChunks().empty());
    f.collide(f.hit(32.5f, {Vec3(2.f, 0.f, 2.f)}));
    EXPECT_FLOAT_EQ(f.depthAt(2.f, 2.f), -2.5f);
}

TEST(MeshDeformer, ThreadedModesDentExactlyAsTheMainThread) {
    const std::vector<Vec3> points{Vec3(-1.f, 0, 0), Vec3(0.5f, 0, 0.25f), Vec3(1.f, 0, -1.f)};
    std::vector<Vec3> expected;
    for (int mode = 0; mode < 4; ++mode) {
        Fixture f([mode](Fixture& fx) {
            // Bit 0 of the mode moves the chunk set-up to a worker and bit 1 the dents. Mode 0
            // uses neither and has to come first, as its result is what the other three are
            // compared with.
            fx.deformer->UsePreCalulatedThreading = mode & 1;
            fx.deformer->UseRuntimeThreading = mode & 2;
        });
        f.settle();
        f.deformer->finishPendingDeformations(); // the set-up worker
        ASSERT_TRUE(f.deformer->chunksReady());
        // One contact per collision: requests at overlapping points must keep their order.
        for (const Vec3& p : points) f.collide(f.hit(40.f, {p}));
        if (mode == 0)
            expected = f.shown();
        else
            EXPECT_EQ(f.shown(), expected) << "mode " << mode;
    }
}

TEST(MeshDeformer, DebugViewShowsTheSelectedChunk) {
    Fixture f;
    f.settle();
    EXPECT_FALSE(f.deformer->debugView());
    const int count = static_cast<int>(f.deformer->deformChunks().size());
    // Valid selections run from 0 to count - 1, so count is the first value past the end and must
    // give no view.
    f.deformer->specificChunk = count;
    EXPECT_FALSE(f.deformer->debugView());
    f.deformer->specificChunk = count - 1;
    const auto view = f.deformer->debugView();
    ASSERT_TRUE(view);
    const game::DeformChunk& chunk = f.deformer->deformChunks().back();
    EXPECT_EQ(view->box.center, chunk.chunkBounds.center);
    EXPECT_EQ(view->vertices.size(), chunk.vertexIndexes.size());
    EXPECT_EQ(view->vertices[0], f.shared->positions()[static_cast<std::size_t>(chunk.vertexIndexes[0])]);
    EXPECT_EQ(view->boxColour, (platform::Color{1.f, 235.f / 255.f, 4.f / 255.f, 0.5f}));
    EXPECT_EQ(view->vertexColour, (platform::Color{0.f, 1.f, 1.f, 0.5f}));
    EXPECT_EQ(view->vertexRadius, 0.01f);
    EXPECT_EQ(MeshDeformer::GetGizmoColour(game::MG_GizmoType::None), (platform::Color{1.f, 1.f, 1.f, 0.5f}));
}

TEST(MeshDeformer, RemapKeepsTheDirectionAndMapsTheLength) {
    EXPECT_EQ(MeshDeformer::RemapVector3({0, 0, 32.5f}, 15, 50, 0, 5), Vec3(0, 0, 2.5f));
    // A zero vector has no direction to keep, and dividing by its length would give NaN.
    EXPECT_EQ(MeshDeformer::RemapVector3(Vec3(0.f), 15, 50, 0, 5), Vec3(0.f));
    EXPECT_EQ(MeshDeformer::RemapVector3({0, -15, 0}, 15, 50, 0, 5), Vec3(0.f));
    // The direction (0.6, 0.8, 0) is scaled by the mapped length of 5, which gives (3, 4, 0).
    const Vec3 slanted = MeshDeformer::RemapVector3({30, 40, 0}, 15, 50, 0, 5); // length 50
    EXPECT_NEAR(slanted.x, 3.f, 1e-5f);
    EXPECT_NEAR(slanted.y, 4.f, 1e-5f);
    // The mapping does not clamp: (10 - 15) / 35 * 5 is -5/7, so a length below the range still
    // gives a vector of length 5/7. Callers have to sort out slow hits and cap fast ones
    // themselves.
    EXPECT_NEAR(glm::length(MeshDeformer::RemapVector3({0, 10, 0}, 15, 50, 0, 5)), 5.f / 7.f, 1e-5f);
    EXPECT_EQ(MeshDeformer::RemapFloat(50.f, 15, 50, 0, 5), 5.f);
    EXPECT_EQ(MeshDeformer::RemapFloat(15.f, 15, 50, 0, 5), 0.f);
    EXPECT_EQ(MeshDeformer::RemapFloat(20.f, 20, 20, 1, 5), 1.f); // collapsed range: no NaN
}

TEST(MeshDeformer, OverlappingThreadedDentsUploadsResetAndDestructionRunTogether) {
    Fixture f([](Fixture& fx) {
        fx.deformer->UseRuntimeThreading = true;
        fx.deformer->UsePreCalulatedThreading = true;
    });
    f.settle();
    for (int frame = 0; frame < 30; ++frame) {
        const float x = static_cast<float>(frame % 5) * 0.2f;
        // The contacts stay within 0.8 of the centre on x and z and each reaches about 4.3, so the
        // workers keep writing to the same vertices. The order they land in is open, so no depth
        // is checked.
        f.deformer->onCollisionEnter(f.hit(45.f, {Vec3(x, 0, 0), Vec3(-x, 0, 0.3f), Vec3(0, 0, x)}));
        if (frame == 15) f.deformer->resetDeformation();
        f.rt.step();
    }
    f.deformer->onCollisionEnter(f.hit(50.f, {Vec3(0.f), Vec3(1.f, 0, 0)}));
    // Destruction has to cope with requests that workers may still be running. Afterwards only the
    // shared mesh is read, because the fixture keeps its own reference to it.
    f.rt.engine().scene().destroy(*f.sheet); // with requests still queued
    f.rt.step();
    EXPECT_EQ(f.shared->positions()[vertexAt(0, 0)].y, 0.f);
}

TEST(MeshDeformer, NonFiniteVerticesNeitherStopTheBuildNorDent) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN first vertex made the mesh's box NaN, so no chunk was built and nothing dented.
    for (bool onWorker : {false, true}) {
        Fixture f([onWorker](Fixture& fx) {
            std::vector<Vec3> positions = fx.shared->positions();
            // Index 0 is the corner at (-5, -5), farther from the hit than its reach of 2.5, so
            // the expected depth at the centre is the usual one.
            positions[0] = Vec3(nan, 0.f, 0.f);
            fx.shared->setPositions(positions);
            fx.deformer->UsePreCalulatedThreading = onWorker;
        });
        platform::ScopedLogCapture capture(f.rt.engine().log());
        f.settle();
        f.deformer->finishPendingDeformations();
        ASSERT_TRUE(f.deformer->chunksReady()) << onWorker;
        f.collide(f.hit(32.5f));
        EXPECT_FLOAT_EQ(f.depthAt(0, 0), -2.5f) << onWorker;
        // The bad vertex is passed through as it was; it is neither repaired nor moved.
        EXPECT_TRUE(std::isnan(f.shown()[0].x));
        EXPECT_FALSE(capture.contains("nothing will dent"));
    }
    // With no finite vertex at all there is nothing to dent: one line says so.
    for (bool onWorker : {false, true}) {
        Fixture f([onWorker](Fixture& fx) {
            fx.shared->setPositions(std::vector<Vec3>(fx.shared->positions().size(), Vec3(nan)));
            fx.deformer->UsePreCalulatedThreading = onWorker;
        });
        platform::ScopedLogCapture capture(f.rt.engine().log());
        f.rt.step();
        f.deformer->finishPendingDeformations();
        // The extra frames give a repeated warning time to appear, so the count of one covers more
        // than the first report.
        f.rt.runFor(0.5f);
        EXPECT_EQ(capture.count("nothing will dent"), 1) << onWorker;
        EXPECT_TRUE(capture.contains(platform::LogLevel::Warning, "sheet"));
        EXPECT_FALSE(f.deformer->chunksReady());
    }
}
