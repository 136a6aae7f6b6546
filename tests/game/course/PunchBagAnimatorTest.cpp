#include "game/course/PunchBagAnimator.h"

#include <gtest/gtest.h>

#include "framework/Events.h"
#include "game/flow/OrvRemoteConfig.h"
#include "tests/game/course/MovingHazards.h"
#include "tests/support/EventRecorder.h"

namespace {

using coursetest::ExpectSignFollowsMotion;
using coursetest::MovingHazard;
using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;

TEST_F(MovingHazard, BagSwingsAndSignsItsHitByItsWay) {
    auto* bag = Bag(true);
    // Signed angle about z, so the swing through rest reads as one smooth motion.
    ExpectSignFollowsMotion(world, trigger, [&] {
        const float z = bag->Owner()->Euler().z;
        return z > 180.0f ? z - 360.0f : z;
    });
}

TEST_F(MovingHazard, BagHitsAMaskBesideItOnceWithItsSignedForce) {
    auto* bag = Bag(true);
    // The bag (a trigger sphere at the pivot, radius 0.5) swings about z through the pivot's
    // own position; a mask there is hit as the swing passes, once.
    bag->Owner()->GetComponent<engine::SphereCollider>()->radius = 0.6f;
    testsupport::EventRecorder events;
    SceneObject* mask = coursetest::MakeMask(
        world, {.name = "mask", .tag = "Player", .merge = false, .position = Vec3(0, 0, 10)});
    world.Step(120);
    const auto hits = events.ArgsOf(EventName::RemoveMaskParts);
    ASSERT_EQ(hits.size(), 1u);
    ASSERT_TRUE(hits[0].As<Vec3>());
    EXPECT_EQ(std::abs(hits[0].As<Vec3>()->x), 3.0f);
    EXPECT_EQ(game::OrvEventTrigger::TriggerAutoIndex, coursetest::Index(mask));
}

TEST_F(MovingHazard, BagTakesTheGameSpeedWhenTheConfigArrives) {
    auto* bag = Bag(true);
    world.Step();
    EXPECT_FLOAT_EQ(bag->modifiedDuration, 0.3f);
    game::OrvRemoteConfig::GlobalGameSpeed = 2.0f;
    OrvGameBase::Events::InvokeEvent(EventName::ConfigFetched, engine::Arg());
    EXPECT_FLOAT_EQ(bag->modifiedDuration, 0.15f);
    game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
}

}  // namespace
