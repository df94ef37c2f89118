// The chunk build: the grid's visiting order, the split rules, and exact agreement with the
// plain step-by-step build on random and adversarial meshes.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "ReferenceDeformer.h"
#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformWorkspace.h"

using game::ChunkSetUp;
using game::DeformBox;
using game::DeformChunk;
using game::SplitChunk;

namespace {

const DeformBox unitBox{glm::vec3(0.f), glm::vec3(2.f)}; // [-1, 1] on every axis

std::vector<glm::vec3> corners(const DeformBox& box) {
    std::vector<glm::vec3> out;
    // Bit 0 of i picks the side on x, bit 1 on y and bit 2 on z, so index 0 is the minimum corner
    // and index 7 the maximum.
    for (int i = 0; i < 8; ++i)
        out.push_back(box.center +
                      box.extents() * glm::vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    return out;
}

// Every vertex index in exactly one chunk, no chunk empty.
void expectPartition(const std::vector<DeformChunk>& chunks, std::size_t vertexCount) {
    // A count per vertex shows both kinds of error: a vertex that no chunk took stays at 0 and one
    // taken twice reaches 2. The at() call below throws on an index past the mesh, and a negative
    // index becomes a huge size_t and throws too.
    std::vector<int> owners(vertexCount, 0);
    for (const DeformChunk& chunk : chunks) {
        EXPECT_FALSE(chunk.vertexIndexes.empty());
        for (std::int32_t index : chunk.vertexIndexes) ++owners.at(static_cast<std::size_t>(index));
    }
    for (std::size_t v = 0; v < vertexCount; ++v) EXPECT_EQ(owners[v], 1) << "vertex " << v;
}

std::vector<glm::vec3> randomCloud(std::size_t count, unsigned seed, const DeformBox& box) {
    // The seed is passed in, so a mesh that fails comes back on the next run. Offsets are scaled
    // by the box size, so an axis of size zero gives all vertices the centre's coordinate there.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    std::vector<glm::vec3> out(count);
    for (glm::vec3& p : out) p = box.center + box.size * glm::vec3(unit(rng), unit(rng), unit(rng));
    return out;
}

} // namespace

TEST(ChunkSetUp, BelowTwoCellsPerAxisIsOneChunkOfTheUnenlargedBox) {
    const std::vector<glm::vec3> vertices = randomCloud(300, 1, unitBox);
    // Zero and negative counts must behave like 1; they must not reach a division by the cell
    // count.
    for (int n : {1, 0, -4}) {
        const auto chunks = ChunkSetUp(unitBox, vertices, n, 100);
        ASSERT_EQ(chunks.size(), 1u) << n;
        // The equality is exact: the enlargement by 1.01 that a real grid gets must not be applied
        // here.
        EXPECT_EQ(chunks[0].chunkBounds, unitBox);
        ASSERT_EQ(chunks[0].vertexIndexes.size(), 300u); // more than the limit: no split pass
        for (std::size_t i = 0; i < 300; ++i) EXPECT_EQ(chunks[0].vertexIndexes[i], static_cast<int>(i));
    }
}

TEST(ChunkSetUp, CornersGoToTheCornerCellsFromTheMaximumCornerDown) {
    const std::vector<glm::vec3> vertices = corners(unitBox);
    for (int n : {2, 3}) {
        const auto chunks = ChunkSetUp(unitBox, vertices, n, 100);
        ASSERT_EQ(chunks.size(), 8u) << n; // the middle cells of 3 x 3 x 3 are empty and dropped
        expectPartition(chunks, vertices.size());
        // x outermost, then y, then z, each from the maximum side.
        for (std::size_t c = 0; c < 8; ++c) {
            ASSERT_EQ(chunks[c].vertexIndexes.size(), 1u);
            const glm::vec3 v = vertices[static_cast<std::size_t>(chunks[c].vertexIndexes[0])];
            // c follows the visiting order, so bit 2 is the slow x axis, bit 0 the fast z axis,
            // and a set bit means the minimum side: chunk 1 holds (1, 1, -1) and chunk 4 holds
            // (-1, 1, 1).
            const glm::vec3 expected(c & 4 ? -1.f : 1.f, c & 2 ? -1.f : 1.f, c & 1 ? -1.f : 1.f);
            EXPECT_EQ(v, expected) << "chunk " << c << " n " << n;
            EXPECT_TRUE(chunks[c].chunkBounds.contains(v));
        }
        // The grid divides the box enlarged by 1.01, which runs from -1.01 to 1.01, so corner
        // vertices lie inside the outer faces and not on them. For n = 2 a cell is 1.01 wide and
        // the first centre is at 0.505.
        const float cell = 2.02f / static_cast<float>(n);
        EXPECT_NEAR(chunks[0].chunkBounds.center.x, 1.01f - cell / 2.f, 1e-6f);
        EXPECT_NEAR(chunks[0].chunkBounds.size.y, cell, 1e-6f);
    }
}

TEST(ChunkSetUp, OverFullCellIsReplacedByItsPiecesAtTheEnd) {
    // 250 vertices in the cell at the minimum corner (the last one visited), one in each other.
    std::vector<glm::vec3> vertices = corners(unitBox);
    // Seven corners are left with indexes 0 to 6, so the crowd added below takes 7 to 256. The
    // index check at the end of the test depends on this.
    std::erase(vertices, glm::vec3(-1.f));
    // The crowd lies between -0.95 and -0.05 on each axis and its cell between -1.01 and 0, so
    // none of it can land in a neighbouring cell.
    const std::vector<glm::vec3> crowd = randomCloud(250, 7, {glm::vec3(-0.5f), glm::vec3(0.9f)});
    vertices.insert(vertices.end(), crowd.begin(), crowd.end());

    const auto chunks = ChunkSetUp(unitBox, vertices, 2, 100);
    expectPartition(chunks, vertices.size());
    // 250 vertices under a limit of 100 need at least three pieces, so the list must outgrow the
    // eight grid cells.
    ASSERT_GT(chunks.size(), 8u);
    for (std::size_t c = 0; c < 7; ++c) EXPECT_EQ(chunks[c].vertexIndexes.size(), 1u);
    for (std::size_t c = 7; c < chunks.size(); ++c) {
        EXPECT_LE(chunks[c].vertexIndexes.size(), 100u);
        for (std::int32_t index : chunks[c].vertexIndexes) EXPECT_GE(index, 7);
    }
}

TEST(SplitChunk, SplitsTheLongestAxisPreferringXThenY) {
    struct Case {
        glm::vec3 size;
        int axis;
    };
    // On a tie the earlier axis wins: {1, 2, 2} splits y and {2, 1, 2} splits x. The last case has
    // two axes without any size.
    for (const Case& test : {Case{{1, 1, 1}, 0}, Case{{1, 2, 2}, 1}, Case{{2, 1, 2}, 0}, Case{{1, 1, 2}, 2},
                             Case{{1, 2, 1}, 1}, Case{{3, 0, 0}, 0}}) {
        DeformChunk parent{{0, 1}, {glm::vec3(0.f), test.size}};
        // The vertices are two opposite corners of the box, one for each half, so a limit of 1 is
        // met after a single split and exactly two pieces come back.
        const std::vector<glm::vec3> vertices{test.size * 0.5f, -test.size * 0.5f};
        const auto pieces = SplitChunk(parent, vertices, 1);
        ASSERT_EQ(pieces.size(), 2u);
        for (int k = 0; k < 3; ++k) {
            // Dividing by 1.8 and not by 2 makes the halves overlap: a size of 2 gives two pieces
            // about 1.11 long, centred at 0.5 and -0.5. The comparison is exact, so the split has
            // to round just as this expression does.
            const float expected = k == test.axis ? test.size[k] / 1.8f : test.size[k];
            EXPECT_EQ(pieces[0].chunkBounds.size[k], expected) << "axis " << k;
        }
        EXPECT_EQ(pieces[0].chunkBounds.center[test.axis], 0.25f * test.size[test.axis]);
        EXPECT_EQ(pieces[1].chunkBounds.center[test.axis], -0.25f * test.size[test.axis]);
    }
}

TEST(SplitChunk, TheOverlapBelongsToTheFirstHalf) {
    // Size 2 along x: A spans [-1/18 ... 1 + 1/18] around +0.5, B the mirror image.
    const DeformChunk parent{{0, 1, 2, 3}, {glm::vec3(0.f), glm::vec3(2.f, 1.f, 1.f)}};
    const std::vector<glm::vec3> vertices{{0.f, 0, 0}, {-0.05f, 0, 0}, {-0.06f, 0, 0}, {0.9f, 0, 0}};
    // Four vertices are below the limit of 10 and the parent is split all the same. The limit
    // governs only whether the halves are split again, so a caller has to compare the parent's own
    // count first.
    const auto pieces = SplitChunk(parent, vertices, 10);
    ASSERT_EQ(pieces.size(), 2u);
    // A's lower face is at about -0.0556, so -0.05 is still inside A although it is past the
    // middle, while -0.06 falls to B.
    EXPECT_EQ(pieces[0].vertexIndexes, (std::vector<std::int32_t>{0, 1, 3})); // mid-plane and overlap
    EXPECT_EQ(pieces[1].vertexIndexes, (std::vector<std::int32_t>{2}));
}

TEST(SplitChunk, KeptHalvesComeBeforeThePiecesOfTheSplitOnes) {
    // A over-full, B not: the list is [A, B, A's pieces] with A removed, so B leads.
    std::vector<glm::vec3> vertices{{-0.9f, 0, 0}};
    // These lie at 0.2, 0.4, 0.6 and 0.8, all in A, which is over the limit of 2. Splitting A
    // along x again gives a piece with 0.6 and 0.8 and one with 0.2 and 0.4.
    for (int i = 0; i < 4; ++i) vertices.push_back({0.2f + 0.2f * static_cast<float>(i), 0, 0});
    const DeformChunk parent{{0, 1, 2, 3, 4}, {glm::vec3(0.f), glm::vec3(2.f, 1.f, 1.f)}};
    const auto pieces = SplitChunk(parent, vertices, 2);
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].vertexIndexes, (std::vector<std::int32_t>{0}));
    EXPECT_LT(pieces[0].chunkBounds.center.x, 0.f);
    expectPartition(pieces, vertices.size());
    EXPECT_EQ(pieces, reference::SplitChunk(parent, vertices, 2, 0));
}

