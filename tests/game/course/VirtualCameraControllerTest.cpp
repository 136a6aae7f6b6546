/*
 * Checks the handover from a start camera to a follow camera at the first touch. The start camera
 * wins at first through its higher priority; a touch event deactivates its object, and on the next
 * step the brain picks the follow camera. The controller then drops its subscriptions, so
 * eventList is empty.
 */
#include "game/course/VirtualCameraController.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

TEST(VirtualCameraController, FirstTouchHandsOverToTheFollowCameraForGood) {
    testsupport::TestWorld world;
    auto* main = world.Create("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    auto* follow = world.Create("Follow")->AddComponent<engine::VirtualCamera>();
    follow->priority = 10;
    engine::SceneObject* start = world.Create("Start");
    // 20 beats the 10 of the follow camera, so this one is live for as long as its object is
    // active.
    start->AddComponent<engine::VirtualCamera>()->priority = 20;
    auto* rig = world.Create("Rig")->AddComponent<game::VirtualCameraController>();
    rig->beginCam = engine::Ref<engine::SceneObject>(start);
    world.Step();
    auto& brain = world.Rt().Service<engine::CameraBrain>();
    EXPECT_EQ(brain.Live(), start->GetComponent<engine::VirtualCamera>());

    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    // The brain needs a step to choose again before Live() is read.
    world.Step();
    EXPECT_FALSE(start->ActiveSelf());
    EXPECT_EQ(brain.Live(), follow);
    // It acted once: turned back on, the start camera is not switched off by later touches.
    start->SetActive(true);
    Events::InvokeEvent(EventName::TouchBegin, engine::Arg());
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_TRUE(rig->eventList.empty());
}

// beginCam stays unset here. The touch still uses up the subscriptions, just as it does with a
// camera to switch off.
TEST(VirtualCameraController, WithoutAStartCameraTouchesAreHarmless) {
    testsupport::TestWorld world;
    auto* rig = world.Create("Rig")->AddComponent<game::VirtualCameraController>();
    world.Step();
    Events::InvokeEvent(EventName::TouchBegin, engine::Arg());
    EXPECT_TRUE(rig->eventList.empty());
}

}  // namespace
