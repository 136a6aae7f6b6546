/*
 * Steps a looping scale-and-turn animation frame by frame and compares size and angle at known
 * times. The size swings between 1 and 1.35, half a second each way, while the turn keeps adding
 * 10 degrees per swing. Further tests start the loops part way through, disable and re-enable the
 * component, and destroy it to see its tweens go.
 */
#include "game/mask/LipstickAnimator.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenService.h"
#include "tests/support/TestWorld.h"

using engine::SceneObject;
using game::LipstickAnimator;

namespace {

SceneObject* MakeLipstick(testsupport::TestWorld& world, float beginTime) {
    SceneObject* o = world.Create("Lipstick");
    o->AddComponent<LipstickAnimator>()->beginTime = beginTime;
    return o;
}

TEST(LipstickAnimator, BobsBetweenRestAndFullSizeWhileTurningOnward) {
    testsupport::TestWorld world;
    SceneObject* lipstick = MakeLipstick(world, 0.0f);
    world.Step(30);  // 0.5 s: the end of the first swing
    EXPECT_NEAR(lipstick->LocalScale().x, 1.35f, 1e-3f);
    EXPECT_NEAR(lipstick->LocalScale().z, 1.35f, 1e-3f);
    EXPECT_NEAR(lipstick->LocalEuler().y, 10.0f, 0.05f);

    world.Step(30);  // 1 s: back at rest size, and the turn went on instead of back
    EXPECT_NEAR(lipstick->LocalScale().y, 1.0f, 1e-3f);
    EXPECT_NEAR(lipstick->LocalEuler().y, 20.0f, 0.05f);

    // Frame 150 ends the fifth swing: an odd count, so full size again, and 5 x 10 = 50 degrees.
    world.Step(90);  // 2.5 s: still running
    EXPECT_NEAR(lipstick->LocalScale().x, 1.35f, 1e-3f);
    EXPECT_NEAR(lipstick->LocalEuler().y, 50.0f, 0.05f);
}

TEST(LipstickAnimator, BeginTimeStartsTheLoopsPartWayThrough) {
    testsupport::TestWorld world;
    SceneObject* early = MakeLipstick(world, 0.0f);
    world.Step(15);  // 0.25 s
    SceneObject* late = MakeLipstick(world, 0.25f);
    world.Step();
    // Started a quarter second in, it shows what one started a quarter second earlier shows.
    EXPECT_NEAR(late->LocalScale().x, early->LocalScale().x, 1e-4f);
    EXPECT_NEAR(late->LocalEuler().y, early->LocalEuler().y, 1e-3f);
    // Rules out the two agreeing merely because both still sit at rest size.
    EXPECT_GT(late->LocalScale().x, 1.05f);
}

TEST(LipstickAnimator, DisablingStopsTheLoopsAndEnablingRestartsThemFromRest) {
    testsupport::TestWorld world;
    SceneObject* lipstick = MakeLipstick(world, 0.0f);
    auto* animator = lipstick->GetComponent<LipstickAnimator>();
    world.Step(20);
    animator->SetEnabled(false);
    const float frozen = lipstick->LocalScale().x;
    ASSERT_GT(frozen, 1.0f);
    world.Step(10);
    EXPECT_FLOAT_EQ(lipstick->LocalScale().x, frozen);

    animator->SetEnabled(true);
    world.Step(30);
    EXPECT_NEAR(lipstick->LocalScale().x, 1.35f, 1e-3f);
    world.Step(30);
    // A restart that took the frozen size as its rest would come back to that size instead of 1.
    EXPECT_NEAR(lipstick->LocalScale().x, 1.0f, 1e-3f) << "the bobbing drifted off its rest size";
}

TEST(LipstickAnimator, DestroyingKillsItsTweens) {
    testsupport::TestWorld world;
    SceneObject* lipstick = MakeLipstick(world, 0.0f);
    world.Step();
    engine::TweenService& tweens = world.Rt().Tweens();
    const size_t running = tweens.ActiveCount();
    ASSERT_GE(running, 2u);
    world.Rt().Destroy(lipstick->GetComponent<LipstickAnimator>());
    world.Step();
    // Exactly two fewer: the size and turn loops go, and other tweens would be left running.
    EXPECT_EQ(tweens.ActiveCount(), running - 2);
}

}  // namespace
