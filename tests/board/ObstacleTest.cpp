// Obstacles: each motion kind moves the right transform along the right axis, loops the way
// its loop type says, and stops exactly where it was when the iron touches it.

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/HeadlessRuntime.h"
#include "board/ObstacleManager.h"
#include "board/ObstacleObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "support/TestSupport.h"

namespace {

using game::ObstacleManager;
using game::ObstacleObject;
using platform::Ease;
using platform::LoopType;
using platform::Vec3;

// A 2 s loop is 40 frames, and the times checked below are whole numbers of frames, so positions
// can be compared closely.
constexpr float frame = 0.05f;

// One obstacle that moves itself, a second half for the squash kind, markers at
// x -4..4 and z -2..6, and two path points. Linear ease and 2 s loops make positions easy to
// read off.
struct Board {
    platform::HeadlessRuntime rt{testsupport::quietSettings(7), frame};
    ObstacleManager* manager = nullptr;
    ObstacleObject* obstacle = nullptr;
    platform::Transform* half = nullptr;
    platform::Transform* maxXMarker = nullptr;

    Board() {
        auto& scene = rt.engine().scene();
        platform::Scene::Build build(scene);
        auto marker = [&](const char* name, Vec3 at) {
            auto& tf = scene.createObject(name).transform();
            tf.setPosition(at);
            return &tf;
        };
        // Under a turned, shifted parent, so world and local motion tell apart.
        auto& holder = scene.createObject("holder");
        // `setPosition` on the obstacle further down is in world space, so it starts at (1, 0.5,
        // 0) in spite of this parent, while its local yaw of 0 is 30 degrees in the world.
        holder.transform().setPosition({0.f, 0.f, -1.f});
        holder.transform().setEulerAngles({0.f, 30.f, 0.f});
        auto& obstacleObject = scene.createObject("obstacle");
        obstacleObject.transform().setParent(&holder.transform(), false);
        obstacleObject.transform().setPosition({1.f, 0.5f, 0.f});
        obstacle = &obstacleObject.addComponent<ObstacleObject>();
        obstacle->targetToMove = &obstacleObject.transform();
        half = marker("half", {0.f, 0.5f, 0.f});
        obstacle->alternateToMove = half;
        // The markers carry a 9 on the axis that should not be used. A motion that took the wrong
        // coordinate, or the whole position, would head for 9 and miss the expected point.
        maxXMarker = marker("maxX", {4.f, 0.f, 9.f});
        obstacle->maxX = maxXMarker;
        obstacle->minX = marker("minX", {-4.f, 0.f, 9.f});
        obstacle->maxZ = marker("maxZ", {9.f, 0.f, 6.f});
        obstacle->minZ = marker("minZ", {9.f, 0.f, -2.f});
        // From the start at (1, 0.5, 0) it is 2 units to the first point and 2 more to the second.
        // A 2 s loop therefore reaches the first point after 1 s and is halfway along the second
        // segment after 1.5 s.
        obstacle->pathPoints = {marker("p0", {1.f, 0.5f, 2.f}), marker("p1", {3.f, 0.5f, 2.f})};
        obstacle->myEaseType = Ease::Linear;
        obstacle->durationTime = 2.f;
        obstacleObject.setActive(false);

        manager = &scene.createObject("manager").addComponent<ObstacleManager>();
        // Only the level-based list is filled, so the tests pass `false` to reach the obstacle at
        // index 0.
        manager->myLevelBasedObstacles = {obstacle};
    }

