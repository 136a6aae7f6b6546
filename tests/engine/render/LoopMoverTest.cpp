#include "engine/render/LoopMover.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Two rotations are the same when they turn the axes alike (a quaternion and its negation
// are one rotation).
void ExpectSameTurn(const Quat& got, const Quat& want) {
    for (const Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        const Vec3 a = got * axis, b = want * axis;
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
}

TEST(LoopMoverTest, SpinsAboutYOverItsTiltAndTravels) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Spinner");
    o->SetLocalPosition(Vec3(1, 2, 3));
    o->SetLocalEuler(Vec3(20.0f, 10.0f, -15.0f));
    auto* mover = o->AddComponent<LoopMover>();
    mover->travel = Vec3(0, 0, 4);
    mover->period = 2.0f;
    mover->spinDegreesPerSecond = 90.0f;

    world.Step(60);  // one second: half a round trip, a quarter turn
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(20.0f, 100.0f, -15.0f)));
    EXPECT_NEAR(o->LocalPosition().z, 7.0f, 0.05f);
    EXPECT_NEAR(o->LocalPosition().x, 1.0f, 1e-5f);

    world.Step(240);  // four more seconds: past a whole turn, the angle wraps
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(20.0f, 100.0f + 360.0f, -15.0f)));
    EXPECT_NEAR(o->LocalPosition().z, 7.0f, 0.05f);
}

TEST(LoopMoverTest, ARotationWrittenByOthersIsWhereTheSpinGoesOn) {
    testsupport::TestWorld world;
    SceneObject* o = world.Create("Spinner");
    auto* mover = o->AddComponent<LoopMover>();
    mover->travel = Vec3(0.0f);
    mover->spinDegreesPerSecond = -60.0f;
    world.Step(30);
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(0.0f, -30.0f, 0.0f)));

    o->SetLocalEuler(Vec3(0.0f, 200.0f, 45.0f));
    world.Step(60);
    ExpectSameTurn(o->LocalRotation(), QuatFromEuler(Vec3(0.0f, 140.0f, 45.0f)));
}

}  // namespace
