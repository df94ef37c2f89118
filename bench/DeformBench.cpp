// DeformBench: what the mesh deformer costs, side by side with its peers in one run.
//
// - Chunk build against the plain step-by-step build (every remaining vertex against every
//   cell), identical output required; at 1M vertices against one bare bucketing pass.
// - One impact against brute force over every vertex, a nanoflann kd-tree radius search then
//   the same push, and the floor: the same push over exactly the touched vertices laid out
//   contiguously. Final positions must agree bit for bit.
// - Requests per second on the worker pool from one thread to every core.
// The last lines are the goals, each "goal NAME: MEASURED (goal TARGET) met|missed".

#include "BenchGoal.h"
#include "deform/ReferenceDeformer.h"
#include "deform/core/ChunkSetUp.h"
#include "deform/core/DeformImpact.h"
#include "deform/core/DeformWorkerPool.h"
#include "deform/core/DeformWorkspace.h"

#include <nanoflann.hpp>

#ifdef __linux__
#include <sched.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using game::DeformBox;
using Clock = std::chrono::steady_clock;

// One finished row of the closing summary. The text is already formatted and the verdict already
// taken where the row is pushed, so the final loop in main just prints it.
struct Goal {
    std::string name, measured, target;
    bool met;
};
// Filled by the parts in the order they run and printed after the last of them, which keeps the
// goal lines below the tables.
std::vector<Goal> goals;

