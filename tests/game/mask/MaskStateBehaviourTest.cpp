/*
 * Checks how a mask animation state suspends swaying while it plays and asks for it again
 * afterwards. Entering the state raises the static IsPlaying flag and arms autoStartJiggle.
 * Leaving it lowers the flag, writes the number of the animator's mask to the static
 * TriggerAutoIndex and raises StartJiggle, unless a StopJiggle came in between. Most tests call
 * OnStateEntered and OnStateLeft directly, while the last one reaches them through a parsed
 * controller and stepped frames.
 */
#include "game/mask/MaskStateBehaviour.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ControllerData.h"
#include "engine/core/SceneObject.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/course/OrvEventTrigger.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/JiggleController.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::SceneObject;
using game::JiggleController;
using game::MaskStateBehaviour;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

class MaskStateBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // These values are static and outlive any TestWorld. Clearing them before a test removes what
    // earlier suites left, and clearing them afterwards keeps this suite's numbers out of later
    // ones.
    static void Reset() {
        game::AutoIndex::Count = 0;
        MaskStateBehaviour::IsPlaying = false;
        MaskStateBehaviour::TriggerAutoIndex = 0;
        game::OrvEventTrigger::TriggerAutoIndex = 0;
    }
};

// A numbered mask whose animation controller sits on a child object, as in the mask art.
struct AnimatedMask {
    SceneObject* root;
    SceneObject* animator;
    int index;
    MaskStateBehaviour state;

    AnimatedMask(testsupport::TestWorld& world, const std::string& name) {
        root = world.Create(name);
        // The number is read straight after AddComponent, so the tests rely on it being assigned
        // at that point and not in the first frame.
        index = root->AddComponent<game::AutoIndex>()->selfIndex;
        // The child has no AutoIndex of its own, so the state has to find the number on the
        // parent.
        animator = world.Create("Animator", root);
        state.SetAnimatorObject(animator);
    }
};

// Two numbered masks exist so that a state naming the wrong one, such as the first it could find,
// would fail the index check.
TEST_F(MaskStateBehaviourTest, LeavingNamesTheAnimatorsMaskAndAsksItToSway) {
    testsupport::TestWorld world;
    AnimatedMask first(world, "First");
    AnimatedMask second(world, "Second");
    testsupport::EventRecorder events;

    second.state.OnStateEntered();
    EXPECT_TRUE(MaskStateBehaviour::IsPlaying);
    EXPECT_TRUE(second.state.autoStartJiggle);
    EXPECT_EQ(events.Count(EventName::StartJiggle), 0);

    second.state.OnStateLeft();
    EXPECT_FALSE(MaskStateBehaviour::IsPlaying);
    EXPECT_EQ(MaskStateBehaviour::TriggerAutoIndex, second.index);
    // This must be an ASSERT: the next line reads element 0, which does not exist if no event was
    // recorded.
    ASSERT_EQ(events.Count(EventName::StartJiggle), 1);
    EXPECT_TRUE(events.ArgsOf(EventName::StartJiggle)[0].IsNull());
}

TEST_F(MaskStateBehaviourTest, StopDuringTheAnimationCancelsTheRestart) {
    testsupport::TestWorld world;
    AnimatedMask mask(world, "Mask");
    // The listener count is compared with a measured baseline, so the test does not depend on how
    // many listeners the world itself brings.
    const size_t listenersBefore = Events::ListenerCount(EventName::StopJiggle);

    mask.state.OnStateEntered();
    EXPECT_EQ(Events::ListenerCount(EventName::StopJiggle), listenersBefore + 1);
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    EXPECT_FALSE(mask.state.autoStartJiggle);

    testsupport::EventRecorder events;
    mask.state.OnStateLeft();
    EXPECT_EQ(events.Count(EventName::StartJiggle), 0);
    EXPECT_FALSE(MaskStateBehaviour::IsPlaying);
    // The recorder is alive here but was not when the baseline was taken, so this equality also
    // needs EventRecorder to stay out of the StopJiggle count.
    EXPECT_EQ(Events::ListenerCount(EventName::StopJiggle), listenersBefore);

    // The next play of the state restarts the sway again.
    mask.state.OnStateEntered();
    mask.state.OnStateLeft();
    EXPECT_EQ(events.Count(EventName::StartJiggle), 1);
}

TEST_F(MaskStateBehaviourTest, AnimatorWithoutNumberIsReportedAndNamesNoMask) {
    testsupport::TestWorld world;
    SceneObject* loose = world.Create("LooseAnimator");
    MaskStateBehaviour state;
    state.SetAnimatorObject(loose);
    MaskStateBehaviour::TriggerAutoIndex = 4;  // left over from an earlier animation
    testsupport::EventRecorder events;

    state.OnStateEntered();
    state.OnStateLeft();
    EXPECT_TRUE(world.Log().Contains("MaskStateBehaviour on 'LooseAnimator'"));
    // The stale 4 has to be overwritten because the request still goes out. Left in place, it
    // would address whichever mask holds number 4.
    EXPECT_EQ(MaskStateBehaviour::TriggerAutoIndex, -1);
    EXPECT_EQ(events.Count(EventName::StartJiggle), 1);
}

