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
    // A runner tagged for the setter at `at`, and the camera following it from above and
    // behind, pitched `pitch` degrees down, with the runner low on the screen.
    engine::SceneObject* RunnerFollowedFromAbove(engine::Vec3 at, float pitch) {
        engine::SceneObject* runner = world.Create("Runner");
        runner->SetTag("Player");
        runner->SetPosition(at);
        cam->Owner()->SetLocalEuler({pitch, 0.0f, 0.0f});
        cam->cameraDistance = 12.0f;
        cam->screenY = 0.8f;
        setter->targetTag = "Player";
        return runner;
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

// Letting go holds the view where it was when the level failed: the camera's pose does not
// jump back to where the rig was placed, and the runner moving on no longer drags it along.
TEST_F(TargetSetter, TheViewHoldsWhereItWasWhenTheLevelFails) {
    engine::SceneObject* runner = RunnerFollowedFromAbove({1.5f, 0.7f, 84.0f}, 48.0f);
    world.Step();
    const engine::Vec3 framing = cam->DesiredPosition();
    ASSERT_GT(glm::distance(framing, cam->Owner()->Position()), 10.0f);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelFail, engine::Arg());
    EXPECT_LT(glm::distance(cam->DesiredPosition(), framing), 1e-4f);
    runner->SetPosition({1.5f, 0.7f, 80.0f});
    world.Step(60);
    EXPECT_LT(glm::distance(cam->DesiredPosition(), framing), 1e-4f);
}

// With a hold height the let-go view eases back until the runner stands there on the screen:
// where a camera framing the runner at that height would be.
TEST_F(TargetSetter, TheLetGoViewEasesBackToTheHoldHeight) {
    engine::SceneObject* runner = RunnerFollowedFromAbove({0.0f, 0.7f, 84.0f}, 40.0f);
    setter->holdScreenY = 0.5f;
    setter->holdSeconds = 0.5f;
    engine::SceneObject* reference = world.Create("Reference Camera");
    reference->SetLocalEuler({40.0f, 0.0f, 0.0f});
    auto* framed = reference->AddComponent<engine::VirtualCamera>();
    framed->SetFollow(runner);
    framed->cameraDistance = 12.0f;
    framed->screenY = 0.5f;
    world.Step();
    const engine::Vec3 before = cam->DesiredPosition();
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelFail, engine::Arg());
    EXPECT_LT(glm::distance(cam->DesiredPosition(), before), 1e-4f);  // no jump
    world.Step(45);
    EXPECT_LT(glm::distance(cam->DesiredPosition(), framed->DesiredPosition()), 1e-3f);
    EXPECT_GT(glm::distance(cam->DesiredPosition(), before), 1.0f);
}

// A failed lookup must not write null over the target that the camera already has.
TEST_F(TargetSetter, UnknownTagKeepsTheTargetOfTheScene) {
    setter->targetTag = "Nobody";
    world.Step();
    EXPECT_EQ(cam->GetFollow(), sceneTarget);
}

}  // namespace
