/*
 * Drives animation controllers through small test worlds and checks the states, clip events,
 * tracks and IK poses that come out. A JSON text held in memory is read by the AnimationSystem
 * service, an animator on a scene object runs it, and the tests set parameters, step frames and
 * look at the result. Frames last 1/60 s, so Step(60) is one second of clip time. State behaviours
 * report through one global list that the fixture points at its own vector, so the order of their
 * calls can be compared. Further tests parse faulty texts directly, compare the readings that
 * separate worlds get, pose an arm and a head by IK, and play the controller from the assets
 * folder.
 */
#include "engine/anim/AnimationController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/AnimDataError.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/IKPassListener.h"
#include "engine/core/Reflection.h"
#include "engine/scene/AssetFolder.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Global because the behaviours are built from the controller's JSON, which leaves a test no
// chance to hand them a list. It is null except while a fixture test runs, and calls made during
// that time are dropped.
std::vector<std::string>* gCalls = nullptr;

// Records its calls as "<label> entered" and so on.
class RecordingBehaviour : public StateBehaviour {
public:
    // Filled from the "fields" object of the controller text through the registered field, so two
    // states using the same type can be told apart in the list.
    std::string label;
    void OnStateEntered() override { Note("entered"); }
    void OnStateLeft() override { Note("left"); }
    void OnStateMachineLeft() override { Note("machine left"); }

private:
    void Note(const char* what) {
        if (gCalls) gCalls->push_back(label + " " + what);
    }
};

// Target of the clip events: an event names a method, and the registered method of that name on
// the animator's object is called.
class EventReceiver : public Component {
public:
    int pings = 0;
    // Stays -1 until an event with an argument arrives; tests set it back to -1 to see whether
    // another one comes.
    int lastArg = -1;
    void Ping() { ++pings; }
    void PingWith(int v) { lastArg = v; }
};

// Runs at the start of each fixture test and of the parsing tests, while the registry lives as
// long as the process; the static flag keeps it to one registration. It must come before a
// controller text naming RecordingBehaviour is parsed.
void RegisterTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Get()
        .Register<RecordingBehaviour>("RecordingBehaviour")
        .Field("label", &RecordingBehaviour::label);
    TypeRegistry::Get()
        .Register<EventReceiver>("AnimTestEventReceiver")
        .Method("Ping", &EventReceiver::Ping)
        .Method("PingWith", &EventReceiver::PingWith);
}

// Each condition type has a transition of its own out of Idle, to a state whose name tells which
// one fired. Idle slides Arm by 2 units a second and pings at 0.5 s; Take lasts 30 frames,
// switches Arm off at 0.25 s and returns to Idle at exit time 1, its end. Happy, Typed and Melted
// have neither clip nor behaviours, so they add nothing to the recorded calls. The state order
// matters too: Idle is state 0, which the behaviours test asks for by index.
const char* kController = R"({
  "parameters": [
    {"name": "Take", "type": "trigger"},
    {"name": "Happy", "type": "bool"},
    {"name": "Type", "type": "int"},
    {"name": "MeltTime", "type": "float"},
    {"name": "GameSpeed", "type": "float", "default": 1}
  ],
  "clips": {
    "Idle": {"length": 1, "loop": true,
             "tracks": [{"path": "Arm", "property": "position", "keys": [[0, [0,0,0]], [1, [2,0,0]]]}],
             "events": [{"time": 0.5, "method": "Ping"}]},
    "Take": {"length": 0.5,
             "tracks": [{"path": "Arm", "property": "active", "keys": [[0, true], [0.25, false]]}],
             "events": [{"time": 0.1, "method": "PingWith", "arg": 7}]}
  },
  "layers": [{
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": "Idle", "speedParameter": "GameSpeed",
       "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "idle"}}]},
      {"name": "Take", "clip": "Take",
       "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "take"}}]},
      {"name": "Happy"},
      {"name": "Typed"},
      {"name": "Melted"}
    ],
    "transitions": [
      {"from": "any", "to": "Take", "conditions": [{"parameter": "Take"}]},
      {"from": "Take", "to": "Idle", "hasExitTime": true, "exitTime": 1},
      {"from": "Idle", "to": "Happy", "conditions": [{"parameter": "Happy", "mode": "if"}]},
      {"from": "Idle", "to": "Typed", "conditions": [{"parameter": "Type", "mode": "equals", "value": 3}]},
      {"from": "Idle", "to": "Melted", "conditions": [{"parameter": "MeltTime", "mode": "greater", "value": 0.5}]},
      {"from": "Happy", "to": "exit", "conditions": [{"parameter": "Happy", "mode": "ifNot"}]}
    ]
  }]
})";

