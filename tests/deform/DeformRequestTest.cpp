// Deformation requests on the workspace: the same positions as the plain per-vertex loop, the
// clamp and the chunk limit, threads on disjoint regions giving the sequential result, and a
// stress run of overlapping requests, uploads and resets (run under ThreadSanitizer too).

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

#include "ReferenceDeformer.h"
#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformWorkerPool.h"
#include "deform/core/DeformWorkspace.h"

using game::DeformBox;
using game::DeformRequest;
using game::DeformWorkspace;

namespace {

// A flat sheet in the x-z plane, `side` vertices a side, spanning [-5, 5].
std::vector<glm::vec3> sheet(int side) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < side; ++i)
        for (int k = 0; k < side; ++k)
            out.push_back({-5.f + 10.f * static_cast<float>(i) / static_cast<float>(side - 1), 0.f,
                           -5.f + 10.f * static_cast<float>(k) / static_cast<float>(side - 1)});
    return out;
}

DeformBox boundsOf(const std::vector<glm::vec3>& points) {
    glm::vec3 lo(points[0]), hi(points[0]);
    for (const glm::vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {(lo + hi) * 0.5f, hi - lo};
}

DeformRequest requestAt(const DeformWorkspace& ws, glm::vec3 point, glm::vec3 velocity, float clamp = 1e30f,
                        bool limit = false) {
    DeformRequest r;
    r.inRangeChunkIndexes = ws.chunksNear({point, glm::vec3(2.1f * glm::length(velocity))});
    r._deformPoint = point;
    r._relativeVelocity = velocity;
    r.deformationClampValue = clamp;
    r.limitDeformationToChunks = limit;
    r.generation = ws.generation();
    return r;
}

std::vector<glm::vec3> snapshot(const DeformWorkspace& ws, const std::vector<glm::vec3>& base) {
    return ws.positions(base);
}

} // namespace

TEST(DeformRequest, MovesVerticesExactlyAsThePlainLoop) {
    const std::vector<glm::vec3> base = sheet(60);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> coord(-5.f, 5.f), speed(-2.f, 2.f);
    for (bool limit : {false, true}) {
        DeformWorkspace ws;
        ws.build(base, boundsOf(base), 4, 50);
        std::vector<glm::vec3> plain = base;
        for (int i = 0; i < 40; ++i) {
            const glm::vec3 v{speed(rng), speed(rng) * 2.f, speed(rng)};
            // A clamp that bites, none, exactly the radius (the edge of the loop that leaves the
            // clamp out) and a negative one (pushes reversed and lengthened).
            const float clamps[] = {0.4f, 1e30f, glm::length(v), -0.5f};
            const float clamp = clamps[i % 4];
            const DeformRequest r = requestAt(ws, {coord(rng), 0.f, coord(rng)}, v, clamp, limit);
            ws.DoDeformationOnThread(r);
            reference::DoDeformation(ws.chunks(), plain, r);
        }
        EXPECT_EQ(snapshot(ws, base), plain) << "limit " << limit;
    }
}

