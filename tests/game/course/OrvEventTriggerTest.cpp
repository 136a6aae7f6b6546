/*
 * Checks what a trigger volume sends when something enters it, how often it fires and when it is
 * used up. Several tests call OnTriggerEntered by hand, which fixes the order of the contacts; one
 * lets the physics step find the contact. A Receiver subscribed to the event keeps each argument
 * together with the static TriggerAutoIndex, the side channel that carries the number of the
 * entering object. Two more tests cover copying the component and loading its fields from a scene.
 */
#include "game/course/OrvEventTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/TweenService.h"
#include "framework/Events.h"
#include "game/GameTypes.h"
#include "game/mask/AutoIndex.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::AutoIndex;
using game::OrvEventTrigger;
using game::ParamType;
using OrvGameBase::EventName;

// A receiver of the trigger's event: what it got, and which object the side channel named
// while the event was being raised.
class Receiver final : public OrvGameBase::ScriptBase {
public:
    EventName name = EventName::RemoveMaskParts;
    std::vector<engine::Arg> args;
    std::vector<int> addressed;
    void OnEnabled() override { AddEvent(name, ORV_LISTENER(&Receiver::Receive)); }
    void Receive(const engine::Arg& arg) {
        args.push_back(arg);
        // The index is copied during the call because the static holds only the latest entry and a
        // later contact overwrites it.
        addressed.push_back(OrvEventTrigger::TriggerAutoIndex);
    }
};

class EventTrigger : public ::testing::Test {
protected:
    EventTrigger() {
        // Both values are static and outlive a test's world. Counting from 0 gives the first
        // numbered object 0 and the next 1, which the expected lists rely on.
        AutoIndex::Count = 0;
        OrvEventTrigger::TriggerAutoIndex = 0;
        world.Rt().Tweens();
        world.Rt().Service<engine::PhysicsWorld>();
        receiver = world.Create("receiver")->AddComponent<Receiver>();
    }
    // An object that enters the trigger; placed far away so that only handed-in contacts count.
    SceneObject* Visitor(const std::string& name, bool numbered) {
        SceneObject* o = world.Create(name);
        // Visitors stand 10 units apart, at x = 100, 110, 120, so they touch neither the trigger
        // nor one another.
        o->SetPosition(Vec3(100.0f + 10.0f * static_cast<float>(visitors++), 0, 0));
        // An object without an AutoIndex has no number, and the trigger reports it as -1.
        if (numbered) o->AddComponent<AutoIndex>();
        o->AddComponent<engine::SphereCollider>();
        return o;
    }
    engine::Collider& ColliderOf(SceneObject* o) { return *o->GetComponent<engine::Collider>(); }
    OrvEventTrigger* Trigger(bool destroyOnTrigger) {
        SceneObject* o = world.Create("trigger");
        o->AddComponent<engine::BoxCollider>()->isTrigger = true;
        auto* t = o->AddComponent<OrvEventTrigger>();
        t->onTriggerEvent = EventName::RemoveMaskParts;
        t->destroyOnTrigger = destroyOnTrigger;
        return t;
    }

    testsupport::TestWorld world;
    Receiver* receiver = nullptr;
    int visitors = 0;
};