    Vec3 at() const { return obstacle->transform().position(); }
    // Adding a half rounds to the nearest frame. Plain truncation could lose one when the division
    // lands just under a whole number, and one frame of the up-down motion is 0.15 units.
    void run(float seconds) { rt.step(static_cast<int>(seconds / frame + 0.5f)); }
};

void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(Obstacle, EachKindMovesAsItsFlagsSay) {
    // Bit flags, so one case can switch on two motions together.
    enum Kind : unsigned { UpDown = 1, LeftRight = 2, Path = 4, None = 0 };
    struct Case {
        const char* name;
        unsigned kinds;
        LoopType loop;
        float seconds;
        Vec3 expected;
    };
    // Up-down runs from z 0 to the marker at 6, or 3 units a second. At 2.5 s a restart is half a
    // second into its second loop, at 1.5; at 3 s a yoyo is halfway back, at 3, and an incremental
    // loop has added half of another 6, at 9. Left-right runs from x 1 to 4, so it passes 2.5 at 1
    // s.
    const Case cases[] = {
        {"up-down halfway", UpDown, LoopType::Restart, 1.f, {1.f, 0.5f, 3.f}},
        {"up-down restart jumps back", UpDown, LoopType::Restart, 2.5f, {1.f, 0.5f, 1.5f}},
        {"up-down yoyo comes back", UpDown, LoopType::Yoyo, 3.f, {1.f, 0.5f, 3.f}},
        {"up-down yoyo home again", UpDown, LoopType::Yoyo, 4.f, {1.f, 0.5f, 0.f}},
        {"up-down incremental goes on", UpDown, LoopType::Incremental, 3.f, {1.f, 0.5f, 9.f}},
        {"left-right halfway", LeftRight, LoopType::Restart, 1.f, {2.5f, 0.5f, 0.f}},
        {"both flags move diagonally", UpDown | LeftRight, LoopType::Restart, 1.f, {2.5f, 0.5f, 3.f}},
        {"path: first segment", Path, LoopType::Restart, 1.f, {1.f, 0.5f, 2.f}},
        {"path: second segment", Path, LoopType::Restart, 1.5f, {2.f, 0.5f, 2.f}},
        {"no flag stays still", None, LoopType::Restart, 1.f, {1.f, 0.5f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        board.obstacle->isObstacleMoveUpDownLine = c.kinds & UpDown;
        board.obstacle->isLeftRightMove = c.kinds & LeftRight;
        board.obstacle->isDoPath = c.kinds & Path;
        board.obstacle->myLoopType = c.loop;
        // The flags and loop type have to be set before this call, since it switches the obstacle
        // on and starts the motions they select.
        board.manager->enableObstacle(0, false);
        EXPECT_TRUE(board.obstacle->object().activeSelf());
        board.run(c.seconds);
        expectNear(board.at(), c.expected);
    }
}

TEST(Obstacle, RotationTakesTheShortWayInLocalSpace) {
    struct Case {
        float targetY;
        float expectedYAtHalf;
    };
    // From 0 to 270 the short way is 90 degrees backwards, so halfway reads 315; the long way
    // would read 135. A turn to a world yaw of 90 would start at 30 and read 30 locally at the
    // half, not 45.
    for (const Case c : {Case{90.f, 45.f}, Case{270.f, 315.f}}) {
        SCOPED_TRACE(c.targetY);
        Board board;
        board.obstacle->isRotateDegrees = true;
        board.obstacle->targetRotation = {0.f, c.targetY, 0.f};
        board.manager->enableObstacle(0, false);
        board.run(1.f);
        EXPECT_NEAR(board.obstacle->transform().localEulerAngles().y, c.expectedYAtHalf, 0.05f);
    }
}

TEST(Obstacle, SquashMovesBothHalvesApartAndBothStopWhenTouched) {
    Board board;
    board.obstacle->isSquashObject = true;
    board.manager->enableObstacle(0, false);
    board.run(1.f);
    // The obstacle goes from x 1 towards 4 and the other half from 0 towards -4, both halfway
    // after 1 s.
    EXPECT_NEAR(board.at().x, 2.5f, 1e-3f);
    EXPECT_NEAR(board.half->position().x, -2.f, 1e-3f);

    // One stop has to end both motions. Had either gone on, half a second later the obstacle would
    // be at 3.25 or the other half at -3.
    board.obstacle->stopMyTween();
    board.run(0.5f);
    EXPECT_NEAR(board.at().x, 2.5f, 1e-3f);
    EXPECT_NEAR(board.half->position().x, -2.f, 1e-3f);
}

TEST(Obstacle, StoppingFreezesOnlyThisObstaclesMotion) {
    Board board;
    board.obstacle->isObstacleMoveUpDownLine = true;
    board.manager->enableObstacle(0, false);
    // Something else animating the same transform is not the obstacle's to stop.
    board.rt.engine().tweens().moveY(board.obstacle->transform(), 2.5f, 2.f).setEase(Ease::Linear);
    board.run(1.f);
    board.obstacle->stopMyTween();
    board.run(0.5f);
    EXPECT_NEAR(board.at().z, 3.f, 1e-3f);
    // The foreign tween rises from 0.5 to 2.5 in 2 s and is at 2 after 1.5 s. Stopping everything
    // on the transform would have left it at 1.5.
    EXPECT_NEAR(board.at().y, 2.f, 1e-3f);
}

TEST(Obstacle, StaticKindsIgnoreStop) {
    Board board;
    // The flag does not keep the obstacle from moving; it only makes it ignore the stop. After 1 s
    // it is at z 3, where an obeyed stop would have held it at 1.5.
    board.obstacle->isStatic = true;
    board.obstacle->isObstacleMoveUpDownLine = true;
    board.manager->enableObstacle(0, false);
    board.run(0.5f);
    board.obstacle->stopMyTween();
    board.run(0.5f);
    EXPECT_NEAR(board.at().z, 3.f, 1e-3f);
}

TEST(Obstacle, StaticRandomDepthIsRedrawnAtEverySetupWithinTheMarkers) {
    Board board;
    board.obstacle->isStaticRandRange = true;
    // Lies outside the markers, and the first draw is left out of the comparison below, so this
    // placeholder cannot pass for a change.
    float previous = 100.f;
    bool changed = false;
    for (int i = 0; i < 8; ++i) {
        board.manager->enableObstacle(0, false);
        const Vec3 at = board.at();
        EXPECT_GE(at.z, -2.f);
        EXPECT_LE(at.z, 6.f);
        EXPECT_NEAR(at.x, 1.f, 1e-4f);
        EXPECT_NEAR(at.y, 0.5f, 1e-4f);
        changed = changed || (i > 0 && at.z != previous);
        previous = at.z;
    }
    EXPECT_TRUE(changed);
    // The depth is set at once by the setup and no frame has run so far; this checks that neither
    // a stop nor the frames after it move the obstacle.
    board.obstacle->stopMyTween();
    board.run(0.5f);
    EXPECT_NEAR(board.at().z, previous, 1e-4f);
}

TEST(Obstacle, MarkerCachesKeepTheirLastValue) {
    // Without a maxX marker ever set the cache is zero: the obstacle heads for world x 0.
    {
        Board board;
        // Cleared before the first setup, so no marker has filled the cache. Going from x 1 to 0,
        // the obstacle is at 0.5 halfway.
        board.obstacle->maxX = nullptr;
        board.obstacle->isLeftRightMove = true;
        board.manager->enableObstacle(0, false);
        board.run(1.f);
        EXPECT_NEAR(board.at().x, 0.5f, 1e-3f);
    }
    // The overload with arguments reuses the caches of the earlier setup.
    {
        Board board;
        board.obstacle->isLeftRightMove = true;
        board.manager->enableObstacle(0, false);
        // Ends the first setup's motion so that it does not run alongside the second one. What
        // should remain of that setup is the cached marker value of 4.
        board.obstacle->stopMyTween();
        board.obstacle->transform().setPosition({1.f, 0.5f, 0.f});
        board.maxXMarker->setPosition({-9.f, 0.f, 0.f});
        // With the cached 4 and the 4 s passed here, x is 2.5 after 2 s. Reading the moved marker
        // again would give -4.
        board.manager->enableObstacleWithParams(0, 4.f, Ease::Linear, LoopType::Restart, false);
        board.run(2.f);
        EXPECT_NEAR(board.at().x, 2.5f, 1e-3f);
    }
}

TEST(ObstacleManager, PicksTheListAndRefusesIndexesOutsideIt) {
    Board board;
    // Compares addresses: the caller gets the manager's own list and not a copy.
    EXPECT_EQ(&board.manager->GetObstacleObjects(false), &board.manager->myLevelBasedObstacles);
    EXPECT_EQ(&board.manager->GetObstacleObjects(true), &board.manager->myObstacles);

    platform::ScopedLogCapture capture(board.rt.engine().log());
    board.manager->enableObstacle(0, true); // the general list is empty
    // The list holds one obstacle, so 1 is the first index past its end.
    board.manager->enableObstacle(1, false);
    board.manager->enableObstacle(-1, false);
    EXPECT_FALSE(board.obstacle->object().activeSelf());
    // Each refused call logs one line, and the obstacle stays switched off.
    EXPECT_EQ(capture.count("ObstacleManager"), 3);
}

} // namespace
