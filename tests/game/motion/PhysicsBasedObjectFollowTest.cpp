/*
 * Throws a body at a target and checks its launch velocity, its flight, its pauses and its end.
 * The component steers the body on each physics step while its remaining time runs down, and calls
 * its completion action when that time is nearly used up. A counter on a separate object records
 * those calls, so it can still be read after the thrown object is gone. The tests use frames as
 * long as a physics step, which lets them turn step counts into seconds.
 */
#include "game/motion/PhysicsBasedObjectFollow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "framework/Events.h"
#include "tests/game/motion/MotionProbe.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::PhysicsBasedObjectFollow;
using OrvGameBase::Easing;

// Sets a target 10 units ahead and 2 up, and a small sphere at the origin with a flight time of 1
// s. Nothing starts the flight yet; each test does that by autoInit or a direct call.
struct Flight : ::testing::Test {
    Flight() {
        target = world.Create("Target");
        target->SetPosition(Vec3(0, 2, 10));
        SceneObject* thrown = world.Create("Thrown");
        thrown->AddComponent<engine::SphereCollider>()->radius = 0.2f;
        body = thrown->AddComponent<engine::RigidBody>();
        follow = thrown->AddComponent<PhysicsBasedObjectFollow>();
        follow->target = engine::Ref<SceneObject>(target);
        follow->timeRemaining = 1.0f;
        motiontest::CallCounter::Register();  // before it is made, so it has its type
        counter = world.Create("Counter")->AddComponent<motiontest::CallCounter>();
        follow->onComplete = counter->Action();
    }
    // Frames of 1/50 s, one physics step each.
    void Steps(int n) { world.Step(n, 0.02); }

    testsupport::TestWorld world;
    SceneObject* target = nullptr;
    engine::RigidBody* body = nullptr;
    PhysicsBasedObjectFollow* follow = nullptr;
    motiontest::CallCounter* counter = nullptr;
};

TEST_F(Flight, LaunchVelocityFollowsTheBallisticFormula) {
    world.Step();
    const float g = world.Rt().Service<engine::PhysicsWorld>().Gravity().y;
    struct Case {
        Vec3 from, to;
        float t, height;
    };
    const Case cases[] = {
        {Vec3(0), Vec3(0, 0, 10), 1.0f, 1.0f},
        {Vec3(1, 2, 3), Vec3(-3, 0, 11), 2.0f, 1.0f},
        {Vec3(0), Vec3(0, 4, 4), 0.5f, 0.0f},  // straight pursuit: no arc term
    };
    for (const Case& c : cases) {
        follow->heightModifier = c.height;
        const Vec3 v = follow->CalculateTrajectoryVelocity(c.from, c.to, c.t);
        EXPECT_NEAR(v.x, (c.to.x - c.from.x) / c.t, 1e-4f);
        EXPECT_NEAR(v.z, (c.to.z - c.from.z) / c.t, 1e-4f);
        // Gravity points down, so the last term adds upward speed. In the second case, with g =
        // -9.81, the result is (-2 + 0.5 * 9.81 * 4) / 2 = 8.81. A height of 0 leaves just the
        // straight line to the target.
        EXPECT_NEAR(v.y, (c.to.y - c.from.y + c.height * -0.5f * g * c.t * c.t) / c.t, 1e-4f);
    }
    // A flight time of zero is held at one step instead of dividing by zero.
    const Vec3 v = follow->CalculateTrajectoryVelocity(Vec3(0), Vec3(0, 0, 1), 0.0f);
    EXPECT_TRUE(std::isfinite(v.y) && std::isfinite(v.z));
    // The distance of 1 is covered in a single step, so with a step of 0.02 s the speed is 50.
    EXPECT_NEAR(v.z, 1.0f / world.Rt().GetTime().physicsStep, 1e-2f);
}