TEST(DeformRequest, ChunksNearFindsExactlyTheOverlappingBoxesInListOrder) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    struct Mesh {
        const char* name;
        std::vector<glm::vec3> vertices;
        int n, most;
    };
    std::vector<Mesh> meshes{{"sheet", sheet(70), 4, 30}, {"one chunk", sheet(10), 1, 100}};
    std::vector<glm::vec3> cloud(3000), tall(2000), far(2000);
    for (glm::vec3& p : cloud) p = {unit(rng) * 3.f, unit(rng), unit(rng) * 0.5f};
    for (glm::vec3& p : tall) p = {unit(rng) * 0.01f, unit(rng) * 40.f, 0.f}; // a needle: one cell wide
    for (glm::vec3& p : far) p = glm::vec3(1.0e5f) + glm::vec3(unit(rng), unit(rng), unit(rng));
    meshes.push_back({"cloud", cloud, 8, 20});
    meshes.push_back({"needle", tall, 3, 10});
    meshes.push_back({"far", far, 8, 25});
    for (const Mesh& mesh : meshes) {
        DeformWorkspace ws;
        ws.build(mesh.vertices, game::finiteBounds(mesh.vertices), mesh.n, mesh.most);
        const std::vector<game::DeformChunk>& chunks = ws.chunks();
        std::vector<DeformBox> queries;
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 centre = mesh.vertices[rng() % mesh.vertices.size()] + glm::vec3(unit(rng) * 0.3f);
            queries.push_back({centre, glm::vec3(std::abs(unit(rng)) * (i % 3 == 0 ? 4.f : 0.4f))});
        }
        // Boxes touching a chunk's face from outside, everything, nothing, and NaN.
        for (std::size_t c = 0; c < chunks.size(); c += 7) {
            const DeformBox& b = chunks[c].chunkBounds;
            queries.push_back({b.max() + glm::vec3(0.5f, 0.f, 0.f), glm::vec3(1.f)});
        }
        queries.push_back({glm::vec3(0.f), glm::vec3(1e30f)});
        queries.push_back({glm::vec3(-1e6f), glm::vec3(1.f)});
        queries.push_back({glm::vec3(std::numeric_limits<float>::quiet_NaN()), glm::vec3(1.f)});
        std::vector<int> kept{-7}; // reused across queries, as the deformer does
        for (const DeformBox& q : queries) {
            std::vector<int> plain;
            for (std::size_t c = 0; c < chunks.size(); ++c)
                if (chunks[c].chunkBounds.overlaps(q)) plain.push_back(static_cast<int>(c));
            ASSERT_EQ(ws.chunksNear(q), plain)
                << mesh.name << " at " << q.center.x << "," << q.center.y << "," << q.center.z << " size " << q.size.x;
            ws.chunksNear(q, kept);
            ASSERT_EQ(kept, plain) << mesh.name << " into a kept list";
        }
    }
}

TEST(DeformRequest, PushFallsOffLinearlyAndIsClamped) {
    // One vertex at each distance from the impact, pushed along +y with |v| = 2.5.
    std::vector<glm::vec3> base{{0, 0, 0}, {1.25f, 0, 0}, {2.5f, 0, 0}, {3.f, 0, 0}, {-4, 0, 0}};
    struct Case {
        float clamp;
        std::vector<float> lift;
    };
    for (const Case& test : {Case{1e30f, {2.5f, 1.25f, 0.f, 0.f, 0.f}}, Case{1.f, {1.f, 1.f, 0.f, 0.f, 0.f}}}) {
        DeformWorkspace ws;
        ws.build(base, boundsOf(base), 1, 100);
        ws.DoDeformationOnThread(requestAt(ws, glm::vec3(0.f), {0.f, 2.5f, 0.f}, test.clamp));
        const auto moved = snapshot(ws, base);
        for (std::size_t i = 0; i < base.size(); ++i) {
            EXPECT_FLOAT_EQ(moved[i].y, test.lift[i]) << "vertex " << i << " clamp " << test.clamp;
            EXPECT_EQ(moved[i].x, base[i].x);
        }
    }
}

TEST(DeformRequest, ChunkLimitKeepsAVertexOnItsFace) {
    // A single chunk: the box of the points. The vertex on the +x face is pushed out along x
    // and up; it keeps x on the face and still rises (inside the box's height).
    const std::vector<glm::vec3> base{{1.f, 0.f, 0.f}, {-1.f, 2.f, 0.f}, {0.f, -2.f, 1.f}};
    DeformWorkspace ws;
    ws.build(base, boundsOf(base), 1, 100);
    ws.DoDeformationOnThread(requestAt(ws, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, 1e30f, true));
    const glm::vec3 moved = snapshot(ws, base)[0];
    EXPECT_EQ(moved.x, 1.f);
    EXPECT_EQ(moved.y, 1.f);
    EXPECT_TRUE(ws.chunks()[0].chunkBounds.contains(moved));
}

