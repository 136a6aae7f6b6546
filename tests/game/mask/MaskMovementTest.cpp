/*
 * Checks that a first touch, begun or held, starts steady forward travel along z, that nothing
 * moves before it and that a lifted finger does not stop it. Each pass builds a fresh world and
 * raises events directly, without touch input.
 */
#include "game/mask/MaskMovement.h"

#include <gtest/gtest.h>

#include "engine/runtime/Runtime.h"
#include "framework/Events.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::Vec3;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

TEST(MaskMovement, MovesStraightForwardFromTheFirstTouchAtTheGameSpeed) {
    for (const EventName first : {EventName::TouchBegin, EventName::TouchHold}) {
        testsupport::TestWorld world;
        game::OrvRemoteConfig::GlobalGameSpeed = 2.0f;
        // The runner's hold-back multiplier does not apply to it.
        game::PlayerController::ExtraForwardMultiplier = 0.0f;
        engine::SceneObject* o = world.Create("Float");
        o->SetPosition({1, 2, 3});
        auto* m = o->AddComponent<game::MaskMovement>();
        m->speed = 3.0f;
        world.Step(30);
        EXPECT_EQ(o->Position(), Vec3(1, 2, 3));

        Events::InvokeEvent(first, Arg(0));
        EXPECT_TRUE(m->active);
        world.Step(60);
        EXPECT_NEAR(o->Position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(o->Position().y, 2.0f, 1e-5f);
        // Sixty default steps make one second, so speed 3 times game speed 2 adds 6 and z goes
        // from 3 to 9.
        EXPECT_NEAR(o->Position().z, 3.0f + 3.0f * 2.0f, 1e-3f);
        // Later touches change nothing.
        Events::InvokeEvent(EventName::TouchEnd, Arg(0));
        world.Step(30);
        EXPECT_NEAR(o->Position().z, 9.0f + 3.0f, 1e-3f);

        // These statics outlive the world, so later tests would inherit them.
        game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
        game::PlayerController::ExtraForwardMultiplier = 1.0f;
    }
}

}  // namespace