// The world is declared before the call list, so it is destroyed after it. Clearing the global
// pointer in TearDown keeps a behaviour that reports while the world goes down from writing to a
// vector that no longer exists.
struct AnimFixture : ::testing::Test {
    testsupport::TestWorld world;
    std::vector<std::string> calls;
    SceneObject* rig = nullptr;
    SceneObject* arm = nullptr;
    AnimationController* animator = nullptr;
    EventReceiver* receiver = nullptr;

    void SetUp() override {
        RegisterTestTypes();
        // Must be set before Make below, since the default state is entered there and its "idle
        // entered" is the first call expected by the order test.
        gCalls = &calls;
        world.Rt().Service<AnimationSystem>().SetAssets(
            AssetFolder::InMemory({{"anim/Test.controller", kController}}));
        rig = world.Create("rig");
        arm = world.Create("Arm", rig);
        // Added to rig alone; animators made on other objects have no receiver for their events.
        receiver = rig->AddComponent<EventReceiver>();
        animator = Make(rig);
    }
    void TearDown() override { gCalls = nullptr; }

    // Returns an animator that has already read the controller and entered Idle. The update of 0
    // seconds makes that happen without moving any clip, so frame counts in the tests start from
    // clip time 0.
    AnimationController* Make(SceneObject* o) {
        // Creates the component by its registered type name, which yields a base pointer, hence
        // the cast.
        auto* a = dynamic_cast<AnimationController*>(
            o->AddComponent(*TypeRegistry::Get().Find("AnimationController")));
        a->controller = "anim/Test.controller";
        // Set after creation: the animator reads the file on its first update.
        world.Rt().Service<AnimationSystem>().Update(0.0f);
        return a;
    }
};