// A carried mask with its two renderings and a one-bone rig.
JiggleController* AddJiggle(testsupport::TestWorld& world, SceneObject* mask, bool isPlayer) {
    SceneObject* jiggle = world.Create("Jiggle", mask);
    SceneObject* anim = world.Create("Anim", mask);
    SceneObject* bone = world.Create("Bone", jiggle);
    // The fields are filled in after AddComponent, so call this before the next world.Step, in
    // which the controller starts.
    auto* c = mask->AddComponent<JiggleController>();
    c->jiggleMask = jiggle;
    c->animMask = anim;
    c->rigs.emplace_back(bone);
    c->isPlayer = isPlayer;
    return c;
}

// One request is checked against three cases: the runner's mask has isPlayer set, the picked mask
// is the one named by number, and the waiting mask is neither.
TEST_F(MaskStateBehaviourTest, AfterAPickUpOnlyThatMaskAndTheRunnersResumeSwaying) {
    testsupport::TestWorld world;
    AnimatedMask runner(world, "Runner");
    AnimatedMask picked(world, "Picked");
    AnimatedMask waiting(world, "Waiting");
    JiggleController* runnerJiggle = AddJiggle(world, runner.root, true);
    JiggleController* pickedJiggle = AddJiggle(world, picked.root, false);
    JiggleController* waitingJiggle = AddJiggle(world, waiting.root, false);
    // The pick-up animation is already playing when the masks first start: none sways.
    picked.state.OnStateEntered();
    world.Step();
    for (JiggleController* c : {runnerJiggle, pickedJiggle, waitingJiggle})
        EXPECT_FALSE(c->jiggleActive);
    // Not even the runner's mask, which hears every request, starts while it plays.
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    EXPECT_FALSE(runnerJiggle->jiggleActive);

    // IsPlaying has to be down before StartJiggle is raised. Listeners run inside the raise, and
    // the check above shows that a request made during the animation starts nothing.
    picked.state.OnStateLeft();
    EXPECT_TRUE(runnerJiggle->jiggleActive);
    EXPECT_TRUE(pickedJiggle->jiggleActive);
    EXPECT_FALSE(waitingJiggle->jiggleActive);
}

TEST_F(MaskStateBehaviourTest, PickUpStateOfARealControllerDrivesTheChannels) {
    testsupport::TestWorld world;
    // Another object takes a number first, so the mask's number is less likely to equal the reset
    // value 0 by chance.
    world.Create("Before")->AddComponent<game::AutoIndex>();
    SceneObject* mask = world.Create("Mask");
    const int index = mask->AddComponent<game::AutoIndex>()->selfIndex;
    SceneObject* body = world.Create("Body", mask);
    auto* animator = body->AddComponent<engine::AnimationController>();
    // The trigger enters Take from any state without waiting. Take returns to Idle at exit time 1,
    // which is the full 0.5 s clip, and both transitions have duration 0, so no blend delays
    // entering or leaving.
    animator->SetControllerData(engine::ControllerData::Parse(R"({
        "parameters": [{"name": "Take", "type": "trigger"}],
        "clips": {"Take": {"length": 0.5, "loop": false, "tracks": []}},
        "layers": [{"defaultState": "Idle",
            "states": [{"name": "Idle"},
                       {"name": "Take", "clip": "Take",
                        "behaviours": [{"type": "MaskStateBehaviour"}]}],
            "transitions": [
                {"from": "any", "to": "Take", "conditions": [{"parameter": "Take", "mode": "if"}],
                 "hasExitTime": false, "duration": 0},
                {"from": "Take", "to": "Idle", "hasExitTime": true, "exitTime": 1,
                 "duration": 0}]}]})",
                                                              "anim/MaskTest.controller"));
    // The controller gets one frame to start before the trigger is set, and the recorder comes
    // after it so that only events from the played state count.
    world.Step();
    testsupport::EventRecorder events;

    animator->SetTrigger("Take");
    world.Step();
    EXPECT_TRUE(MaskStateBehaviour::IsPlaying);
    // At 60 frames per second this makes 11 frames since the trigger, about 0.18 s, well inside
    // the 0.5 s clip.
    world.Step(10);
    EXPECT_TRUE(MaskStateBehaviour::IsPlaying);
    EXPECT_EQ(events.Count(EventName::StartJiggle), 0);

    // Now 41 frames have passed, about 0.68 s, so the state has been left once.
    world.Step(30);  // past the clip's end
    EXPECT_FALSE(MaskStateBehaviour::IsPlaying);
    EXPECT_EQ(MaskStateBehaviour::TriggerAutoIndex, index);
    EXPECT_EQ(events.Count(EventName::StartJiggle), 1);
}

}  // namespace
