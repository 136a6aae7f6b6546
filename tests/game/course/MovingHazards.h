#pragma once
// A saw or punch bag on a rail above the track, for their tests: the hazard object carries a
// kinematic body, a trigger sphere and, unless told otherwise, the knock-off trigger whose
// vector it keeps signed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "game/course/OrvEventTrigger.h"
#include "game/course/PunchBagAnimator.h"
#include "game/course/SawAnimator.h"
#include "tests/game/course/CourseMasks.h"
#include "tests/support/TestWorld.h"

namespace coursetest {

using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;

class MovingHazard : public ::testing::Test {
protected:
    MovingHazard() { coursetest::ResetCourseStatics(world); }

    // A hazard object under a parent rail, with a knock-off trigger unless told otherwise.
    SceneObject* Hazard(bool withTrigger) {
        SceneObject* rail = world.Create("rail");
        rail->SetPosition(Vec3(0, 0, 10));
        SceneObject* o = world.Create("hazard", rail);
        o->SetActive(false);
        auto* body = o->AddComponent<engine::RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        o->AddComponent<engine::SphereCollider>()->isTrigger = true;
        if (withTrigger) {
            trigger = o->AddComponent<game::OrvEventTrigger>();
            trigger->onTriggerEvent = EventName::RemoveMaskParts;
            trigger->paramType = game::ParamType::Vector;
            trigger->destroyOnTrigger = false;
        }
        return o;
    }
    game::SawAnimator* Saw(bool withTrigger, float begin = 0.0f) {
        SceneObject* o = Hazard(withTrigger);
        auto* saw = o->AddComponent<game::SawAnimator>();
        saw->limit = 2.0f;
        saw->duration = 0.5f;
        saw->beginPosition = begin;
        saw->hitPower = Vec3(3, 2, 1);
        o->SetActive(true);
        return saw;
    }
    game::PunchBagAnimator* Bag(bool withTrigger) {
        SceneObject* o = Hazard(withTrigger);
        auto* bag = o->AddComponent<game::PunchBagAnimator>();
        bag->rotate = Vec3(0, 0, 40);
        bag->duration = 0.3f;
        bag->hitPower = Vec3(3, 2, 1);
        o->SetActive(true);
        return bag;
    }

    testsupport::TestWorld world;
    game::OrvEventTrigger* trigger = nullptr;
};

// The sign of the x of the trigger's vector follows the way `read` changes, in steady motion
// (the physics step reads the motion up to the step before, so a turn shows one step late, and
// a new cycle starts with a step that stands still, which reads as the negative way).
template <class Read>
inline void ExpectSignFollowsMotion(testsupport::TestWorld& world, game::OrvEventTrigger* trigger,
                                    Read read) {
    int forward = 0, backward = 0;
    float before = read();
    float lastChange = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        world.Step();
        const float now = read();
        const float change = now - before;
        const bool cycleStart = std::abs(before) < 1e-4f;
        before = now;
        const bool steady = std::abs(change) > 1e-3f && change * lastChange > 0.0f && !cycleStart;
        if (std::abs(change) > 1e-3f) lastChange = change;
        if (!steady) continue;
        SCOPED_TRACE(frame);
        ASSERT_EQ(trigger->param4.x, change > 0 ? 3.0f : -3.0f);
        EXPECT_EQ(trigger->param4.y, 2.0f);
        EXPECT_EQ(trigger->param4.z, 1.0f);
        ++(change > 0 ? forward : backward);
    }
    EXPECT_GT(forward, 10);
    EXPECT_GT(backward, 10);
}

}  // namespace coursetest