TEST_F(AnimFixture, TriggerTransitionsAndExitTimeReturns) {
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetTrigger("Take");
    world.Step();
    EXPECT_EQ(animator->CurrentStateName(), "Take");
    // The trigger was used up: the any-state transition does not fire again.
    world.Step(20);  // 1/3 s into a 0.5 s clip
    EXPECT_EQ(animator->CurrentStateName(), "Take");
    // Together with the 20 frames before, that is 32 frames or 0.53 s, just past the 0.5 s end of
    // Take, where the exit time sends it back.
    world.Step(12);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// Each case gets an animator of its own, so a parameter set in one cannot leak into the next. The
// pairs mark the edges: 3 equals 3 while 2 does not, and 0.6 is greater than 0.5 while 0.5 itself
// is not.
TEST_F(AnimFixture, ConditionsOfEachParameterType) {
    struct Case {
        std::function<void(AnimationController&)> set;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {[](AnimationController& a) { a.SetBool("Happy", true); }, "Happy"},
        {[](AnimationController& a) { a.SetInteger("Type", 3); }, "Typed"},
        {[](AnimationController& a) { a.SetInteger("Type", 2); }, "Idle"},
        {[](AnimationController& a) { a.SetFloat("MeltTime", 0.6f); }, "Melted"},
        {[](AnimationController& a) { a.SetFloat("MeltTime", 0.5f); }, "Idle"},
        // Unknown names and wrong types are ignored.
        {[](AnimationController& a) {
             // Had the wrong-typed calls been converted instead of ignored, SetInteger on Happy
             // would turn it true and the animator would end in Happy rather than Idle.
             a.SetTrigger("Nope");
             a.SetBool("Type", true);
             a.SetInteger("Happy", 1);
         },
         "Idle"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SceneObject* o = world.Create("o" + std::to_string(i));
        AnimationController* a = Make(o);
        cases[i].set(*a);
        world.Step();
        EXPECT_EQ(a->CurrentStateName(), cases[i].expected) << "case " << i;
    }
}

TEST_F(AnimFixture, OldStateIsLeftBeforeTheNewOneIsEntered) {
    EXPECT_EQ(calls, (std::vector<std::string>{"idle entered"}));
    calls.clear();
    animator->SetTrigger("Take");
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"idle left", "take entered"}));
    // Leaving through "exit": the state, then the machine, then the default state again.
    animator->Play("Happy");
    // Happy is already false here; setting it spells out the condition of the transition to
    // "exit", which then fires on the next step.
    animator->SetBool("Happy", false);
    // Cleared after Play, so what leaving Take recorded does not count. Happy has no behaviours to
    // report its own leaving or the machine's, which is why just the entry into Idle remains.
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"idle entered"}));
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimFixture, BehavioursAreOnePerAnimatorAndReachItsObject) {
    SceneObject* other = world.Create("other");
    AnimationController* second = Make(other);
    // Layer 0, state 0 is Idle. Both animators run the same controller text, yet each must hold
    // its own behaviour object, or state kept in one would show up in the other.
    const auto& mine = animator->Behaviours(0, 0);
    const auto& theirs = second->Behaviours(0, 0);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_NE(mine[0].get(), theirs[0].get());
    EXPECT_EQ(mine[0]->AnimatorObject(), rig);
    EXPECT_EQ(theirs[0]->AnimatorObject(), other);
    EXPECT_EQ(dynamic_cast<RecordingBehaviour&>(*mine[0]).label, "idle");
}

TEST_F(AnimFixture, DisablingLeavesTheStateThenTheMachine) {
    calls.clear();
    animator->SetEnabled(false);
    // The calls are compared with no step in between: disabling leaves the state at once, and
    // enabling enters the default state again at once.
    EXPECT_EQ(calls, (std::vector<std::string>{"idle left", "idle machine left"}));
    calls.clear();
    animator->SetEnabled(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"idle entered"}));
}

TEST_F(AnimFixture, ClipEventsFireOncePerPass) {
    world.Step(180);  // 3 s of a looping 1 s clip with an event at 0.5 s
    // Passes at 0.5, 1.5 and 2.5 s make three. An event fired on each frame past its time, or just
    // on the first loop, would give another count.
    EXPECT_EQ(receiver->pings, 3);
    animator->SetTrigger("Take");
    // Two seconds cover the half second of Take, with its event at 0.1 s, and the way back to
    // Idle.
    world.Step(120);  // the non-looping Take clip plays once, then back to Idle
    EXPECT_EQ(receiver->lastArg, 7);
    // Reset so that a second firing would show; a further second spent in Idle must leave it at
    // -1.
    receiver->lastArg = -1;
    world.Step(60);
    EXPECT_EQ(receiver->lastArg, -1);
}

TEST_F(AnimFixture, EventWithoutReceiverIsLoggedOnce) {
    // This object has an animator but no EventReceiver. Its Ping comes due three times in 180
    // frames, and the log must still hold a single line about it.
    SceneObject* bare = world.Create("bare");
    Make(bare);
    world.Step(180);
    int lines = 0;
    for (const auto& l : world.Log().Lines())
        lines += l.find("'Ping' has no receiver on 'bare'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimFixture, TracksMoveDescendantsAndSpeedParameterScales) {
    world.Step(15);  // 0.25 s of Idle: Arm moves from 0 to 2 over 1 s
    EXPECT_NEAR(arm->LocalPosition().x, 0.5f, 1e-3f);
    animator->SetFloat("GameSpeed", 2.0f);
    world.Step(15);  // 0.25 s at double speed
    // 0.25 s at normal speed plus 0.25 s at double speed is 0.25 + 0.5 = 0.75 of the 1 s clip,
    // which puts Arm at 0.75 * 2 = 1.5.
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-3f);
    EXPECT_NEAR(arm->LocalPosition().x, 1.5f, 1e-3f);
    animator->SetTrigger("Take");
    // 20 frames are 0.33 s: past the key at 0.25 s, yet short of the 0.5 s end, so Take is still
    // the state that decides. The doubled GameSpeed does not matter here, since Idle alone names
    // it as its speed parameter.
    world.Step(20);  // the active track switches the arm off at 0.25 s
    EXPECT_FALSE(arm->ActiveSelf());
}

