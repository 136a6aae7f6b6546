/*
 * Two robot parts are tested here: the hand that reaches after the mask that took its piece, and
 * the component that shows the carried hair. Raise sends the pick-up event that both react to.
 * ArmRig builds a mirrored arm with a small animation controller made in code, so the tests can
 * follow one pick-up from the event through the "Give" state and back to rest. A default step is a
 * sixtieth of a second, and the waits are counted in those.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ControllerData.h"
#include "engine/core/Reflection.h"
#include "framework/Events.h"
#include "game/mask/Collectable.h"
#include "game/mask/HairRobotCustomCode.h"
#include "game/mask/RobotHand.h"
#include "game/mask/RobotStateBehaviour.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using game::Collectable;
using game::CollectableColor;
using game::CollectableType;
using game::HairRobotCustomCode;
using game::RobotHand;
using game::RobotStateBehaviour;
using OrvGameBase::EventName;

namespace {

void Raise(Collectable* c) {
    // The event carries the piece as its Component base, so the cast has to stay: it fixes the
    // pointer type stored in the argument.
    OrvGameBase::Events::InvokeEvent(EventName::AddCollactableToStack,
                                     Arg(static_cast<Component*>(c)));
}

// An arm controller: "Idle", and "Give" (carrying a RobotStateBehaviour) reached by "Go" and
// left after its half-second clip.
std::shared_ptr<const ControllerData> ArmController() {
    auto data = std::make_shared<ControllerData>();
    data->file = "test.robot.controller";
    data->parameters.push_back(AnimParameter{"Go", ParameterType::Trigger, 0.0f});
    data->parameters.push_back(AnimParameter{"Type", ParameterType::Int, 0.0f});
    AnimationClip clip;
    clip.name = "give";
    clip.length = 0.5f;
    data->clips.push_back(clip);
    AnimLayer layer;
    layer.name = "Base";
    AnimState idle;
    idle.name = "Idle";
    AnimState give;
    give.name = "Give";
    // Clips, parameters and states refer to each other by position in their lists, so the 0 here
    // is "give", and adding an entry in front would shift the references.
    give.clip = 0;
    BehaviourDesc behaviour;
    behaviour.type = TypeRegistry::Get().Find("RobotStateBehaviour");
    behaviour.fields = nlohmann::json::object();
    give.behaviours.push_back(behaviour);
    layer.states = {idle, give};
    AnimTransition go;
    go.from = 0;
    go.to = 1;
    go.conditions.push_back(TransitionCondition{0, ConditionMode::If, 0.0f});
    AnimTransition back;
    back.from = 1;
    back.to = 0;
    back.hasExitTime = true;
    // In normalized time, where 1 is the clip's end: "Give" is left after 0.5 s without any
    // condition.
    back.exitTime = 1.0f;
    layer.transitions = {go, back};
    data->layers.push_back(std::move(layer));
    return data;
}

// A mirrored arm holding a hair piece: "Robot" (the hand component, scaled -1 in x) with the
// moving arm as its first child and the piece on the robot's own object.
struct ArmRig {
    ArmRig() {
        // Static, so a test that ended while the animation played would leave it set for the next.
        RobotStateBehaviour::IsPlaying = false;
        robot = world.Create("Robot");
        // Inactive while it is assembled, so the components start only once the type, animator,
        // arm child and piece are in place.
        robot->SetActive(false);
        robot->SetPosition(Vec3(2.0f, 0.0f, 10.0f));
        robot->SetLocalScale(Vec3(-1.0f, 1.0f, 1.0f));
        arm = world.Create("Arm", robot);
        // In world space the mirrored parent turns this round: x is 2 - 1.5 = 0.5, with y 0.5 and
        // z 10.
        arm->SetLocalPosition(Vec3(1.5f, 0.5f, 0.0f));
        controller = robot->AddComponent<AnimationController>();
        controller->SetControllerData(ArmController());
        hand = robot->AddComponent<RobotHand>();
        hand->type = CollectableType::Hair;
        hand->animator = controller;
        piece = robot->AddComponent<Collectable>();
        piece->collectableType = CollectableType::Hair;
        piece->index = 0;
        target = world.Create("RunnerMask");
        target->SetPosition(Vec3(-1.0f, 0.0f, 10.0f));
        piece->collidedWith = target;
        robot->SetActive(true);
    }

    testsupport::TestWorld world;
    SceneObject* robot = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* target = nullptr;
    AnimationController* controller = nullptr;
    RobotHand* hand = nullptr;
    Collectable* piece = nullptr;
};

}  // namespace

TEST(RobotHand, StartsWithItsPieceTypeAndArmPose) {
    ArmRig rig;
    const Vec3 armWorld = rig.arm->Position();
    rig.world.Step();
    EXPECT_EQ(rig.controller->GetInteger("Type"), static_cast<int>(CollectableType::Hair));
    EXPECT_EQ(rig.hand->robotTransform.Get(), rig.arm);
    EXPECT_EQ(rig.hand->defaultPosition, armWorld);
    EXPECT_EQ(rig.hand->defaultOffset, Vec3(1.5f, 0.5f, 0.0f));
    EXPECT_EQ(rig.hand->sign, -1);
}

TEST(RobotHand, IgnoresPickUpsInTheFirstMomentsOfALevel) {
    ArmRig rig;
    rig.world.Step(6);  // 0.1 s
    Raise(rig.piece);
    EXPECT_FALSE(rig.hand->targetTransform.IsSet());
    rig.world.Step(7);  // past 0.2 s
    Raise(rig.piece);
    EXPECT_EQ(rig.hand->targetTransform.Get(), rig.target);
}

TEST(RobotHand, ReactsOnlyToItsOwnPieceOfItsType) {
    struct Case {
        const char* name;
        CollectableType type;
        int index;
        bool ownPiece;
    };
    // Each case breaks one condition alone and leaves the others met, so a filter that skips one
    // of them fails under its own name.
    const Case cases[] = {{"another type", CollectableType::Hat, 0, true},
                          {"a recolour", CollectableType::Hair, -1, true},
                          {"another arm's piece", CollectableType::Hair, 0, false}};
    for (const Case& c : cases) {
        ArmRig rig;
        // 20 steps, 0.33 s, get past the opening moments in which the hand ignores pick-ups
        // anyway; otherwise the cases would pass for the wrong reason.
        rig.world.Step(20);
        Collectable* raised = rig.piece;
        if (!c.ownPiece) {
            SceneObject* other = rig.world.Create("OtherRobot");
            raised = other->AddComponent<Collectable>();
            raised->collectableType = CollectableType::Hair;
            raised->collidedWith = rig.target;
        }
        raised->collectableType = c.type;
        raised->index = c.index;
        Raise(raised);
        rig.world.Step(3);
        EXPECT_FALSE(rig.hand->targetTransform.IsSet()) << c.name;
        EXPECT_EQ(rig.controller->CurrentStateName(), "Idle") << c.name;
    }
}

TEST(RobotHand, ReachesAfterTheMaskWhileItsAnimationPlaysThenReturns) {
    ArmRig rig;
    rig.world.Step(20);
    const Vec3 home = rig.hand->defaultPosition;
    Raise(rig.piece);
    rig.world.Step();
    EXPECT_EQ(rig.controller->CurrentStateName(), "Give");
    EXPECT_TRUE(RobotStateBehaviour::IsPlaying);
    // Mirrored arm: the target x is the mask's x plus the offset turned round.
    const float reachX = -1.0f + 1.5f * -1.0f;
    // The target x is -2.5, three units from rest. These steps end about 0.35 s after the event,
    // still inside the half-second clip, so the arm is seen at its reach before the return begins.
    rig.world.Step(20);
    EXPECT_NEAR(rig.arm->Position().x, reachX, 0.05f);
    EXPECT_FLOAT_EQ(rig.arm->Position().y, home.y);
    EXPECT_FLOAT_EQ(rig.arm->Position().z, home.z);

    rig.world.Step(20);  // the clip has ended
    EXPECT_EQ(rig.controller->CurrentStateName(), "Idle");
    EXPECT_FALSE(RobotStateBehaviour::IsPlaying);
    rig.world.Step(30);
    EXPECT_NEAR(rig.arm->Position().x, home.x, 0.01f);
}

TEST(RobotHand, AnArmWithoutAChildIsReportedAndStaysPut) {
    testsupport::TestWorld world;
    SceneObject* robot = world.Create("LonelyRobot");
    robot->AddComponent<RobotHand>();
    // With no child there is no arm to store, so the hand names the unset field in the log and the
    // steps go on without one.
    world.Step(3);
    EXPECT_TRUE(world.Log().Contains("RobotHand on 'LonelyRobot'"));
    EXPECT_TRUE(world.Log().Contains("robotTransform"));
}

TEST(HairRobotCustomCode, ShowsTheCarriedHairOnlyBetweenItsClipEvents) {
    testsupport::TestWorld world;
    SceneObject* robot = world.Create("HairRobot");
    auto* code = robot->AddComponent<HairRobotCustomCode>();
    SceneObject* objects[2][2];
    for (int v = 0; v < 2; ++v) {
        game::CollectableSelector::Hair set;
        for (int c = 0; c < 2; ++c) {
            // The set is picked by the piece's index and the entry in it by colour, so index 1
            // with a colour past the end gives objects[1][1].
            objects[v][c] = world.Create("hair" + std::to_string(v) + std::to_string(c), robot);
            set.collectables.emplace_back(objects[v][c]);
        }
        code->collectableSets.push_back(set);
    }
    SceneObject* pieces = world.Create("Pieces");
    pieces->SetActive(false);
    auto* piece = world.Create("piece", pieces)->AddComponent<Collectable>();
    piece->collectableType = CollectableType::Hair;
    piece->index = 1;
    piece->collectableColor = CollectableColor::Pink;  // beyond the set: its last colour
    piece->colliderAutoIndex = 42;                     // any carrier
    world.Step();

    // The pick-up only remembers the hair; showing it waits for the clip event, so all four
    // objects are hidden here.
    Raise(piece);
    for (auto& v : objects)
        for (auto* o : v)
            EXPECT_FALSE(o->ActiveSelf()) << o->Name();
    EXPECT_EQ(code->hairObj.Get(), objects[1][1]);

    // Clip events reach the methods by name.
    const TypeInfo* type = TypeRegistry::Get().Find<HairRobotCustomCode>();
    ASSERT_NE(type, nullptr);
    // The result is asserted, so a renamed or unregistered method stops the test here.
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*code, *type, "HairBegin", Arg()));
    EXPECT_TRUE(objects[1][1]->ActiveSelf());
    ASSERT_TRUE(TypeRegistry::Get().Invoke(*code, *type, "HairEnd", Arg()));
    EXPECT_FALSE(objects[1][1]->ActiveSelf());

    // A recolour hides everything and keeps the hair it had.
    objects[0][0]->SetActive(true);
    // One object was switched on by hand first, since otherwise there would be nothing for the
    // recolour to hide.
    piece->index = -1;
    Raise(piece);
    EXPECT_FALSE(objects[0][0]->ActiveSelf());
    EXPECT_EQ(code->hairObj.Get(), objects[1][1]);

    // Other piece types leave it alone.
    piece->collectableType = CollectableType::Hat;
    piece->index = 0;
    Raise(piece);
    EXPECT_EQ(code->hairObj.Get(), objects[1][1]);
}

TEST(HairRobotCustomCode, BadIndicesAreReportedAndEmptyHairIsSafe) {
    testsupport::TestWorld world;
    SceneObject* robot = world.Create("HairRobot");
    auto* code = robot->AddComponent<HairRobotCustomCode>();
    code->collectableSets.resize(1);  // one set without objects
    SceneObject* pieces = world.Create("Pieces");
    pieces->SetActive(false);
    auto* piece = world.Create("piece", pieces)->AddComponent<Collectable>();
    piece->collectableType = CollectableType::Hair;
    world.Step();

    // Clip events can come before any pick-up; with hairObj unset both calls must do nothing.
    code->HairBegin();  // nothing carried yet
    code->HairEnd();
    piece->index = 0;
    Raise(piece);
    EXPECT_TRUE(world.Log().Contains("HairRobotCustomCode on 'HairRobot': collectableSets[0]"));
    // Outside the list of one set, unlike index 0, which finds a set that is empty; the two cases
    // have separate messages.
    piece->index = 3;
    Raise(piece);
    EXPECT_TRUE(world.Log().Contains("piece index 3 has no entry in collectableSets (1 sets)"));
    EXPECT_FALSE(code->hairObj.IsSet());
}