TEST(SplitChunk, CoincidentVerticesStopAtTheFloor) {
    // Each split sends all 300 copies into the same half, so the vertex count alone would never
    // end the splitting. The extra vertex at 0.9 falls in another grid cell and does not disturb
    // them.
    std::vector<glm::vec3> vertices(300, glm::vec3(0.3f, -0.2f, 0.1f));
    vertices.push_back(glm::vec3(0.9f));
    const auto chunks = ChunkSetUp(unitBox, vertices, 2, 100);
    expectPartition(chunks, vertices.size());
    std::size_t largest = 0;
    for (const DeformChunk& c : chunks) largest = std::max(largest, c.vertexIndexes.size());
    EXPECT_EQ(largest, 300u); // cannot be separated; kept whole
    EXPECT_EQ(chunks, reference::ChunkSetUp(unitBox, vertices, 2, 100));
}

namespace {

// Coordinates exactly on the grid's faces and centres, and on the first split's planes, as
// the walk computes them in float.
std::vector<float> awkwardCoordinates(const DeformBox& box, int n, int axis) {
    DeformBox enlarged = box;
    enlarged.size *= 1.01f;
    const glm::vec3 c = enlarged.size / static_cast<float>(n);
    // This is the centre of the first cell on the maximum side. For the unit box and n = 2 it is
    // 1.01 - 0.505 = 0.505.
    float p = (enlarged.center + enlarged.size / 2.f - c / 2.f)[axis];
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        const float s = c[axis];
        // The five values are the cell's centre, its two faces, the lower face of its first half
        // and the upper face of its second. With a cell of 1.01 centred at 0.505 the last two are
        // about 0.477 and 0.533. The order of the operations matters, since another order may
        // round to a neighbouring float and miss the plane.
        out.insert(out.end(),
                   {p, p - s * 0.5f, p + s * 0.5f, p + 0.25f * s - s / 1.8f * 0.5f, p - 0.25f * s + s / 1.8f * 0.5f});
        // Repeated subtraction carries its rounding from cell to cell. Computing each centre from
        // its index could give other floats than the walk reaches.
        p -= c[axis];
    }
    return out;
}