TEST_F(Flight, ArcsOntoTheTargetWhenItsTimeRunsOutThenCompletesOnce) {
    follow->autoInit = true;
    float highest = 0.0f;
    int stepsToComplete = 0;
    // The loop is bounded at 80 steps, or 1.6 s, so a flight that never completes fails the test
    // and does not hang it.
    for (int i = 0; i < 80 && !follow->isCompleted; ++i) {
        Steps(1);
        highest = std::max(highest, body->Owner()->Position().y);
        ++stepsToComplete;
    }
    ASSERT_TRUE(follow->isCompleted);
    // It completes when the remaining time reaches the dead zone: about 0.9 s in.
    EXPECT_NEAR(stepsToComplete * 0.02f, 0.9f, 0.06f);
    // The flight ends about 0.1 s early at roughly 10 units per second, so the body is still about
    // one unit short of the target.
    EXPECT_LT(glm::length(body->Owner()->Position() - target->Position()), 1.5f);
    EXPECT_GT(highest, 2.3f);  // an arc above both ends (peak 2.43), not a straight line
    EXPECT_EQ(counter->hits, 1);
    Steps(20);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(Flight, AddedTimeRunsDownThenTheFixedTimeHolds) {
    follow->fixedTimeRemaining = true;
    follow->autoInit = true;
    // One step lets the component start before time is added, and by then it has 1 s as its
    // default.
    Steps(1);
    follow->TemporaryAddTimeRemaining(2.0f);
    // The added 2 s go on top of the fixed 1 s. After 50 steps 2 s are left, and the next 60
    // steps, 1.2 s, would go below 1 if the fixed time did not hold there.
    EXPECT_FLOAT_EQ(follow->timeRemaining, 3.0f);
    Steps(50);
    EXPECT_NEAR(follow->timeRemaining, 2.0f, 0.03f);
    Steps(60);
    EXPECT_FLOAT_EQ(follow->timeRemaining, 1.0f);
    EXPECT_FLOAT_EQ(follow->defaultTimeRemaining, 1.0f);
    // The remaining time stays at 1 and never gets down to the dead zone, so the flight does not
    // complete.
    EXPECT_FALSE(follow->isCompleted);
}

TEST_F(Flight, ATargetOutOfRangeGetsNoCorrection) {
    // The target is about 10.2 units away, the root of 2 * 2 + 10 * 10, and so outside this range.
    follow->maxDistance = 5.0f;
    follow->autoInit = true;
    // Without gravity nothing else moves the body, so a velocity of exactly zero proves that no
    // correction was applied.
    body->SetUseGravity(false);
    Steps(10);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(follow->timeRemaining, 1.0f);
}

TEST_F(Flight, ACollisionPausesSteeringForItsTimeOrForGood) {
    for (float pause : {0.2f, 0.0f}) {
        // A pause of 0.2 s is over after 10 of the 15 steps below. Zero does not mean a short
        // pause: steering stays off.
        follow->stopOnCollisionForATime = pause;
        follow->SetTargetAndBegin({engine::Ref<SceneObject>(target)}, 1.0f, 100.0f, false, nullptr);
        // The handler is called directly with an empty collision, so no real contact has to be
        // arranged.
        follow->OnCollisionStarted(engine::Collision{});
        EXPECT_FALSE(follow->isSimulated);
        Steps(15);
        EXPECT_EQ(follow->isSimulated, pause > 0.0f) << pause;
    }
}

TEST_F(Flight, LifetimeEndsTheObjectAndCompletesIfItHadNot) {
    follow->lifeTime = 0.5f;
    follow->stopOnCollisionForATime = 0.0f;
    follow->autoInit = true;
    Steps(1);
    follow->OnCollisionStarted(engine::Collision{});  // never arrives
    // A reference that can tell whether its object still exists. The plain pointers to the body
    // and the component must not be used once the object has been destroyed.
    engine::Ref<SceneObject> thrown(body->Owner());
    // By now 31 steps or 0.62 s have passed, more than the lifetime of 0.5 s but less than the
    // flight time of 1 s. The 25 steps after that bring it to 1.12 s, past both.
    Steps(30);
    EXPECT_TRUE(thrown.Alive());  // the lifetime is at least the flight time
    Steps(25);
    EXPECT_FALSE(thrown.Alive());
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(Flight, StartsOnItsBusEvent) {
    follow->autoInit = true;
    follow->initOn = OrvGameBase::EventName::PlayerInputDecided;
    follow->SetEnabled(false);  // subscribes when enabled, as a loaded scene does
    follow->SetEnabled(true);
    // Although autoInit is set, these steps must not start the flight, because an event to wait
    // for has been chosen.
    Steps(5);
    EXPECT_FALSE(follow->isSimulated);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::PlayerInputDecided, engine::Arg());
    EXPECT_TRUE(follow->isSimulated);
}

}  // namespace