// Each factor in range, the product is not: a speed parameter of 3e38 times the controller's
// speed overflows the clip's time to infinity, and its sampling then read past the keys.
TEST_F(AnimFixture, ASpeedParameterBeyondTheFiniteNumbersKeepsTheClipInItsKeys) {
    // 100 * 3e38 is beyond the largest float, about 3.4e38, while 100 and 3e38 each fit.
    animator->speed = 100.0f;
    for (const float speed : {3e38f, -3e38f, INFINITY, NAN}) {
        animator->SetFloat("GameSpeed", speed);
        world.Step(3);
        EXPECT_TRUE(std::isfinite(animator->NormalizedTime())) << speed;
        // Idle's keys run from 0 to 2, so an x outside that range, or NaN, which fails both
        // comparisons, means a value that did not come from between them.
        const float x = arm->LocalPosition().x;
        EXPECT_TRUE(x >= 0.0f && x <= 2.0f) << speed << ": " << x;
    }
    animator->SetFloat("GameSpeed", 1.0f);
    animator->speed = 1.0f;
    // Taken after the bad speeds, so the check below also shows that none of them left a lasting
    // mark on the clip's time.
    const float before = animator->NormalizedTime();
    world.Step(6);  // it plays on at normal speed: 0.1 s of a 1 s loop
    // Adding 1 before the remainder copes with a loop wrapping in between: from 0.95 to 0.05 gives
    // -0.9 + 1 = 0.1.
    EXPECT_NEAR(std::fmod(animator->NormalizedTime() - before + 1.0f, 1.0f), 0.1f, 1e-3f);
}

TEST_F(AnimFixture, PlayJumpsToAStateAtANormalisedTime) {
    // The start is a fraction of the clip, not seconds: 0.4 of Take is 0.2 s. The jump shows
    // without a step, and an unknown state name leaves the animator where it is and logs a line.
    animator->Play("Take", 0, 0.4f);
    EXPECT_EQ(animator->CurrentStateName(), "Take");
    EXPECT_NEAR(animator->NormalizedTime(), 0.4f, 1e-5f);
    animator->Play("NoSuchState");
    EXPECT_EQ(animator->CurrentStateName(), "Take");
    EXPECT_TRUE(world.Log().Contains("no state 'NoSuchState'"));
}