// The box is kept beside the vertices because it is a separate input of the build: some cases pass
// the box the points were drawn from, others the one finiteBounds finds.
struct MeshCase {
    const char* name;
    DeformBox bounds;
    std::vector<glm::vec3> vertices;
};

std::vector<MeshCase> adversarialMeshes() {
    std::vector<MeshCase> cases;
    cases.push_back({"random", unitBox, randomCloud(1500, 3, unitBox)});

    std::mt19937 rng(11);
    for (int n : {2, 3, 4}) {
        std::vector<float> axes[3];
        for (int k = 0; k < 3; ++k) axes[k] = awkwardCoordinates(unitBox, n, k);
        std::vector<glm::vec3> onFaces;
        for (int i = 0; i < 1200; ++i) {
            glm::vec3 p;
            for (int k = 0; k < 3; ++k) p[k] = axes[k][rng() % axes[k].size()];
            // The outermost faces of the enlarged grid are at about 1.01 and -1.01, outside the
            // mesh's box, so those values are pulled back to 1 and -1.
            onFaces.push_back(glm::clamp(p, glm::vec3(-1.f), glm::vec3(1.f)));
        }
        cases.push_back({"faces", unitBox, onFaces});
    }

    std::vector<glm::vec3> lattice; // coarse lattice: many coincident vertices
    // 1500 vertices share 5 x 3 x 4 = 60 positions, about 25 on each. Limits of 1 and 7 therefore
    // cannot be met and the splitting has to stop at its floor.
    for (int i = 0; i < 1500; ++i)
        lattice.push_back(
            glm::vec3(static_cast<float>(rng() % 5), static_cast<float>(rng() % 3), static_cast<float>(rng() % 4)) *
                0.5f -
            glm::vec3(1.f));
    cases.push_back({"coincident", unitBox, lattice});

    std::vector<glm::vec3> flat = randomCloud(1500, 5, unitBox);
    for (glm::vec3& p : flat) p.y = 0.25f;
    cases.push_back({"flat", {{0.f, 0.25f, 0.f}, {2.f, 0.f, 2.f}}, flat});

    // Flat and far from the origin, thinner than a float step there: every row's centre is
    // the same number and cells on that axis have no size.
    const DeformBox far{{1.0e4f, -3.0e3f, 7.0f}, {50.f, 1.0e-4f, 20.f}};
    cases.push_back({"far and thin", far, randomCloud(1500, 9, far)});

    std::vector<glm::vec3> line(600, glm::vec3(0.5f, 0.f, -0.5f));
    // Seven positions hold 85 or 86 vertices each, so a limit of 100 can be met and a limit of 7
    // cannot.
    for (std::size_t i = 0; i < line.size(); ++i) line[i].x = static_cast<float>(i % 7) * 0.25f - 0.75f;
    cases.push_back({"line", {{0.f, 0.f, -0.5f}, {1.5f, 0.f, 0.f}}, line});
    cases.push_back({"one vertex", {glm::vec3(0.2f), glm::vec3(0.f)}, {glm::vec3(0.2f)}});

    // Far from the origin the walk's cells creep apart by rounding and some vertices fall
    // between them; they must still join a cell, after its own vertices.
    for (float offset : {1.0e4f, 1.0e5f}) {
        const DeformBox cube{glm::vec3(offset), glm::vec3(1.f)};
        std::vector<glm::vec3> cloud = randomCloud(1500, 13, cube);
        // The box is measured from the finished cloud because adding the offset rounds the points:
        // near 100000 floats are 1/128 apart.
        cases.push_back({"offset cube", game::finiteBounds(cloud), cloud});
    }
    // Enlarging this box by 1.01 overflows a float.
    const std::vector<glm::vec3> huge = randomCloud(600, 17, {glm::vec3(0.f), glm::vec3(3.39e38f)});
    cases.push_back({"huge", game::finiteBounds(huge), huge});
    // With no vertices the partition check passes only if the build returns no chunk at all, for n
    // = 1 as well.
    cases.push_back({"empty", unitBox, {}});
    return cases;
}

} // namespace

