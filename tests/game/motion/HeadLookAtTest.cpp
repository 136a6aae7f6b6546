/*
 * Checks how look-at and hand weights fade over time and where the smoothed look point lies
 * meanwhile. Each test puts a component on a small humanoid, gives it a target, runs a number of
 * frames and compares the weight with the share of the fade that has passed. Sixty frames make one
 * second, so 30 frames are half of a one-second fade. The components' own fields show the fade,
 * and the animator's weights show what reached the rig.
 */
#include "game/motion/HeadLookAt.h"

#include <gtest/gtest.h>

#include "engine/core/Arg.h"
#include "game/motion/HandIKTarget.h"
#include "game/motion/HeadLookAtTransform.h"
#include "tests/game/motion/LookAtRig.h"

namespace {

using engine::Vec3;
using game::HandIKTarget;
using game::HeadLookAt;
using game::HeadLookAtTransform;
using motiontest::Humanoid;

// Places the looker at the origin and two possible targets 6 units ahead, 4 units to either side.
// The world is declared first because members are built in that order and each humanoid needs it.
struct LookAt : ::testing::Test {
    testsupport::TestWorld world;
    Humanoid looker{world, "Looker", Vec3(0, 0, 0)};
    Humanoid first{world, "First", Vec3(-4, 0, 6)};
    Humanoid second{world, "Second", Vec3(4, 0, 6)};
};

TEST_F(LookAt, WeightFadesInToItsCapAndTheHeadTurns) {
    auto* look = looker.root->AddComponent<HeadLookAt>();
    look->SetMaxWeight(0.5f);
    look->LookAtTo(first.animator);
    world.Step(15);  // a quarter of the 1 s fade
    EXPECT_NEAR(look->lookAtWeight, 0.25f, 0.02f);
    // Together with the first 15 frames this is 1.25 s, enough for a full weight of 1, so the
    // value 0.5 can only come from the cap.
    world.Step(60);
    EXPECT_FLOAT_EQ(look->lookAtWeight, 0.5f);
    EXPECT_FLOAT_EQ(looker.animator->LookAtWeight(), 0.5f);
    // Switched from no target: no glide, the point is the head at once.
    EXPECT_NEAR(glm::length(look->lastSmoothLookTarget - first.head->Position()), 0.0f, 1e-4f);
    EXPECT_LT(looker.head->Forward().x, -0.05f);  // turned toward the left-hand character
}

TEST_F(LookAt, SwitchingTargetsGlidesWhileTheWeightStaysUp) {
    auto* look = looker.root->AddComponent<HeadLookAt>();
    look->LookAtTo(first.animator);
    world.Step(70);
    // This goes through the overload that takes an event argument. The cast makes the argument
    // hold a pointer to the base class Component.
    look->LookAt(engine::Arg(static_cast<engine::Component*>(second.animator)));
    world.Step(30);  // half the glide
    // The heads are at x = -4 and x = 4, so halfway the point is near x = 0. One frame of an even
    // glide covers 8 / 60, about 0.13, which the tolerance of 0.15 allows for.
    const Vec3 mid = (first.head->Position() + second.head->Position()) * 0.5f;
    EXPECT_NEAR(glm::length(look->lastSmoothLookTarget - mid), 0.0f, 0.15f);
    EXPECT_FLOAT_EQ(look->lookAtWeight, 1.0f);
    world.Step(32);
    EXPECT_NEAR(glm::length(look->lastSmoothLookTarget - second.head->Position()), 0.0f, 1e-4f);
}

TEST_F(LookAt, TheTransformLookerFadesOutTwiceAsFast) {
    auto* byAnimator = looker.root->AddComponent<HeadLookAt>();
    // This looker is given a plain scene object as its target, where the other one is given an
    // animator.
    auto* byObject = first.root->AddComponent<HeadLookAtTransform>();
    byAnimator->LookAtTo(second.animator);
    byObject->LookAtTo(second.root);
    world.Step(70);
    ASSERT_FLOAT_EQ(byAnimator->lookAtWeight, 1.0f);
    ASSERT_FLOAT_EQ(byObject->lookAtWeight, 1.0f);
    // Both calls act on the component and not on its object. The components keep updating
    // afterwards, which is what lets the weights run down.
    byAnimator->SetActive(false);
    byObject->SetActive(false);
    // Half a second takes the first weight from 1 to 0.5, while the second, at double speed, has
    // just reached 0.
    world.Step(30);
    EXPECT_NEAR(byAnimator->lookAtWeight, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(byObject->lookAtWeight, 0.0f);
    world.Step(31);
    EXPECT_FLOAT_EQ(byAnimator->lookAtWeight, 0.0f);
}

TEST_F(LookAt, AHiddenTargetFadesOutAndAZeroDurationIsInstant) {
    auto* look = looker.root->AddComponent<HeadLookAt>();
    look->lookAtTargetChangeDuration = 0.0f;
    look->LookAtTo(first.animator);
    world.Step();
    EXPECT_FLOAT_EQ(look->lookAtWeight, 1.0f);
    first.root->SetActive(false);
    world.Step();
    EXPECT_FLOAT_EQ(look->lookAtWeight, 0.0f);
    // A duration of zero must not end up as a division by zero, which could put a NaN into the
    // animator's weight.
    EXPECT_FALSE(std::isnan(looker.animator->LookAtWeight()));
}

TEST_F(LookAt, HandsFadeTowardTheirTargetsAndOutWhenReleased) {
    engine::SceneObject* left = world.Create("Left grip");
    left->SetPosition(Vec3(-0.5f, 1.2f, 0.4f));
    engine::SceneObject* right = world.Create("Right grip");
    right->SetPosition(Vec3(0.5f, 1.2f, 0.4f));
    auto* hands = looker.root->AddComponent<HandIKTarget>();
    hands->SetLeftHandObject(left);
    hands->SetRightHandObject(right);
    world.Step();  // started with its start weight, 0
    EXPECT_FLOAT_EQ(hands->leftHandWeightTarget, 0.0f);
    hands->SetWeight(1.0f);
    world.Step(30);
    EXPECT_NEAR(hands->leftHandWeightCurrent, 0.5f, 0.02f);
    world.Step(31);
    EXPECT_FLOAT_EQ(hands->leftHandWeightCurrent, 1.0f);
    EXPECT_FLOAT_EQ(looker.animator->IKPositionWeight(engine::IKGoal::RightHand), 1.0f);
    // The grip is within reach: it lies about 0.54 from the shoulder at (0.2, 1.4, 0), and the two
    // arm segments add up to 0.6. A grip further away than that could not be met by the hand.
    EXPECT_LT(glm::length(looker.animator->rightHand->Position() - right->Position()), 0.05f);
    // A null object releases this hand only. It fades out over the same second, and the right hand
    // keeps its full weight.
    hands->SetLeftHandObject(nullptr);
    world.Step(30);
    EXPECT_NEAR(hands->leftHandWeightCurrent, 0.5f, 0.02f);
    world.Step(31);
    EXPECT_FLOAT_EQ(hands->leftHandWeightCurrent, 0.0f);
    EXPECT_FLOAT_EQ(hands->rightHandWeightCurrent, 1.0f);
    EXPECT_FLOAT_EQ(looker.animator->IKRotationWeight(engine::IKGoal::LeftHand), 0.0f);
}

}  // namespace
