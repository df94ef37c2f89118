// A static triangle collider whose mesh's vertices moved (a dent) follows them in place: a
// ball dropped into the dent rests at its bottom, and one dropped beside it still rests on the
// untouched surface, whether the dent stays near the surface or goes far below it; after
// many dents of every size the shape's tree still holds every triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "PhysicsFixture.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

using namespace physicstest;

namespace {

/// Where a ball of radius 0.25 let go at (x, from, z) comes to rest (its centre's height).
float restingHeight(World& w, float x, float z, float from = 2.f) {
    SceneObject& ball = w.object("ball", {x, from, z});
    w.sphere(ball, 0.25f);
    w.body(ball);
    w.steps(150);
    const float y = ball.transform().position().y;
    w.scene.destroy(ball);
    w.steps(1);
    return y;
}

TEST(MeshColliderRefit, ABallFallsIntoTheDentAndRestsBesideItOnTheSurface) {
    struct Case {
        const char* name;
        float depth;           // how far the square pit goes down
        bool inPlace;          // verticesMoved (else the whole shape rebuilt, the reference)
        bool changedTriangles; // the mesh handed over has other triangles: rebuilt all the same
    };
    for (const Case& c : {
             Case{"a shallow dent, refitted", 0.6f, true, false},
             // Past the range the tree's boxes were measured in when it was built.
             Case{"a deep dent, refitted", 4.f, true, false},
             Case{"a shallow dent, rebuilt", 0.6f, false, false},
             Case{"other triangles, rebuilt", 0.6f, true, true},
         }) {
        World w;
        // 64 x 64 cells (8192 triangles): a tree of many subtrees, the pit inside a few.
        SceneObject& sheet = w.object("sheet", {0.f, 0.f, 0.f});
        std::shared_ptr<Mesh> mesh = makePlane({16.f, 16.f}, 64, 64);
        sheet.addComponent<MeshRenderer>().setMesh(mesh);
        auto& collider = sheet.addComponent<MeshCollider>();
        collider.convex = false;
        collider.mesh = mesh;
        w.steps(1);
        ASSERT_TRUE(collider.inWorld()) << c.name;

        std::vector<Vec3> positions = mesh->positions();
        for (Vec3& p : positions)
            if (std::abs(p.x - 3.f) < 1.01f && std::abs(p.z + 2.f) < 1.01f) p.y -= c.depth;
        auto dented = std::make_shared<Mesh>(*mesh);
        ASSERT_TRUE(dented->setPositions(positions));
        if (c.changedTriangles) {
            std::vector<std::uint32_t> flipped = dented->triangles(0);
            for (std::size_t i = 0; i + 2 < flipped.size(); i += 3) std::swap(flipped[i], flipped[i + 2]);
            std::swap(flipped[0], flipped[3]);
            ASSERT_TRUE(dented->setTriangles(flipped));
        }
        collider.mesh = dented;
        if (c.inPlace)
            collider.verticesMoved();
        else
            collider.shapeChanged();
        w.steps(1);
        EXPECT_TRUE(collider.inWorld()) << c.name;

        EXPECT_NEAR(restingHeight(w, 3.f, -2.f), 0.25f - c.depth, 0.05f) << c.name << ": in the pit";
        EXPECT_NEAR(restingHeight(w, -4.f, 5.f), 0.25f, 0.05f) << c.name << ": beside it";
        // A second dent on the first: the pit goes deeper still.
        for (Vec3& p : positions)
            if (std::abs(p.x - 3.f) < 1.01f && std::abs(p.z + 2.f) < 1.01f) p.y -= 0.5f;
        ASSERT_TRUE(dented->setPositions(positions));
        if (c.inPlace)
            collider.verticesMoved();
        else
            collider.shapeChanged();
        EXPECT_NEAR(restingHeight(w, 3.f, -2.f), -0.25f - c.depth, 0.05f) << c.name << ": deeper";
    }
}

TEST(MeshColliderRefit, AfterManyDentsTheTreeStillHoldsEveryTriangle) {
    struct Case {
        const char* name;
        float smallest, largest; // how far a dent's deepest vertex goes, in units
        Vec3 scale;
        bool mirrored; // turned over along x halfway (the same size: built anew)
    };
    // The tree measures its boxes in steps of about 8 / 65533 units here: the smallest dents
    // move vertices within one step, the middle ones across a few, the largest past the range
    // the tree was built over (the whole tree then takes new bounds).
    for (const Case& c : {
             Case{"within a quantum", 1e-6f, 1e-4f, Vec3(1.f), false},
             Case{"shallow", 1e-3f, 0.2f, Vec3(1.f), false},
             Case{"deep", 0.5f, 3.f, Vec3(1.f), false},
             Case{"shallow, scaled and mirrored", 1e-3f, 0.2f, Vec3(-1.5f, 2.f, 0.5f), true},
         }) {
        World w;
        SceneObject& sheet = w.object("sheet", {0.f, 0.f, 0.f});
        sheet.transform().setLocalScale(c.scale);
        std::shared_ptr<Mesh> mesh = makePlane({8.f, 8.f}, 40, 40);
        auto& collider = sheet.addComponent<MeshCollider>();
        collider.convex = false;
        collider.mesh = mesh;
        w.steps(1);
        ASSERT_EQ(w.physics().triangleShapeFault(collider), "") << c.name;

        std::mt19937 rng(3);
        std::uniform_real_distribution<float> along(-4.f, 4.f), depth(c.smallest, c.largest), radius(0.2f, 1.5f);
        std::uniform_int_distribution<int> some(1, 4);
        std::vector<Vec3> positions = mesh->positions();
        for (int round = 0; round < 25; ++round) {
            // A few dents between refits, as a volley lands before its shots are taken in; some
            // push up, some down, some sideways.
            for (int d = some(rng); d > 0; --d) {
                const Vec3 at(along(rng), 0.f, along(rng));
                const float r = radius(rng), deepest = depth(rng);
                const Vec3 push = Vec3(along(rng), along(rng), along(rng)) * 0.25f;
                const float length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
                for (Vec3& p : positions) {
                    const float dx = p.x - at.x, dz = p.z - at.z, away = std::sqrt(dx * dx + dz * dz);
                    if (away < r && length > 0.f) p += push / length * (deepest * (1.f - away / r));
                }
            }
            ASSERT_TRUE(mesh->setPositions(positions));
            if (c.mirrored && round == 12) sheet.transform().setLocalScale(c.scale * Vec3(-1.f, 1.f, 1.f));
            collider.verticesMoved();
            ASSERT_EQ(w.physics().triangleShapeFault(collider), "") << c.name << ", after round " << round;
        }
        EXPECT_TRUE(collider.inWorld()) << c.name;
    }
}

TEST(MeshColliderRefit, ABallAsleepOnTheSheetFallsWhenTheGroundUnderItGoes) {
    for (const bool rebuilt : {false, true}) {
        World w;
        SceneObject& sheet = w.object("sheet", {0.f, 0.f, 0.f});
        std::shared_ptr<Mesh> mesh = makePlane({8.f, 8.f}, 32, 32);
        auto& collider = sheet.addComponent<MeshCollider>();
        collider.convex = false;
        collider.mesh = mesh;
        SceneObject& ball = w.object("ball", {1.f, 1.f, 1.f});
        w.sphere(ball, 0.25f);
        RigidBody& body = w.body(ball);
        w.steps(250);
        ASSERT_TRUE(w.physics().isSleeping(body)) << "at rest long enough to sleep";
        std::vector<Vec3> positions = mesh->positions();
        for (Vec3& p : positions)
            if (std::abs(p.x - 1.f) < 1.01f && std::abs(p.z - 1.f) < 1.01f) p.y -= 0.6f;
        ASSERT_TRUE(mesh->setPositions(positions));
        if (rebuilt)
            collider.shapeChanged();
        else
            collider.verticesMoved();
        w.steps(100);
        EXPECT_NEAR(ball.transform().position().y, 0.25f - 0.6f, 0.05f) << (rebuilt ? "rebuilt" : "refitted");
    }
}

TEST(MeshColliderRefit, ABadVertexLeavesTheColliderOutAndAHullIsRebuilt) {
    World w;
    SceneObject& sheet = w.object("sheet", {0.f, 0.f, 0.f});
    std::shared_ptr<Mesh> mesh = makePlane({4.f, 4.f}, 8, 8);
    auto& triangles = sheet.addComponent<MeshCollider>();
    triangles.convex = false;
    triangles.mesh = mesh;
    w.steps(1);
    ASSERT_TRUE(triangles.inWorld());
    std::vector<Vec3> positions = mesh->positions();
    positions[10].y = std::nanf("");
    mesh->setPositions(positions);
    triangles.verticesMoved();
    w.steps(1);
    EXPECT_FALSE(triangles.inWorld()) << "a vertex that is not a number";

    // A hull on a box's corners: one corner pulled up makes it taller.
    SceneObject& crate = w.object("crate", {5.f, 0.5f, 0.f});
    std::shared_ptr<Mesh> box = makeBox({1.f, 1.f, 1.f});
    auto& hull = crate.addComponent<MeshCollider>();
    hull.mesh = box;
    w.steps(1);
    std::vector<Vec3> corners = box->positions();
    for (Vec3& p : corners)
        if (p.y > 0.f) p.y += 1.f;
    box->setPositions(corners);
    hull.verticesMoved();
    w.steps(1);
    EXPECT_TRUE(hull.inWorld());
    EXPECT_NEAR(restingHeight(w, 5.f, 0.f, 4.f), 0.5f + 1.5f + 0.25f, 0.08f) << "on the taller hull";
}

TEST(MeshColliderRefit, AMirroredMeshColliderTurnsOverWithItsObject) {
    // A sheet with a raised shelf on its +x side: turned over along x (the scale alone, the mesh
    // untouched), the shelf is on the -x side. Likewise the sheet's hull (flat on top over the
    // shelf, sloping down to the far edge), and a sheet whose parent is turned over.
    struct Case {
        const char* name;
        bool convex;
        bool parentTurned;
    };
    for (const Case& c : {Case{"triangles", false, false}, Case{"hull", true, false},
                          Case{"triangles under a turned parent", false, true}}) {
        World w;
        SceneObject& holder = w.object("holder", {0.f, 0.f, 0.f});
        SceneObject& sheet = w.object("sheet", {0.f, 0.f, 0.f}, &holder.transform());
        std::shared_ptr<Mesh> mesh = makePlane({8.f, 8.f}, 16, 16);
        std::vector<Vec3> positions = mesh->positions();
        for (Vec3& p : positions)
            if (p.x > 1.f) p.y += 1.f;
        ASSERT_TRUE(mesh->setPositions(positions));
        auto& collider = sheet.addComponent<MeshCollider>();
        collider.convex = c.convex;
        collider.mesh = mesh;
        w.steps(1);
        ASSERT_TRUE(collider.inWorld()) << c.name;
        ASSERT_NEAR(restingHeight(w, 3.f, 0.f, 3.f), 1.25f, 0.05f) << c.name << ": on the shelf";

        (c.parentTurned ? holder : sheet).transform().setLocalScale(Vec3(-1.f, 1.f, 1.f));
        w.steps(1);
        EXPECT_TRUE(collider.inWorld()) << c.name;
        EXPECT_NEAR(restingHeight(w, -3.f, 0.f, 3.f), 1.25f, 0.05f) << c.name << ": on the shelf, turned over";
        if (!c.convex) { // the hull slopes there
            EXPECT_NEAR(restingHeight(w, 3.f, 0.f, 3.f), 0.25f, 0.05f) << c.name << ": beside it, turned over";
        }
    }
}

} // namespace