TEST(ChunkSetUp, MatchesTheStepByStepBuildExactly) {
    for (const MeshCase& mesh : adversarialMeshes()) {
        for (int n : {1, 2, 3, 4, 8}) {
            for (int most : {1, 7, 100}) {
                const auto fast = ChunkSetUp(mesh.bounds, mesh.vertices, n, most);
                const auto plain = reference::ChunkSetUp(mesh.bounds, mesh.vertices, n, most);
                // The sizes must agree before the loop, which indexes both lists. Comparing chunk
                // by chunk then names the first one that differs.
                ASSERT_EQ(fast.size(), plain.size()) << mesh.name << " n " << n << " max " << most;
                for (std::size_t c = 0; c < fast.size(); ++c)
                    ASSERT_EQ(fast[c], plain[c]) << mesh.name << " n " << n << " max " << most << " chunk " << c;
                expectPartition(fast, mesh.vertices.size());
            }
        }
    }
}

namespace {

std::size_t placedCount(const std::vector<DeformChunk>& chunks) {
    std::size_t placed = 0;
    for (const DeformChunk& chunk : chunks) placed += chunk.vertexIndexes.size();
    return placed;
}

} // namespace

TEST(ChunkSetUp, VerticesBetweenCreepingCellsStillJoinACell) {
    // The smallest case: with 16 cells the walk's rounding leaves vertex 0 outside every cell.
    const std::vector<glm::vec3> pair{glm::vec3(999.f), glm::vec3(1001.f)};
    const DeformBox pairBox = game::finiteBounds(pair);
    EXPECT_EQ(pairBox, (DeformBox{glm::vec3(1000.f), glm::vec3(2.f)}));
    const auto pairChunks = ChunkSetUp(pairBox, pair, 16, 100);
    expectPartition(pairChunks, pair.size());
    EXPECT_EQ(pairChunks, reference::ChunkSetUp(pairBox, pair, 16, 100));

    // Random unit cubes far from the origin lost thousands of their 20,000 vertices.
    for (float offset : {1.0e4f, 1.0e5f}) {
        const DeformBox cube{glm::vec3(offset), glm::vec3(1.f)};
        const std::vector<glm::vec3> cloud = randomCloud(20000, 21, cube);
        const DeformBox box = game::finiteBounds(cloud);
        for (int n : {8, 16}) {
            const auto chunks = ChunkSetUp(box, cloud, n, 100);
            expectPartition(chunks, cloud.size());
            // Vertices that joined a cell late count towards the limit like the others, so no
            // chunk may end up above 100.
            for (const DeformChunk& chunk : chunks) EXPECT_LE(chunk.vertexIndexes.size(), 100u);
        }
        EXPECT_EQ(ChunkSetUp(box, cloud, 8, 100), reference::ChunkSetUp(box, cloud, 8, 100)) << offset;
    }
}