// The pattern must hold exactly one conversion for a double: "%.0fx" with 250.4 gives "250x". Text
// beyond 63 characters is cut off.
std::string fmt(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// The second clock reading is taken after work returns. One indirect call through std::function is
// part of each measurement.
double secondsOf(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Needs at least one round. With 7 samples it returns index 3, the middle one; with an even
// number, the upper of the two middle ones. The work really runs that many times, so whatever it
// changes outside itself carries over from round to round.
double medianSeconds(const std::function<void()>& work, int rounds) {
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) samples.push_back(secondsOf(work));
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// A garment-like sheet over [-5, 5] in x-z with gentle folds, `count` vertices or a few more.
std::vector<glm::vec3> foldedSheet(std::size_t count) {
    // Rounding the side up gives at least the requested number: 100000 has a root of about 316.2,
    // so the side is 317 and the sheet has 100489 vertices. The count must be at least 2, since a
    // side of 1 would divide by zero below.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<glm::vec3> out;
    out.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int i = 0; i < side; ++i) {
        for (int k = 0; k < side; ++k) {
            // Dividing by side - 1 instead of side puts the first and last rows exactly on -5 and
            // 5, so the sheet is 10 by 10 whatever its density. The radius computed in impacts
            // relies on that area of 100.
            const float x = -5.f + 10.f * static_cast<float>(i) / static_cast<float>(side - 1);
            const float z = -5.f + 10.f * static_cast<float>(k) / static_cast<float>(side - 1);
            out.push_back({x, 0.02f * std::sin(3.f * x) * std::cos(2.f * z), z});
        }
    }
    return out;
}

// Reads points[0] first, so the list must not be empty. The box is given as centre and full size,
// not half size: x from -5 to 5 becomes centre 0 and size 10.
DeformBox boundsOf(const std::vector<glm::vec3>& points) {
    glm::vec3 lo(points[0]), hi(points[0]);
    for (const glm::vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
    return {(lo + hi) * 0.5f, hi - lo};
}

// One bare bucketing pass: a cell per vertex by arithmetic, then a counting sort of the indexes.
std::vector<std::int32_t> bareBucketing(const std::vector<glm::vec3>& vertices, const DeformBox& box, int n) {
    const glm::vec3 lo = box.min();
    // Cells per unit of length on each axis; size 10 with n = 4 gives 0.4. The tiny lower bound
    // avoids a division by zero on an axis where the box is flat; there the offset from lo is 0
    // and the vertex falls in cell 0.
    const glm::vec3 scale = static_cast<float>(n) / glm::max(box.size, glm::vec3(1e-30f));
    std::vector<std::uint32_t> cellOf(vertices.size());
    std::vector<std::size_t> start(static_cast<std::size_t>(n * n * n) + 1, 0);
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        // The clamp is needed for the upper face: with n = 4, x = 5 gives (5 + 5) * 0.4 = 4, one
        // past the last cell, and is brought back to 3.
        const glm::ivec3 c = glm::clamp(glm::ivec3((vertices[v] - lo) * scale), glm::ivec3(0), glm::ivec3(n - 1));
        cellOf[v] = static_cast<std::uint32_t>((c.x * n + c.y) * n + c.z);
        // Each vertex is counted one slot above its cell, so that after the running sum start[c]
        // is where cell c begins. This is why start has one entry more than there are cells.
        ++start[cellOf[v] + 1];
    }
    // Cell counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: cell 2 begins at
    // position 2 and the last entry is the total.
    for (std::size_t c = 0; c + 1 < start.size(); ++c) start[c + 1] += start[c];
    std::vector<std::int32_t> sorted(vertices.size());
    // Each placement moves its cell's start forward by one. Vertices are visited in ascending
    // order, so the indexes within a cell stay ascending.
    for (std::size_t v = 0; v < vertices.size(); ++v) sorted[start[cellOf[v]]++] = static_cast<std::int32_t>(v);
    return sorted;
}

// Compares the two builders on the smaller sheets, where the plain one is still affordable, then
// sets the fast one against bareBucketing at a million vertices. The chunks are checked for
// equality in the first half only.
void chunkBuild() {
    std::printf("== chunk build (median wall time; the plain build runs once at 100k)\n");
    for (std::size_t count : {10000u, 100000u}) {
        const auto vertices = foldedSheet(count);
        const DeformBox box = boundsOf(vertices);
        for (int n : {2, 4, 8}) {
            std::vector<game::DeformChunk> fast, plain;
            const double fastS = medianSeconds([&] { fast = game::ChunkSetUp(box, vertices, n, 100); }, 7);
            const double plainS =
                medianSeconds([&] { plain = reference::ChunkSetUp(box, vertices, n, 100); }, count > 10000 ? 1 : 3);
            // Vector equality, so the chunks must match in number and order as well as in content.
            // The results compared are those of the last round of each builder.
            const bool same = fast == plain;
            const double ratio = plainS / fastS;
            std::printf("%7zu vertices n=%d: %9.3f ms vs plain %10.1f ms  %8.0fx  %zu chunks  %s\n", vertices.size(), n,
                        fastS * 1e3, plainS * 1e3, ratio, fast.size(), same ? "identical" : "DIFFERENT");
            // This tests the requested count, not vertices.size(), which is 100489 here. The
            // smaller sheet is printed but sets no goal.
            if (count == 100000)
                goals.push_back({"chunk build 100k n=" + std::to_string(n) + " vs plain", fmt("%.0fx", ratio),
                                 ">= 200x, identical", same && ratio >= 200.0});
        }
    }
    const auto vertices = foldedSheet(1000000);
    const DeformBox box = boundsOf(vertices);
    for (int n : {2, 4, 8}) {
        std::size_t chunks = 0;
        const double fastS = medianSeconds([&] { chunks = game::ChunkSetUp(box, vertices, n, 100).size(); }, 5);
        std::size_t sink = 0;
        const double bucketS = medianSeconds([&] { sink += bareBucketing(vertices, box, n).size(); }, 5);
        const double ratio = fastS / bucketS;
        std::printf("%7zu vertices n=%d: %9.3f ms, bare bucketing %.3f ms (%.1fx)  %zu chunks\n", vertices.size(), n,
                    fastS * 1e3, bucketS * 1e3, ratio, chunks);
        // Both limits must hold, and fastS is in seconds, so 0.1 is the 100 ms. A build of 60 ms
        // against a bucketing pass of 10 ms is 6x and meets the goal.
        goals.push_back({"chunk build 1M n=" + std::to_string(n),
                         fmt("%.1f ms", fastS * 1e3) + fmt(", %.1fx bucketing", ratio), "< 100 ms, <= 8x bucketing",
                         fastS < 0.1 && ratio <= 8.0});
    }
}

// The view through which nanoflann reads the vertices. It points at the caller's vector without
// copying it, so that vector must outlive the tree and keep its values while the tree is searched.
struct Cloud {
    const std::vector<glm::vec3>* points;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const { return (*points)[i][static_cast<int>(dim)]; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        // False tells nanoflann to work out the bounding box from the points itself.
        return false;
    }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, Cloud>, Cloud, 3>;

// Takes its samples by value, so sorting leaves the caller's vector in its measured order. The
// samples must not be empty.
double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// For each mesh size and share of touched vertices, lays out a grid of impacts, runs them through
// four methods for five passes, compares the final meshes and prints the medians. The kd-tree and
// the floor's vertex lists come from the undented mesh, so they stay right only because the
// impacts do not overlap.
void impacts() {
    std::printf("== one impact (median per impact; impacts spread so none reaches another's vertices)\n");
    for (std::size_t count : {100000u, 1000000u}) {
        const std::vector<glm::vec3> base = foldedSheet(count);
        game::DeformWorkspace ws;
        ws.build(base, boundsOf(base), 2, 100);
        Cloud cloud{&base};
        KdTree tree(3, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(16));

        for (double share : {0.01, 0.10}) {
            // The radius whose circle covers the given share of the sheet's area of 100: 1% gives
            // sqrt(1 / pi), about 0.564, and 10% about 1.784.
            const float r = static_cast<float>(std::sqrt(share * 100.0 / std::numbers::pi));
            std::vector<glm::vec3> points;
            // As many impacts per side as fit with a gap between their circles. For r = 0.564, 10
            // / 1.178 rounds down to 8, so they sit 1.25 apart, more than the 1.128 diameter; for
            // r = 1.784 it is 2 per side, 5 apart. The outermost centres lie half a spacing from
            // the edge, so no circle runs off the sheet.
            const int across = static_cast<int>(std::floor(10.f / (2.f * r + 0.05f)));
            const float spacing = 10.f / static_cast<float>(across);
            for (int i = 0; i < across; ++i)
                for (int k = 0; k < across; ++k)
                    points.push_back({-5.f + spacing * (static_cast<float>(i) + 0.5f), 0.f,
                                      -5.f + spacing * (static_cast<float>(k) + 0.5f)});
            // The radius reaches the impact through this velocity alone: its length is r, which
            // must match the distance test that picks the touched vertices below.
            const glm::vec3 v(0.f, -r, 0.f);
            const game::DeformImpact impact = game::DeformImpact::make(glm::vec3(0.f), v, 1e30f);

            // The floor's input: exactly the touched vertices of each impact, contiguous.
            std::vector<std::vector<float>> fx(points.size()), fy(points.size()), fz(points.size());
            // Summed over the whole grid and divided by the number of impacts later, for the
            // average per impact. This selection is not timed.
            std::size_t touched = 0;
            for (std::size_t i = 0; i < points.size(); ++i)
                for (const glm::vec3& q : base)
                    if (glm::distance(q, points[i]) < r) {
                        fx[i].push_back(q.x), fy[i].push_back(q.y), fz[i].push_back(q.z);
                        ++touched;
                    }

            std::vector<double> mine, search, brute, kd, floor;
            std::vector<glm::vec3> bruteMesh, kdMesh, mineMesh(base.size());
            std::vector<std::pair<std::uint32_t, float>> hits;
            // Kept across impacts, as the deformer keeps the request it runs on its own thread.
            game::DeformRequest request;
            // Zero tolerance makes the search exact, and false leaves the hits unsorted. Their
            // order does not matter, because each vertex is pushed on its own.
            nanoflann::SearchParams params(32, 0.f, false);
            // Each way runs its own loop over every impact, straight after writing its own copy of
            // the positions, so each finds its data in the state its own set-up left it in. Run
            // one impact of each in turn instead and the brute force, which sweeps the whole mesh
            // each time, evicts the others' data between their impacts, the oldest first.
            for (int pass = 0; pass < 5; ++pass) {
                // Every pass starts again from the undented positions. Without this the dents
                // would pile up and the workspace could no longer match the other meshes, which
                // are also copied afresh.
                ws.reset(base);
                for (const glm::vec3& p : points) {
                    // Started just before the timed call, so the search time is the first portion
                    // of the whole impact's time and not an addition to it.
                    const auto t0 = Clock::now();
                    mine.push_back(secondsOf([&] {
                        // The box size is a full width, so 2.1 r reaches 1.05 r to each side of
                        // the point, slightly more than the push itself.
                        ws.chunksNear({p, glm::vec3(2.1f * r)}, request.inRangeChunkIndexes);
                        search.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
                        request._deformPoint = p;
                        request._relativeVelocity = v;
                        request.deformationClampValue = 1e30f;
                        request.generation = ws.generation();
                        ws.DoDeformationOnThread(request);
                    }));
                }
                bruteMesh = base;
                for (const glm::vec3& p : points) {
                    game::DeformImpact im = impact;
                    im.point = p;
                    brute.push_back(secondsOf([&] {
                        for (glm::vec3& q : bruteMesh) game::pushVertex(q.x, q.y, q.z, im);
                    }));
                }
                kdMesh = base;
                for (const glm::vec3& p : points) {
                    game::DeformImpact im = impact;
                    im.point = p;
                    kd.push_back(secondsOf([&] {
                        // A hair wider than r: the push itself decides d < r, as everywhere.
                        tree.radiusSearch(&p.x, r * r * 1.0001f, hits, params);
                        // The tree's L2 metric works in squared distances, hence the squared
                        // radius above. Hits index the unchanged base, and the same indexes
                        // address kdMesh.
                        for (const auto& hit : hits) {
                            glm::vec3& q = kdMesh[hit.first];
                            game::pushVertex(q.x, q.y, q.z, im);
                        }
                    }));
                }
                // Fresh copies for each pass, made outside the timing, since the push changes the
                // coordinates in place.
                auto fxs = fx, fys = fy, fzs = fz;
                for (std::size_t i = 0; i < points.size(); ++i) {
                    game::DeformImpact im = impact;
                    im.point = points[i];
                    floor.push_back(secondsOf(
                        [&] { game::pushRun(fxs[i].data(), fys[i].data(), fzs[i].data(), fxs[i].size(), im); }));
                }
            }
            ws.takeChanges(mineMesh);
            // Exact comparison of floats, with brute force as the reference. Each mesh holds the
            // result of the last pass. The floor's runs are not compared, so its goal below
            // depends on time alone.
            const bool same = mineMesh == bruteMesh && kdMesh == bruteMesh;
            const double m = medianOf(mine), b = medianOf(brute), k = medianOf(kd), f = medianOf(floor);
            const double perImpact = static_cast<double>(touched) / static_cast<double>(points.size());
            std::printf("%7zu vertices, %4.1f%% touched (%.0f per impact): chunks %8.2f us (search %.2f) | brute "
                        "%8.2f us (%5.1fx) | kd-tree %8.2f us (%5.1fx) | floor %7.2f us (%.2fx of floor)  %s\n",
                        base.size(), 100.0 * perImpact / static_cast<double>(base.size()), perImpact, m * 1e6,
                        medianOf(search) * 1e6, b * 1e6, b / m, k * 1e6, k / m, f * 1e6, m / f,
                        same ? "identical" : "DIFFERENT");
            // Comparing the doubles exactly works here because share comes from the same literal
            // in the loop above.
            if (count == 1000000 && share == 0.01) {
                goals.push_back({"impact 1M 1% vs brute force", fmt("%.1fx", b / m), ">= 20x", same && b / m >= 20.0});
                goals.push_back({"impact 1M 1% vs kd-tree", fmt("%.1fx", k / m), ">= 20x", same && k / m >= 20.0});
                goals.push_back({"impact 1M 1% vs floor", fmt("%.2fx", m / f), "<= 3x", m / f <= 3.0});
            }
        }
    }
}

// The cores this process may run on (taskset narrows them), not every core of the machine.
int usableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the calling thread. Under taskset -c 0,1 this gives 2; if the call fails,
    // the function falls through to the hardware count.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the number is unknown, so at least one core is
    // reported.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Prepares one fixed list of requests, then replays it on pools of growing size, so the thread
// counts are compared on the same work.
void threading() {
    std::printf("== requests per second on the worker pool (1M vertices, 1%% radius, random points)\n");
    const std::vector<glm::vec3> base = foldedSheet(1000000);
    game::DeformWorkspace ws;
    ws.build(base, boundsOf(base), 2, 100);
    const float r = static_cast<float>(std::sqrt(0.01 * 100.0 / std::numbers::pi));
    std::mt19937 rng(3);
    // Staying within 4 of the centre keeps each circle on the sheet, as 4 + 0.564 is below 5.
    std::uniform_real_distribution<float> coord(-4.f, 4.f);
    std::vector<game::DeformRequest> requests(4000);
    for (game::DeformRequest& q : requests) {
        q._deformPoint = {coord(rng), 0.f, coord(rng)};
        q._relativeVelocity = {0.f, r * (rng() % 2 ? 1.f : -1.f), 0.f};
        // Found before the clock starts, so the rates cover queueing and deforming but not the
        // chunk search.
        q.inRangeChunkIndexes = ws.chunksNear({q._deformPoint, glm::vec3(2.1f * r)});
    }
    const int cores = usableCores();
    double single = 0.0;
    // Doubles the threads but stops exactly at the core count: 6 cores give 1, 2, 4, 6. The loop
    // has no condition of its own and ends at the break below.
    for (int threads = 1;; threads = std::min(threads * 2, cores)) {
        game::DeformWorkerPool pool(threads);
        // Once per pool size, not per round: the three timed rounds dent the same mesh further.
        ws.reset(base);
        const double s = medianSeconds(
            [&] {
                // A copy, so the prepared list stays unchanged for the next round. The job
                // captures its own copy as well, because it may run after this iteration has
                // ended.
                for (game::DeformRequest q : requests) {
                    q.generation = ws.generation();
                    pool.submit([&ws, q] { ws.DoDeformationOnThread(q); });
                }
                // Inside the timed work, as otherwise only the submitting would be measured. It
                // also ensures that no job of this round is left when the next begins.
                pool.waitIdle();
            },
            3);
        const double perSecond = static_cast<double>(requests.size()) / s;
        // Set on the first turn, which has one thread, so the ratio printed below always has its
        // divisor.
        if (threads == 1) single = perSecond;
        std::printf("%3d threads: %9.0f requests/s (%.2fx one thread)\n", threads, perSecond, perSecond / single);
        if (threads == cores) break;
    }
    std::printf("   (%d usable cores; every request takes the one vertex lock per chunk and does nearly all\n"
                "    its work under it, so more workers cannot run more requests, only queue)\n",
                cores);
}

} // namespace

// With arguments, only the named parts run: build, impact, threads.
int main(int argc, char** argv) {
    const auto wanted = [&](const char* part) { return benchgoal::partWanted(argc, argv, part); };
    if (wanted("build")) chunkBuild();
    if (wanted("impact")) impacts();
    if (wanted("threads")) threading();
    // A missed goal shows in its line only; the exit code is 0 either way.
    for (const Goal& g : goals) benchgoal::report(g.name, g.measured, g.target, g.met);
    return 0;
}
