/*
 * Checks a saw blade that slides along its rail between -limit and +limit, and the signed hit
 * vector its trigger sends. Motion is read as local x under the rail, a hit from the event raised
 * at a mask. The expected ends and step counts rest on the fixture's limit of 2 and duration of
 * 0.5.
 */
#include "game/course/SawAnimator.h"

#include <gtest/gtest.h>

#include "tests/game/course/MovingHazards.h"
#include "tests/support/EventRecorder.h"

namespace {

using coursetest::ExpectSignFollowsMotion;
using coursetest::MovingHazard;
using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;

TEST_F(MovingHazard, SawSlidesBetweenItsEndsAndSignsItsHitByItsWay) {
    auto* saw = Saw(true);
    float lowest = 0, highest = 0;
    ExpectSignFollowsMotion(world, trigger, [&] {
        const float x = saw->Owner()->LocalPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        return x;
    });
    EXPECT_NEAR(lowest, -2.0f, 0.05f);
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    // The blade keeps turning.
    const Vec3 a = saw->Owner()->LocalEuler();
    world.Step(3);
    EXPECT_NE(saw->Owner()->LocalEuler().z, a.z);
}

TEST_F(MovingHazard, SawStartedPastItsSlideBeginsAtTheFarEnd) {
    auto* saw = Saw(true, 5.0f);
    world.Step();
    // A start of 5 lies past the limit of 2 and is held at 2, from where the blade can only go
    // back.
    EXPECT_NEAR(saw->Owner()->LocalPosition().x, 2.0f, 0.05f);
    world.Step(10);
    EXPECT_LT(saw->Owner()->LocalPosition().x, 1.5f);
}

TEST_F(MovingHazard, WithoutATriggerTheyMoveButStopTracking) {
    auto* saw = Saw(false);
    auto* bag = Bag(false);
    world.Step(3);
    // Both components are off by now, yet the checks below see movement, so the motion does not
    // depend on their being enabled.
    EXPECT_FALSE(saw->Enabled());
    EXPECT_FALSE(bag->Enabled());
    const float x = saw->Owner()->LocalPosition().x;
    const float z = bag->Owner()->Euler().z;
    world.Step(5);
    EXPECT_NE(saw->Owner()->LocalPosition().x, x);
    EXPECT_NE(bag->Owner()->Euler().z, z);
}

TEST_F(MovingHazard, SawHitsAMaskWithItsSignedForce) {
    Saw(true);
    testsupport::EventRecorder events;
    SceneObject* mask = coursetest::MakeMask(
        world, {.name = "mask", .tag = "Player", .merge = false, .position = Vec3(3, 0, 10)});
    // The blade slides toward +x at first, into the mask at the slide's end.
    world.Step(40);
    const auto hits = events.ArgsOf(EventName::RemoveMaskParts);
    ASSERT_EQ(hits.size(), 1u);
    // The blade was moving toward +x at the contact, so x is +3; on the way back it would be -3.
    EXPECT_EQ(hits[0].As<Vec3>(), Vec3(3, 2, 1));
    EXPECT_EQ(game::OrvEventTrigger::TriggerAutoIndex, coursetest::Index(mask));
}

}  // namespace