TEST_F(EventTrigger, SendsTheArgumentItsParamTypeSelects) {
    OrvEventTrigger* trigger = Trigger(false);
    trigger->param1 = 3;
    trigger->param2 = 2.5f;
    trigger->param3 = "gate";
    trigger->param4 = Vec3(-2, 1, 0);
    world.Step(1);

    const ParamType types[] = {ParamType::None, ParamType::Int, ParamType::Float, ParamType::String,
                               ParamType::Vector};
    // One reusable trigger serves the whole loop, so each pass needs a new visitor: a number that
    // has already entered would not fire again.
    for (ParamType type : types) {
        trigger->paramType = type;
        trigger->OnTriggerEntered(ColliderOf(Visitor("mask", true)));
    }
    ASSERT_EQ(receiver->args.size(), 5u);
    EXPECT_TRUE(receiver->args[0].IsNull());
    EXPECT_EQ(receiver->args[1].As<int>(), 3);
    EXPECT_EQ(receiver->args[2].As<float>(), 2.5f);
    EXPECT_EQ(receiver->args[3].As<std::string>(), "gate");
    EXPECT_EQ(receiver->args[4].As<Vec3>(), Vec3(-2, 1, 0));
    // Each receiver saw the number of the object that had just entered.
    EXPECT_EQ(receiver->addressed, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(EventTrigger, ReusableTriggerFiresOncePerNumberedObjectAndOnEveryEntryOfOthers) {
    OrvEventTrigger* trigger = Trigger(false);
    SceneObject* a = Visitor("a", true);  // 0
    SceneObject* b = Visitor("b", true);  // 1
    SceneObject* bare = Visitor("bare", false);
    world.Step(1);

    trigger->OnTriggerEntered(ColliderOf(a));
    trigger->OnTriggerEntered(ColliderOf(a));
    EXPECT_EQ(OrvEventTrigger::TriggerAutoIndex, 0);  // a repeat still names the object
    trigger->OnTriggerEntered(ColliderOf(bare));
    trigger->OnTriggerEntered(ColliderOf(b));
    trigger->OnTriggerEntered(ColliderOf(bare));
    // Five entries give four events: a fires once and its repeat is swallowed, bare fires as -1
    // both times, and b fires as 1.
    EXPECT_EQ(receiver->addressed, (std::vector<int>{0, -1, 1, -1}));
    EXPECT_EQ(OrvEventTrigger::TriggerAutoIndex, -1);  // the last entry had no number
    // Only numbers are recorded, so an unnumbered visitor leaves no mark and cannot be recognised
    // as a repeat.
    EXPECT_EQ(trigger->collidedWithList, (std::vector<int>{0, 1}));
    world.Step(1);
    EXPECT_EQ(trigger->Owner()->GetComponent<OrvEventTrigger>(), trigger);  // still in place
}

TEST_F(EventTrigger, OneShotTriggerFiresOnceInAllAndLeavesItsObject) {
    OrvEventTrigger* trigger = Trigger(true);
    // The Ref turns false once the component is destroyed, so it can still be tested when the raw
    // pointer no longer may be used.
    const engine::Ref<OrvEventTrigger> kept(trigger);
    SceneObject* triggerObject = trigger->Owner();
    auto* collider = triggerObject->GetComponent<engine::Collider>();
    SceneObject* a = Visitor("a", true);
    SceneObject* b = Visitor("b", true);
    SceneObject* bare = Visitor("bare", false);
    world.Step(1);

    // Three objects reach it in one physics step; removal only happens at the end of the frame.
    trigger->OnTriggerEntered(ColliderOf(a));
    trigger->OnTriggerEntered(ColliderOf(b));
    trigger->OnTriggerEntered(ColliderOf(bare));
    EXPECT_EQ(receiver->args.size(), 1u);
    // The index stays at the 0 of a: the trigger was spent, so b and bare did not overwrite it.
    EXPECT_EQ(OrvEventTrigger::TriggerAutoIndex, 0);
    // The collider is switched off at once, while the component itself lives until the step below.
    EXPECT_FALSE(collider->Enabled());
    world.Step(1);
    EXPECT_FALSE(kept);
    EXPECT_EQ(triggerObject->GetComponent<OrvEventTrigger>(), nullptr);
    EXPECT_FALSE(triggerObject->IsDestroyed());
    EXPECT_EQ(triggerObject->GetComponent<engine::Collider>(), collider);
}

TEST_F(EventTrigger, UndefinedEventRaisesNothingButStillRecordsAndSpendsTheTrigger) {
    testsupport::EventRecorder events;
    OrvEventTrigger* trigger = Trigger(true);
    trigger->onTriggerEvent = EventName::Undefined;
    const engine::Ref<OrvEventTrigger> kept(trigger);
    world.Step(1);
    // Set-up may raise events of its own, so the record is emptied just before the contact.
    events.Clear();
    trigger->OnTriggerEntered(ColliderOf(Visitor("a", true)));
    EXPECT_TRUE(events.Names().empty());
    EXPECT_EQ(OrvEventTrigger::TriggerAutoIndex, 0);
    EXPECT_EQ(trigger->collidedWithList, (std::vector<int>{0}));
    world.Step(1);
    EXPECT_FALSE(kept);
}

TEST_F(EventTrigger, BodyMovingIntoTheVolumeFiresItOnce) {
    OrvEventTrigger* trigger = Trigger(true);
    trigger->paramType = ParamType::Vector;
    trigger->param4 = Vec3(1, 2, 0);
    const engine::Ref<OrvEventTrigger> kept(trigger);
    SceneObject* mask = world.Create("mask");
    mask->AddComponent<AutoIndex>();
    auto* body = mask->AddComponent<engine::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    mask->AddComponent<engine::BoxCollider>();
    // The mask starts 10 units away, so the first steps run without contact and its later move
    // counts as a fresh entry.
    mask->SetPosition(Vec3(0, 0, -10));
    world.Step(3);
    EXPECT_TRUE(receiver->args.empty());

    mask->SetPosition(Vec3(0, 0, 0.2f));
    world.Step(6);
    ASSERT_EQ(receiver->args.size(), 1u);
    EXPECT_EQ(receiver->args[0].As<Vec3>(), Vec3(1, 2, 0));
    EXPECT_EQ(receiver->addressed[0], 0);
    EXPECT_FALSE(kept);
    // Leaving and coming back would be a second entry for a live trigger; with the component gone
    // the count stays at 1.
    mask->SetPosition(Vec3(0, 0, -10));
    world.Step(3);
    mask->SetPosition(Vec3(0, 0, 0.2f));
    world.Step(3);
    EXPECT_EQ(receiver->args.size(), 1u);
}

TEST_F(EventTrigger, CopyKeepsItsConfiguration) {
    game::RegisterGameTypes();
    OrvEventTrigger* trigger = Trigger(false);
    trigger->paramType = ParamType::String;
    trigger->param1 = 4;
    trigger->param2 = 0.5f;
    trigger->param3 = "x";
    trigger->param4 = Vec3(1, 0, 0);
    trigger->onTriggerEvent = EventName::ChangeMaskColor;
    SceneObject* copyObject = world.Rt().Instantiate(*trigger->Owner());
    auto* copy = copyObject->GetComponent<OrvEventTrigger>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->paramType, ParamType::String);
    EXPECT_EQ(copy->param1, 4);
    EXPECT_EQ(copy->param2, 0.5f);
    EXPECT_EQ(copy->param3, "x");
    EXPECT_EQ(copy->param4, Vec3(1, 0, 0));
    EXPECT_EQ(copy->onTriggerEvent, EventName::ChangeMaskColor);
    // Trigger(false) set this flag; a copy that lost it would be spent after one entry.
    EXPECT_FALSE(copy->destroyOnTrigger);
}

TEST_F(EventTrigger, SceneFileWithAnUnknownParameterTypeIsRejectedByName) {
    game::RegisterGameTypes();
    const std::string good =
        R"({"objects": [{"id": "gate", "name": "Colour Gate", "components": [{"type": )"
        R"("OrvEventTrigger", "fields": {"onTriggerEvent": 37, "paramType": 1, "param1": 2, )"
        R"("destroyOnTrigger": false}}]}]})";
    std::string bad = good;
    // The 14 characters are exactly "paramType": 1 with its quotes and space, so only the number
    // changes, to a value the enum does not have. If the text in good were spaced differently,
    // find would give npos and replace would throw.
    bad.replace(bad.find("\"paramType\": 1"), 14, "\"paramType\": 7");
    const engine::SceneLoader loader(
        engine::AssetFolder::InMemory({{"scenes/Good.scene", good}, {"scenes/Bad.scene", bad}}));
    EXPECT_TRUE(loader.Validate("scenes/Good.scene").empty());
    const auto problems = loader.Validate("scenes/Bad.scene");
    ASSERT_EQ(problems.size(), 1u);
    // The message has to lead from the file to the object, the component and the field; the check
    // after it wants the enum named too.
    EXPECT_NE(problems[0].find("scenes/Bad.scene: object 'Colour Gate' (id gate): component "
                               "'OrvEventTrigger': field 'paramType'"),
              std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("ParamType"), std::string::npos) << problems[0];
}

}  // namespace