TEST(DeformRequest, StaleAndOutOfRangeRequestsChangeNothing) {
    const std::vector<glm::vec3> base = sheet(20);
    DeformWorkspace ws;
    ws.build(base, boundsOf(base), 2, 30);
    DeformRequest stale = requestAt(ws, glm::vec3(0.f), {0.f, 3.f, 0.f});
    ws.reset(base); // the request was made before this
    ws.DoDeformationOnThread(stale);
    DeformRequest wild = requestAt(ws, glm::vec3(0.f), {0.f, 3.f, 0.f});
    wild.inRangeChunkIndexes = {-1, 100000};
    ws.DoDeformationOnThread(wild);
    std::vector<glm::vec3> upload(base.size());
    EXPECT_FALSE(ws.takeChanges(upload));
    EXPECT_EQ(snapshot(ws, base), base);
}

TEST(DeformRequest, ChunksOutOfReachStillRaiseTheChangedFlag) {
    // The impact box reaches chunks around the corner of the sheet whose vertices are all
    // farther than the radius: nothing moves, yet the request visited chunks, so the frame
    // step is told of a change, as after any request that reaches a chunk.
    const std::vector<glm::vec3> base = sheet(40);
    DeformWorkspace ws;
    ws.build(base, boundsOf(base), 2, 20);
    const DeformRequest r = requestAt(ws, {-5.5f, 0.f, -5.5f}, {0.f, 0.6f, 0.f});
    ASSERT_FALSE(r.inRangeChunkIndexes.empty());
    ws.DoDeformationOnThread(r);
    std::vector<glm::vec3> upload(base.size());
    EXPECT_TRUE(ws.takeChanges(upload));
    EXPECT_EQ(upload, base);
    EXPECT_FALSE(ws.takeChanges(upload));
}

TEST(DeformRequest, ThreadsOnDisjointRegionsGiveTheSequentialResult) {
    // One impact per region, 1.25 apart with radius at most 0.6, pushing along the sheet's
    // normal: no vertex is reached by two of them, so any interleaving must land on the same
    // floats.
    const std::vector<glm::vec3> base = sheet(120);
    std::vector<DeformRequest> requests;
    DeformWorkspace sequential, threaded;
    sequential.build(base, boundsOf(base), 3, 40);
    threaded.build(base, boundsOf(base), 3, 40);
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 8; ++k)
            requests.push_back(requestAt(
                sequential, {-4.375f + 1.25f * static_cast<float>(i), 0.f, -4.375f + 1.25f * static_cast<float>(k)},
                {0.f, (i + k) % 2 ? -0.6f : 0.3f + 0.03f * static_cast<float>(k), 0.f}));
    for (const DeformRequest& r : requests) sequential.DoDeformationOnThread(r);
    {
        game::DeformWorkerPool pool(4);
        for (const DeformRequest& r : requests) pool.submit([&threaded, r] { threaded.DoDeformationOnThread(r); });
        pool.waitIdle();
    }
    EXPECT_EQ(snapshot(threaded, base), snapshot(sequential, base));
}

TEST(DeformRequest, OverlappingRequestsUploadsAndResetsRunTogether) {
    const std::vector<glm::vec3> base = sheet(80);
    DeformWorkspace ws;
    std::thread builder([&] { ws.build(base, boundsOf(base), 2, 60); });
    std::atomic<bool> stop{false};
    std::thread uploader([&] {
        std::vector<glm::vec3> upload(base.size());
        while (!stop.load()) ws.takeChanges(upload);
    });
    while (!ws.ready()) std::this_thread::yield();

    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t));
            std::uniform_real_distribution<float> coord(-1.f, 1.f);
            for (int i = 0; i < 150; ++i)
                ws.DoDeformationOnThread(requestAt(ws, {coord(rng), 0.f, coord(rng)}, {0.f, 2.f, 0.5f}));
        });
    }
    for (int i = 0; i < 5; ++i) {
        ws.reset(base);
        std::this_thread::yield();
    }
    for (std::thread& w : workers) w.join();
    ws.reset(base);
    stop = true;
    uploader.join();
    builder.join();
    EXPECT_EQ(snapshot(ws, base), base);
}