TEST(AnimationControllerData, BadFilesNameFileAndField) {
    RegisterTestTypes();
    struct Case {
        const char* text;
        const char* expected;
    };
    // The expected text is searched for within the message, so a case may give just its tail.
    // Numbers fail at different stages: 1e999 fits no double and is refused as JSON, while 1e9 is
    // read and then refused by the speed range. Integers such as 3e9 and 4294967296 do not fit a
    // 32-bit int and must be reported, not wrapped. Column 16 in the duplicate-key case counts
    // from 1 and is where the second "layers" key begins.
    const Case cases[] = {
        {"{", "anim/Bad.controller: malformed JSON"},
        {R"({"layers": [{"states": [{"name": "A", "speed": 1e999}]}]})",
         "anim/Bad.controller: malformed JSON at line 1"},
        {R"({"layers": [], "layers": []})",
         "anim/Bad.controller: malformed JSON at line 1, "
         "column 16: duplicate key 'layers'"},
        {R"({"layers": [{"states": [{"name": "A", "speed": 1e9}]}]})",
         "field 'layers[0].states[0].speed': must lie within -100 to 100"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 3e9}], "layers": [{"states": [{"name": "A"}]}]})",
         "field 'parameters[0].default': integer out of range"},
        {R"({"parameters": [{"name": "N", "type": "int", "default": 1.5}], "layers": [{"states": [{"name": "A"}]}]})",
         "field 'parameters[0].default': expected an integer"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": "equals", "value": 1e30}]}]}]})",
         "field 'layers[0].transitions[0].conditions[0].value': integer out of range"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": "greater", "value": -3e9}]}]}]})",
         "field 'layers[0].transitions[0].conditions[0].value': integer out of range"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "N", "mode": "notEqual", "value": 0.5}]}]}]})",
         "field 'layers[0].transitions[0].conditions[0].value': expected an integer"},
        {R"({"clips": {"C": {"length": 1e-9, "loop": true, "events": [{"time": 0, "method": "Ping"}]}}, "layers": [{"states": [{"name": "A"}]}]})",
         "clip 'C': field 'length': a looping clip with events must last at least 0.01 s"},
        {R"({"clips": {"C": {"length": 1, "events": [{"time": 0, "method": "PingWith", "arg": 9999999999}]}}, "layers": [{"states": [{"name": "A"}]}]})",
         "clip 'C': field 'events[0].arg': integer out of range"},
        {R"({"clips": {"C": {"length": 1, "tracks": [{"property": "blendShape", "index": 4294967296, "keys": [[0, 1]]}]}}, "layers": [{"states": [{"name": "A"}]}]})",
         "clip 'C': field 'tracks[0].index': expected a blend-shape index (0 to 65535)"},
        {R"({"layers": []})", "anim/Bad.controller: field 'layers'"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Missing"}]}]})",
         "field 'layers[0].states[0].clip': no clip named 'Missing'"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}]})",
         "field 'layers[0].transitions[0].to': no state named 'B'"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "mode": "greater", "value": 1}]}]}]})",
         "mode 'greater' does not fit parameter 'T'"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "AnimationController"}]}]}]})",
         "'AnimationController' is not a state behaviour type"},
        {R"({"layers": [{"states": [{"name": "A", "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": 3}}]}]}]})",
         "field 'label'"},
        {R"({"clips": {"C": {"length": 1, "tracks": [{"property": "spin", "keys": [[0, 1]]}]}}, "layers": [{"states": [{"name": "A"}]}]})",
         "clip 'C': field 'tracks[0].property': unknown property 'spin'"},
    };
    // The brackets balance and the text is well-formed JSON, so the nesting depth is its one
    // fault. A parser that recursed without a limit could exhaust the stack on 100000 levels
    // instead of throwing.
    const std::string deep = R"({"layers": [{"states": [{"name": "A", "behaviours": )" +
                             std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
    try {
        ControllerData::Parse(deep, "anim/Deep.controller");
        ADD_FAILURE() << "no error for deep nesting";
    } catch (const AnimDataError& e) {
        EXPECT_NE(std::string(e.what()).find("anim/Deep.controller: malformed JSON at line 1"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos);
    }
    // Catches std::exception rather than AnimDataError: these cases check the wording of the
    // message, not its type.
    for (const Case& c : cases) {
        try {
            ControllerData::Parse(c.text, "anim/Bad.controller");
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Runtimes that read the same controller text share one reading of it; an edited file is read
// afresh, and a broken one is reported rather than served from the last good reading.
TEST(AnimationControllerData, RuntimesShareTheReadingOfOneTextAndReadAnEditAfresh) {
    RegisterTestTypes();
    const std::string path = "anim/Shared.controller";
    // Each call builds a world of its own and drops it on return, so equal pointers from two calls
    // mean that the reading is shared beyond one runtime. The path stays the same throughout; the
    // text alone changes.
    const auto load = [&](const std::string& text, bool* logged = nullptr) {
        testsupport::TestWorld world;
        AnimationSystem& anim = world.Rt().Service<AnimationSystem>();
        anim.SetAssets(AssetFolder::InMemory({{path, text}}));
        auto data = anim.LoadController(path);
        if (logged) *logged = world.Log().Contains(path);
        return data;
    };
    // Held to the end of the test, which keeps this reading alive and its address from being
    // reused, so the pointer comparisons below are meaningful.
    const auto first = load(kController);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(load(kController), first);
    std::string edited = kController;
    const std::string from = R"("defaultState": "Idle")";
    edited.replace(edited.find(from), from.size(), R"("defaultState": "Happy")");
    const auto second = load(edited);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    const auto defaultName = [](const ControllerData& d) {
        // defaultState is an index into the layer's states, not a name.
        return d.layers[0].states[static_cast<size_t>(d.layers[0].defaultState)].name;
    };
    EXPECT_EQ(defaultName(*second), "Happy");
    // The first reading must not change when the edit is read, since animators may still be
    // running on it.
    EXPECT_EQ(defaultName(*first), "Idle");
    bool logged = false;
    EXPECT_EQ(load(R"({"layers": )", &logged), nullptr);
    EXPECT_TRUE(logged);
    // The failed read in between must not have disturbed the reading kept for the good text.
    EXPECT_EQ(load(edited), second);
}

TEST(AnimationControllerData, UnreadableFileLeavesAnInertAnimator) {
    testsupport::TestWorld world;
    world.Rt().Service<AnimationSystem>().SetAssets(AssetFolder::InMemory({}));
    SceneObject* o = world.Create("o");
    // Inactive while the path is filled in, so the animator does not start up with an empty path.
    o->SetActive(false);
    auto* a = o->AddComponent<AnimationController>();
    a->controller = "anim/Missing.controller";
    o->SetActive(true);
    world.Step(3);
    EXPECT_EQ(a->Data(), nullptr);
    EXPECT_EQ(a->CurrentStateName(), "");
    // With no data there are no parameters or states; these calls must simply do nothing.
    a->SetTrigger("Take");
    a->Play("Idle");
    EXPECT_TRUE(world.Log().Contains("anim/Missing.controller"));
}

// ---- IK pass ------------------------------------------------------------------------------

class HandReacher : public Component, public IKPassListener {
public:
    Vec3 goal{0.0f};
    Vec3 look{0.0f};
    int passes = 0;
    // Called by the animator during its IK pass, the moment at which goals and weights are set.
    // Layer 0 gets the full hand weight and other layers none.
    void OnIKPass(int layer) override {
        ++passes;
        auto* a = GetComponent<AnimationController>();
        a->SetIKPosition(IKGoal::RightHand, goal);
        a->SetIKPositionWeight(IKGoal::RightHand, layer == 0 ? 1.0f : 0.0f);
        a->SetLookAtPosition(look);
        a->SetLookAtWeight(1.0f);
    }
};

TEST(AnimationControllerIK, PassRunsOncePerFrameAndGoalsAreReached) {
    testsupport::TestWorld world;
    SceneObject* body = world.Create("body");
    SceneObject* head = world.Create("head", body);
    head->SetLocalPosition(Vec3(0, 2, 0));
    SceneObject* upper = world.Create("upper", body);
    upper->SetLocalPosition(Vec3(0.5f, 1.5f, 0));
    SceneObject* lower = world.Create("lower", upper);
    // The small z offset keeps the arm from being perfectly straight at rest. The two bones are
    // about 0.5025 and 0.5 long, so the hand reaches roughly 1.0 from the shoulder.
    lower->SetLocalPosition(Vec3(0, -0.5f, 0.05f));
    SceneObject* hand = world.Create("hand", lower);
    hand->SetLocalPosition(Vec3(0, -0.5f, 0));

    auto data = ControllerData::Parse(R"({"layers": [{"states": [{"name": "Idle"}]}]})", "ik");
    auto* a = body->AddComponent<AnimationController>();
    a->headBone = head;
    a->rightUpperArm = upper;
    a->rightLowerArm = lower;
    a->rightHand = hand;
    // Hands the parsed data straight to the animator, so no asset folder is needed. Its one state
    // has no clip, and the IK pass must run all the same.
    a->SetControllerData(data);
    auto* reacher = body->AddComponent<HandReacher>();
    // 0.4 to the side and 0.4 ahead of the shoulder is about 0.57 away, well within reach, so the
    // elbow has to bend.
    reacher->goal = Vec3(0.9f, 1.5f, 0.4f);
    reacher->look = Vec3(5, 2, 0);
    world.Step(3);

    EXPECT_EQ(reacher->passes, 3);
    EXPECT_LT(glm::length(hand->Position() - reacher->goal), 1e-3f);
    // The bone lengths must survive: an IK that moved the joints rather than turning them could
    // reach the goal by stretching the arm.
    EXPECT_NEAR(glm::length(lower->Position() - upper->Position()),
                glm::length(Vec3(0, -0.5f, 0.05f)), 1e-4f);
    EXPECT_NEAR(glm::length(hand->Position() - lower->Position()), 0.5f, 1e-4f);
    // The head now faces the look-at point along its forward axis.
    EXPECT_GT(glm::dot(head->Forward(), Vec3(1, 0, 0)), 0.999f);
    EXPECT_EQ(a->HeadBone(), head);
    a->headBone = nullptr;  // a rig without a head: the look-at is skipped
    world.Step();
    EXPECT_EQ(a->HeadBone(), nullptr);

    // Out of reach: the arm points straight at the goal instead of stretching.
    reacher->goal = Vec3(10, 1.5f, 0);
    world.Step();
    const Vec3 dir = glm::normalize(hand->Position() - upper->Position());
    EXPECT_GT(glm::dot(dir, Vec3(1, 0, 0)), 0.999f);
}

}  // namespace

namespace {

// Stands in for the object the assets folder's controller animates and records its clip events in
// the order they arrive.
class Mannequin : public Component {
public:
    std::vector<std::string> calls;
    void TakeMaskToHand() { calls.push_back("TakeMaskToHand"); }
    void PlaceTheMaskToHead() { calls.push_back("PlaceTheMaskToHead"); }
};

TEST(AnimationControllerSample, ShippedControllerPlaysTheTakeClipEvents) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        TypeRegistry::Get()
            .Register<Mannequin>("AnimTestMannequin")
            .Method("TakeMaskToHand", &Mannequin::TakeMaskToHand)
            .Method("PlaceTheMaskToHead", &Mannequin::PlaceTheMaskToHead);
    }
    testsupport::TestWorld world;  // registers the types the file names
    const auto assets = std::make_shared<AssetFolder>(MASKRUN_ASSETS_DIR);
    // Checks the controller files of the folder as a whole; each fault would be an entry in the
    // list, so an empty one is expected.
    EXPECT_EQ(AnimationSystem::ValidateFiles(*assets), std::vector<std::string>{});
    world.Rt().Service<AnimationSystem>().SetAssets(assets);
    SceneObject* o = world.Create("mannequin");
    o->SetActive(false);
    auto* mannequin = o->AddComponent<Mannequin>();
    auto* a = o->AddComponent<AnimationController>();
    a->controller = "anim/Sample.controller";
    o->SetActive(true);
    // The data is there without a step: with the path already set, activating the object is enough
    // to read the file.
    ASSERT_NE(a->Data(), nullptr);
    a->Play("animIdle01Thief");
    world.Step();
    a->SetTrigger("Take");
    // The clip's two events are told apart by time: the first comes within this second, the other
    // within the next, after which the animator is back in Idle.
    world.Step(60);
    EXPECT_EQ(mannequin->calls, (std::vector<std::string>{"TakeMaskToHand"}));
    world.Step(60);
    EXPECT_EQ(mannequin->calls, (std::vector<std::string>{"TakeMaskToHand", "PlaceTheMaskToHead"}));
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    a->SetTrigger("Mouth");
    world.Step();
    EXPECT_EQ(a->CurrentStateName(), "Pickup");
    // One frame after the trigger the new state is already the current one while the blend into it
    // is still under way.
    EXPECT_TRUE(a->IsInTransition());
}

}  // namespace
