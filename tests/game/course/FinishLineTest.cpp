/*
 * Sends an untagged prop through the finish trigger and checks that the camera object comes on,
 * the runner found by its controller is told to centre, and the trigger is switched off behind it.
 */
#include "game/course/FinishLine.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/mask/PlayerController.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(FinishLine, FirstCrossingSwitchesTheCameraCentresTheRunnerAndFiresOnce) {
    testsupport::TestWorld world;
    world.Rt().Service<engine::PhysicsWorld>();
    // Course masks carry the carrier tag as well; the runner is found by its controller.
    world.Create("Course Mask")->SetTag("Player");
    auto* runnerObject = world.Create("Runner");
    auto* runner = runnerObject->AddComponent<game::PlayerController>();
    runner->SetEnabled(false);  // only its flag matters here
    auto* cam = world.Create("finish cam");
    cam->SetActive(false);
    auto* lineObject = world.Create("line");
    lineObject->SetPosition(engine::Vec3(0, 0, 10));
    auto* trigger = lineObject->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    lineObject->AddComponent<game::FinishLine>()->finishCam = engine::Ref<engine::SceneObject>(cam);
    // Anything crossing counts, tagged or not.
    auto* prop = world.Create("prop");
    prop->AddComponent<engine::RigidBody>()->isKinematic = true;
    prop->AddComponent<engine::BoxCollider>();
    // The prop gets its first step at the origin, ten units short of the line, so the contact
    // comes from the move and not from its creation.
    world.Step();
    prop->SetPosition(engine::Vec3(0, 0, 10));
    world.Step(2);
    EXPECT_TRUE(cam->ActiveSelf());
    EXPECT_TRUE(runner->forceToCenter);
    // Firing once is checked through the disabled trigger; no second crossing is made.
    EXPECT_FALSE(trigger->Enabled());
}

}  // namespace
