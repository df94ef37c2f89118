// Bodies and contacts: resting, collision records, triggers moved by tweens, both sides
// hearing, compound bodies, and the world following the scene as objects die or switch off.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/tween/TweenManager.h"

using namespace physicstest;

namespace {

TEST(Contacts, FallingSphereRestsOnTheBoxAndBothSidesHearOneCollision) {
    World w;
    // The floor is 4 wide with its top at y = 0, so its edge is at x = 2 and a resting ball of
    // radius 0.5 has its centre at 0.5.
    SceneObject& floor = w.floor({4.f, 1.f, 4.f});
    auto& floorHears = floor.addComponent<Listener>();
    SceneObject& ball = w.object("ball", {0.3f, 3.f, -0.2f});
    SphereCollider& ballShape = w.sphere(ball, 0.5f);
    RigidBody& body = w.body(ball);
    auto& ballHears = ball.addComponent<Listener>();

    w.steps(250); // 5 s: falls, lands, settles
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "rests on the top face";
    EXPECT_NEAR(ball.transform().position().x, 0.3f, 1e-3f);
    EXPECT_LT(glm::length(body.velocity()), 1e-2f);
    EXPECT_TRUE(body.isSleeping()) << "a body at rest goes to sleep";
    ASSERT_EQ(ballHears.collisions(), 1) << "one entry per touch, however long it lasts";
    ASSERT_EQ(floorHears.collisions(), 1);
    EXPECT_EQ(ballHears.heard[0].step, floorHears.heard[0].step) << "the same step";
    EXPECT_EQ(ballHears.heard[0].collision.other, &floor);
    EXPECT_EQ(floorHears.heard[0].collision.other, &ball);
    EXPECT_EQ(floorHears.heard[0].collision.collider, &ballShape);
    EXPECT_EQ(floorHears.heard[0].collision.rigidBody, &body);
    EXPECT_EQ(ballHears.heard[0].collision.rigidBody, nullptr) << "the floor is static";
    EXPECT_EQ(ballShape.attachedRigidBody(), &body);
    EXPECT_EQ(floor.getComponent<Collider>()->attachedRigidBody(), nullptr);

    // Waking it and pushing it sideways off the edge: it leaves the floor and falls again.
    body.addForce({6.f, 0.f, 0.f}, ForceMode::VelocityChange);
    EXPECT_FALSE(body.isSleeping());
    w.steps(100);
    EXPECT_LT(ball.transform().position().y, -1.f);
}

TEST(Contacts, TheRecordCarriesPointsNormalsCollidersAndTheApproachVelocity) {
    World w;
    SceneObject& floor = w.floor();
    auto& floorHears = floor.addComponent<Listener>();
    BoxCollider* floorShape = floor.getComponent<BoxCollider>();
    SceneObject& ball = w.object("ball", {1.f, 5.f, 2.f});
    SphereCollider& ballShape = w.sphere(ball, 0.25f);
    RigidBody& body = w.body(ball);
    body.setVelocity({3.f, -10.f, 0.f});
    auto& ballHears = ball.addComponent<Listener>();
    Vec3 lastVelocity{0.f};
    ballHears.react = [&](Listener&, const Listener::Heard&) {};
    // One step at a time, so that lastVelocity keeps the value from just before the step in which
    // the touch is heard. The limit of 100 ends the loop if no touch comes; the ball needs about
    // 0.4 s, some 20 steps.
    for (int i = 0; i < 100 && floorHears.heard.empty(); ++i) {
        lastVelocity = body.velocity();
        w.steps(1);
    }
    ASSERT_EQ(floorHears.collisions(), 1);
    ASSERT_EQ(ballHears.collisions(), 1);
    const Collision& onFloor = floorHears.heard[0].collision;
    const Collision& onBall = ballHears.heard[0].collision;

    // The ball's velocity as it came into the step of the impact, not the bounced one.
    EXPECT_NEAR(onFloor.relativeVelocity.x, lastVelocity.x, 1e-3f);
    EXPECT_NEAR(onFloor.relativeVelocity.y, lastVelocity.y, 1e-3f);
    EXPECT_LT(onFloor.relativeVelocity.y, -10.f) << "it was falling faster than it was thrown";
    EXPECT_EQ(onBall.relativeVelocity, -onFloor.relativeVelocity);

    ASSERT_FALSE(onFloor.contacts.empty());
    ASSERT_EQ(onBall.contacts.size(), onFloor.contacts.size());
    for (std::size_t i = 0; i < onFloor.contacts.size(); ++i) {
        const ContactPoint& f = onFloor.contacts[i];
        const ContactPoint& b = onBall.contacts[i];
        EXPECT_NEAR(f.point.y, 0.f, 0.1f) << "on the floor's top, in world space";
        // The position is read after the impact step and the ball moves along x at 3 m/s, hence
        // the wide tolerance; it has no speed along z, so there the limit is tight.
        EXPECT_NEAR(f.point.x, ball.transform().position().x, 0.3f);
        EXPECT_NEAR(f.point.z, 2.f, 0.05f);
        EXPECT_NEAR(f.normal.y, -1.f, 1e-3f) << "from the ball towards the floor";
        EXPECT_NEAR(b.normal.y, 1.f, 1e-3f) << "from the floor towards the ball";
        EXPECT_EQ(f.thisCollider, floorShape);
        EXPECT_EQ(f.otherCollider, &ballShape);
        EXPECT_EQ(b.thisCollider, &ballShape);
        EXPECT_EQ(b.otherCollider, floorShape);
        EXPECT_EQ(b.point, f.point);
    }
}

TEST(Contacts, KinematicIronMovedByATweenEntersTriggersOnceAndBothSidesHear) {
    // The iron: a kinematic body with trigger colliders on a child, moved by a tween across
    // a gem (a static trigger) and an obstacle (a static solid collider).
    World w;
    SceneObject& iron = w.object("iron", {-4.f, 0.5f, 0.f});
    w.body(iron, true);
    auto& ironHears = iron.addComponent<Listener>();
    SceneObject& colliders = w.object("Colliders", {-4.f, 0.5f, 0.f}, &iron.transform());
    w.box(colliders, {1.f, 0.5f, 1.f}).isTrigger = true;
    auto& childHears = colliders.addComponent<Listener>();
    SceneObject& gem = w.object("gem", {-1.f, 0.5f, 0.f});
    w.sphere(gem, 0.3f).isTrigger = true;
    auto& gemHears = gem.addComponent<Listener>();
    SceneObject& obstacle = w.object("obstacle", {2.f, 0.5f, 0.f});
    w.box(obstacle, {0.5f, 1.f, 3.f});
    auto& obstacleHears = obstacle.addComponent<Listener>();

    w.steps(5);
    EXPECT_TRUE(ironHears.heard.empty());
    w.rt.engine().tweens().moveX(iron.transform(), 4.f, 1.f);
    w.steps(60);
    ASSERT_NEAR(iron.transform().position().x, 4.f, 1e-4f);

    // The body's object and the collider's object both hear each trigger, once.
    ASSERT_EQ(ironHears.triggers(), 2);
    EXPECT_EQ(ironHears.heard[0].other, gem.getComponent<Collider>());
    EXPECT_EQ(ironHears.heard[1].other, obstacle.getComponent<Collider>());
    EXPECT_EQ(childHears.triggers(), 2);
    EXPECT_EQ(ironHears.collisions(), 0) << "a trigger is never a collision";
    ASSERT_EQ(gemHears.triggers(), 1);
    // Listeners are told of the collider that touched, which is the child's, and not of the object
    // that carries the body.
    EXPECT_EQ(gemHears.heard[0].other, colliders.getComponent<Collider>());
    EXPECT_EQ(gemHears.heard[0].step, ironHears.heard[0].step);
    ASSERT_EQ(obstacleHears.triggers(), 1);

    // Back over the obstacle: a new touch, a new entry.
    w.rt.engine().tweens().moveX(iron.transform(), 0.f, 0.5f);
    w.steps(30);
    EXPECT_EQ(obstacleHears.triggers(), 2);
}

TEST(Contacts, AKinematicPusherStrikesWithTheSpeedItIsMovedAt) {
    World w;
    w.floor();
    SceneObject& ball = w.object("ball", {0.f, 0.3f, 0.f});
    w.sphere(ball, 0.3f);
    RigidBody& body = w.body(ball);
    auto& ballHears = ball.addComponent<Listener>();
    SceneObject& pusher = w.object("pusher", {-3.f, 0.3f, 0.f});
    w.box(pusher, {0.4f, 0.4f, 2.f});
    w.body(pusher, true);
    w.steps(20);
    ballHears.heard.clear(); // the landing
    // The gap is 2.5 m, from the pusher's front at -2.8 to the ball's side at -0.3, so about 25
    // moves of 0.1 m close it; 40 is a limit against a touch that never comes.
    for (int i = 0; i < 40 && ballHears.collisions() == 0; ++i) {
        pusher.transform().translate({0.1f, 0.f, 0.f}); // 5 m/s at 0.02 s a step
        w.steps(1);
    }
    ASSERT_EQ(ballHears.collisions(), 1);
    const Collision& hit = ballHears.heard[0].collision;
    EXPECT_EQ(hit.other, &pusher);
    // Moving a kinematic body's transform counts as speed, 0.1 m / 0.02 s = 5 m/s, unlike a
    // dynamic body, which is teleported and keeps its own velocity.
    EXPECT_NEAR(hit.relativeVelocity.x, 5.f, 0.05f) << "the pusher's speed, the ball at rest";
    EXPECT_NEAR(hit.contacts[0].normal.x, 1.f, 0.05f) << "from the pusher towards the ball";
    w.steps(5);
    EXPECT_GT(body.velocity().x, 3.f) << "pushed along";
}

TEST(Contacts, TweenedStaticObstacleEnteringTheIronsTriggerIsATriggerEntry) {
    World w;
    SceneObject& iron = w.object("iron", {0.f, 0.5f, 0.f});
    w.body(iron, true);
    w.box(iron, {1.f, 0.5f, 1.f}).isTrigger = true;
    auto& ironHears = iron.addComponent<Listener>();
    SceneObject& obstacle = w.object("rolling pin", {0.f, 0.5f, 5.f});
    SceneObject& part = w.object("handle", {0.f, 0.5f, 5.f}, &obstacle.transform());
    w.box(part, {3.f, 0.3f, 0.3f});
    w.steps(3);
    w.rt.engine().tweens().moveZ(obstacle.transform(), -5.f, 1.f);
    // The handle runs from z = 5 and meets the iron's box once its centre is at 0.65, under half
    // of the 10 m path, so 30 of the tween's 50 steps take it there.
    w.steps(30);
    ASSERT_EQ(ironHears.triggers(), 1) << "the child collider moved with its tweened parent";
    EXPECT_EQ(ironHears.heard[0].other, part.getComponent<Collider>());
    EXPECT_LT(ironHears.heard[0].step, 30u);
}

TEST(Contacts, PairsWithoutAnyBodyOrWithoutADynamicOneMakeNoCollision) {
    // Static against static, kinematic against static and kinematic against kinematic solids
    // overlap silently; a trigger between two static colliders needs a body too.
    World w;
    SceneObject& a = w.object("a", {0.f, 0.f, 0.f});
    w.box(a, Vec3(1.f));
    auto& aHears = a.addComponent<Listener>();
    SceneObject& b = w.object("b", {0.2f, 0.f, 0.f});
    w.box(b, Vec3(1.f));
    SceneObject& c = w.object("c", {0.f, 0.2f, 0.f});
    // This static trigger overlaps all four other boxes. With a and b no side of the pair has a
    // body, so a must hear nothing from it.
    w.box(c, Vec3(1.f)).isTrigger = true;
    SceneObject& k1 = w.object("k1", {0.f, 0.f, 0.2f});
    w.box(k1, Vec3(1.f));
    w.body(k1, true);
    auto& kHears = k1.addComponent<Listener>();
    SceneObject& k2 = w.object("k2", {0.f, 0.1f, 0.2f});
    w.box(k2, Vec3(1.f));
    w.body(k2, true);
    w.steps(10);
    EXPECT_EQ(aHears.collisions(), 0);
    EXPECT_EQ(aHears.triggers(), 0);
    EXPECT_EQ(kHears.collisions(), 0);
    EXPECT_EQ(kHears.triggers(), 1) << "only the static trigger, through k1's body";
}

TEST(Contacts, CompoundBodyMovesAsOneAndItsObjectHearsItsChildrensContacts) {
    World w;
    w.floor();
    SceneObject& table = w.object("table", {0.f, 0.95f, 0.f}); // a short drop, so it does not bounce
    RigidBody& body = w.body(table);
    body.mass = 4.f;
    auto& tableHears = table.addComponent<Listener>();
    w.box(table, {2.f, 0.2f, 1.f});
    SceneObject& leftLeg = w.object("left leg", {-0.9f, 0.45f, 0.f}, &table.transform());
    BoxCollider& leftShape = w.box(leftLeg, {0.2f, 0.8f, 0.2f});
    SceneObject& rightLeg = w.object("right leg", {0.9f, 0.45f, 0.f}, &table.transform());
    BoxCollider& rightShape = w.box(rightLeg, {0.2f, 0.8f, 0.2f});
    auto& legHears = rightLeg.addComponent<Listener>();
    // Asked before any step: which body a collider belongs to follows from its parents and does
    // not wait for the world to run.
    EXPECT_EQ(leftShape.attachedRigidBody(), &body);
    // Three boxes under one body count as one object; a collider without a body counts by itself,
    // which is why taking a leg off raises the count to 3.
    EXPECT_EQ(w.physics().objectCount(), 2u) << "the floor and one body";

    w.steps(150);
    // Lands on its legs: the top at leg length plus half its thickness, level.
    EXPECT_NEAR(table.transform().position().y, 0.9f, 0.03f);
    EXPECT_NEAR(leftLeg.transform().position().y, 0.4f, 0.03f);
    EXPECT_LT(angleBetween(table.transform().rotation(), Quat(1, 0, 0, 0)), 2.f);
    // One entry per leg for the table's object, naming the leg; the leg hears only its own.
    ASSERT_EQ(tableHears.collisions(), 2);
    std::vector<Collider*> legs;
    // Both entries name the floor as the other side, so only thisCollider in the contact points
    // tells the legs apart. The order of the two is left open, hence the search below.
    for (const auto& h : tableHears.heard) {
        ASSERT_FALSE(h.collision.contacts.empty());
        legs.push_back(h.collision.contacts[0].thisCollider);
    }
    EXPECT_TRUE(std::find(legs.begin(), legs.end(), &leftShape) != legs.end());
    EXPECT_TRUE(std::find(legs.begin(), legs.end(), &rightShape) != legs.end());
    ASSERT_EQ(legHears.collisions(), 1);
    EXPECT_EQ(legHears.heard[0].collision.contacts[0].thisCollider, &rightShape);

    // A leg taken off the table is a static collider of its own; put back, it moves with it.
    rightLeg.transform().setParent(nullptr);
    w.steps(1);
    EXPECT_EQ(rightShape.attachedRigidBody(), nullptr);
    EXPECT_EQ(leftShape.attachedRigidBody(), &body);
    EXPECT_EQ(w.physics().objectCount(), 3u);
    rightLeg.transform().setParent(&table.transform());
    w.steps(1);
    EXPECT_EQ(rightShape.attachedRigidBody(), &body);
    EXPECT_EQ(w.physics().objectCount(), 2u);
}

TEST(Contacts, AColliderTurnedTriggerOnAKinematicTrayLetsTheBallThrough) {
    World w;
    w.floor();
    SceneObject& tray = w.object("tray", {0.f, 1.f, 0.f});
    w.body(tray, true);
    auto& trayHears = tray.addComponent<Listener>();
    SceneObject& plate = w.object("plate", {0.f, 1.f, 0.f}, &tray.transform());
    BoxCollider& plateShape = w.box(plate, {2.f, 0.2f, 2.f});
    SceneObject& ball = w.object("ball", {0.f, 1.5f, 0.f});
    w.sphere(ball, 0.3f);
    w.body(ball);
    w.steps(50);
    EXPECT_NEAR(ball.transform().position().y, 1.4f, 0.02f) << "held by the tray";
    EXPECT_EQ(trayHears.collisions(), 1);
    // isTrigger is a plain field, so shapeChanged has to announce the edit. The ball is already
    // lying on the plate at that moment, and the former collision still has to give way to a fresh
    // trigger entry.
    plateShape.isTrigger = true;
    plateShape.shapeChanged();
    w.steps(50);
    EXPECT_NEAR(ball.transform().position().y, 0.3f, 0.02f) << "fell through onto the floor";
    EXPECT_EQ(plateShape.attachedRigidBody(), w.scene.find("tray")->getComponent<RigidBody>());
    EXPECT_EQ(trayHears.triggers(), 1) << "and the tray heard it as a trigger";
}

TEST(Contacts, InactiveObjectsLeaveTheWorldAtOnceAndComeBack) {
    World w;
    SceneObject& floor = w.floor();
    auto& floorHears = floor.addComponent<Listener>();
    SceneObject& ball = w.object("ball", {0.f, 0.5f, 0.f});
    w.sphere(ball, 0.5f);
    RigidBody& body = w.body(ball);
    w.steps(20);
    ASSERT_EQ(floorHears.collisions(), 1);
    const std::size_t before = w.physics().objectCount();

    ball.setActive(false);
    EXPECT_EQ(w.physics().objectCount(), before - 1) << "gone at once, not at the next step";
    EXPECT_FALSE(body.inWorld());
    w.steps(20);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "an inactive body does not fall";
    EXPECT_EQ(floorHears.collisions(), 1);

    ball.setActive(true);
    w.steps(2);
    EXPECT_TRUE(body.inWorld());
    EXPECT_EQ(floorHears.collisions(), 2) << "back in the world, a new touch";

    // The floor switched off: the ball falls through; a disabled collider counts as gone too.
    floor.getComponent<Collider>()->setEnabled(false);
    // In 0.6 s of free fall the ball drops some 1.8 m from 0.5, far past the limit; if it had
    // stayed resting on a floor that is gone, it would still be at 0.5.
    w.steps(30);
    EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST(Contacts, DestroyedOrSwitchedOffInACallbackIsNeverHeardOfAgain) {
    // Two triggers of the iron enter the same gem in the same step. Whatever the first
    // callback does to the gem (switch it off, destroy it), nobody hears of it a second time.
    enum class Fate { SwitchedOff, Destroyed, DestroyedWithIron };
    for (Fate fate : {Fate::SwitchedOff, Fate::Destroyed, Fate::DestroyedWithIron}) {
        World w;
        SceneObject& iron = w.object("iron", {-3.f, 0.f, 0.f});
        w.body(iron, true);
        auto& ironHears = iron.addComponent<Listener>();
        // The parts cover z from -0.35 to -0.05 and from 0.05 to 0.35, so a gem of radius 0.3 at
        // the origin overlaps both.
        for (float z : {-0.2f, 0.2f}) {
            SceneObject& part = w.object("part", {-3.f, 0.f, z}, &iron.transform());
            w.box(part, {0.6f, 0.6f, 0.3f}).isTrigger = true;
        }
        SceneObject& gem = w.object("gem", {0.f, 0.f, 0.f});
        Collider* gemShape = &w.sphere(gem, 0.3f);
        gemShape->isTrigger = true;
        std::vector<Listener::Heard> ironSaw, gemSaw; // outlive the objects
        // Listeners die with their objects, so what they heard is written to journals outside
        // them, which can still be read after a destroy.
        gem.addComponent<Listener>().journal = &gemSaw;
        ironHears.journal = &ironSaw;
        // A second gem in the same place is the control: dropping the entries of the first must
        // not swallow those of its neighbour.
        SceneObject& other = w.object("other gem", {0.f, 0.f, 0.f});
        w.sphere(other, 0.3f).isTrigger = true;
        ironHears.react = [&](Listener&, const Listener::Heard& h) {
            if (h.other != gemShape) return;
            if (fate == Fate::SwitchedOff) gem.setActive(false);
            if (fate == Fate::Destroyed) w.scene.destroy(gem);
            if (fate == Fate::DestroyedWithIron) {
                w.scene.destroy(gem);
                w.scene.destroy(iron);
            }
        };
        w.steps(2);
        iron.transform().setPosition({0.f, 0.f, 0.f}); // both parts over the gem at once
        w.steps(1);
        int gemEntries = 0;
        std::size_t gemAt = 0;
        for (std::size_t i = 0; i < ironSaw.size(); ++i)
            if (ironSaw[i].other == gemShape) {
                ++gemEntries;
                gemAt = i;
            }
        EXPECT_EQ(gemEntries, 1) << static_cast<int>(fate);
        // At most one, not exactly one: the iron's callback may remove the gem before the gem's
        // own listener has been called.
        EXPECT_LE(Listener::triggersIn(gemSaw), 1) << static_cast<int>(fate);
        // With the iron gone too, its journal has to end at the gem's entry. The other gem may or
        // may not have come before that, so its entries are not counted here.
        if (fate == Fate::DestroyedWithIron)
            EXPECT_EQ(gemAt + 1, ironSaw.size()) << "nothing after the iron's own destruction";
        else
            EXPECT_EQ(Listener::triggersIn(ironSaw) - gemEntries, 2) << "the other gem is still heard from both parts";
        w.steps(10); // the destruction, and steps after it
        if (fate == Fate::SwitchedOff) {
            // Left in place, the reaction would switch the gem off again at the first entry and
            // the second part would never be heard.
            ironHears.react = nullptr;
            const int before = Listener::triggersIn(gemSaw);
            gem.setActive(true); // back: a new touch, once per part
            w.steps(1);
            EXPECT_EQ(Listener::triggersIn(gemSaw), before + 2) << "one entry per part, both parts at once";
        }
    }
}

TEST(Contacts, DestroyingBodiesMidContactLeavesNothingDangling) {
    // Under ASan this proves the world lets go of freed colliders and bodies: a pile resting
    // on a floor loses objects every few steps, from callbacks and from plain code.
    World w;
    SceneObject& floor = w.floor();
    auto& floorHears = floor.addComponent<Listener>();
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 12; ++i) {
        // Boxes of size 1 spaced 1.1 apart start without overlap, the lowest 0.1 above the floor;
        // the shift of 0, 0.3 or 0.6 along x makes the pile uneven.
        SceneObject& b = w.object("box " + std::to_string(i),
                                  {0.3f * static_cast<float>(i % 3), 0.6f + 1.1f * static_cast<float>(i), 0.f});
        w.box(b, Vec3(1.f));
        w.body(b);
        boxes.push_back(&b);
    }
    floorHears.react = [&](Listener&, const Listener::Heard& h) {
        // Destroys the box from inside the callback that reports it, while the world is still
        // handing out that step's contacts.
        if (h.other && h.other->object().name() == "box 0") w.scene.destroy(h.other->object());
    };
    w.steps(60);
    // Odd boxes go: 1, 5 and 9 are switched off first and so have left the world before the
    // destroy, while 3, 7 and 11 are destroyed while active.
    for (std::size_t i = 1; i < boxes.size(); i += 2) {
        if (i % 4 == 1) boxes[i]->setActive(false);
        w.scene.destroy(*boxes[i]);
        w.steps(3);
    }
    w.steps(60);
    EXPECT_EQ(w.scene.find("box 0"), nullptr);
    // Starts at 2 because the pointer to box 0 dangles by now. The survivors are the even boxes;
    // with half a side of 0.5 their centres cannot sit below 0.3 unless one sank into the floor.
    for (std::size_t i = 2; i < boxes.size(); i += 2) EXPECT_GT(boxes[i]->transform().position().y, 0.3f);
}

} // namespace
