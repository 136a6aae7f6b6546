/*
 * Checks a component that points the virtual camera on its own object at whatever carries a given
 * tag. The camera begins with a target set in the scene; the first step replaces it if the tag is
 * found, and a LevelFail event clears it.
 */
#include "game/course/VirtualCameraTargetSetter.h"

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/VirtualCamera.h"
#include "framework/Events.h"
#include "tests/support/TestWorld.h"

namespace {

class TargetSetter : public ::testing::Test {
protected:
    TargetSetter() {
        sceneTarget = world.Create("Scene Target");
        engine::SceneObject* camObject = world.Create("Follow Camera");
        cam = camObject->AddComponent<engine::VirtualCamera>();
        cam->SetFollow(sceneTarget);
        setter = camObject->AddComponent<game::VirtualCameraTargetSetter>();
    }
    testsupport::TestWorld world;
    engine::SceneObject* sceneTarget = nullptr;
    engine::VirtualCamera* cam = nullptr;
    game::VirtualCameraTargetSetter* setter = nullptr;
};

TEST_F(TargetSetter, FollowsTheTaggedObjectAndLetsGoWhenTheLevelFails) {
    engine::SceneObject* runner = world.Create("Runner");
    runner->SetTag("Player");
    // Must be set before the first step, since the lookup happens there.
    setter->targetTag = "Player";
    world.Step();
    EXPECT_EQ(cam->GetFollow(), runner);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelFail, engine::Arg());
    EXPECT_EQ(cam->GetFollow(), nullptr);
}

// A failed lookup must not write null over the target that the camera already has.
TEST_F(TargetSetter, UnknownTagKeepsTheTargetOfTheScene) {
    setter->targetTag = "Nobody";
    world.Step();
    EXPECT_EQ(cam->GetFollow(), sceneTarget);
}

}  // namespace