TEST(ChunkSetUp, OnlyNonFiniteVerticesAreLeftOut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<glm::vec3> vertices;
        std::size_t finite;
    };
    // The third case has a width of 3.4e38, which still fits a float until it is multiplied by
    // 1.01. In the fourth the width itself, 6e38, is already too large.
    const Case cases[] = {
        {"NaN first", {{nan, 0, 0}, {1, 1, 1}, {-1, -1, -1}, {0.5f, 0, 0}}, 3},
        {"infinite", {{1, 2, 3}, {inf, 0, 0}, {0, -inf, 0}, {-1, 0, 2}}, 2},
        {"overflow when enlarged", {glm::vec3(-1.7e38f), glm::vec3(1.7e38f), glm::vec3(0.f), {nan, nan, nan}}, 3},
        {"wider than a float", {glm::vec3(-3.0e38f), glm::vec3(3.0e38f), glm::vec3(1.f)}, 3},
        {"nothing finite", {{nan, 0, 0}, {0, inf, 0}}, 0},
    };
    for (const Case& test : cases) {
        const DeformBox box = game::finiteBounds(test.vertices);
        // Only the centre has to be finite, even when no vertex is; the size is not checked, since
        // the width may not fit a float.
        EXPECT_TRUE(std::isfinite(box.center.x) && std::isfinite(box.center.y) && std::isfinite(box.center.z))
            << test.name;
        for (int n : {2, 4}) {
            const auto chunks = ChunkSetUp(box, test.vertices, n, 1);
            EXPECT_EQ(placedCount(chunks), test.finite) << test.name << " n " << n;
            // The total above could also be right with one vertex missing and another taken twice.
            // With no duplicate, no non-finite entry and the right total, each finite vertex is
            // placed exactly once.
            std::set<std::int32_t> seen;
            for (const DeformChunk& chunk : chunks)
                for (std::int32_t index : chunk.vertexIndexes) {
                    const glm::vec3 q = test.vertices[static_cast<std::size_t>(index)];
                    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << test.name;
                    EXPECT_TRUE(seen.insert(index).second) << test.name;
                }
            EXPECT_EQ(chunks, reference::ChunkSetUp(box, test.vertices, n, 1)) << test.name << " n " << n;
        }
    }
}

TEST(ChunkSetUp, ARaisedCancelFlagStopsTheBuild) {
    const std::vector<glm::vec3> cloud = randomCloud(5000, 23, unitBox);
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(ChunkSetUp(unitBox, cloud, 4, 100, &cancel).empty());
    cancel = false;
    // A flag that is present but not raised must not alter the result compared with passing none.
    EXPECT_EQ(ChunkSetUp(unitBox, cloud, 4, 100, &cancel), ChunkSetUp(unitBox, cloud, 4, 100));

    game::DeformWorkspace ws;
    // The cancel comes before the build and must still hold when the build starts. The workspace
    // then stays not ready, and a query on it returns an empty list.
    ws.cancelBuild();
    ws.build(cloud, unitBox, 4, 100);
    EXPECT_FALSE(ws.ready());
    EXPECT_TRUE(ws.chunksNear(unitBox).empty());
}
