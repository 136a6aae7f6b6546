/*
 * Checks which lifecycle calls a component gets, in what order and in which frame, along with the
 * clocks, references and lookups that depend on them. A recording component writes each call as
 * "label.call" into a list owned by the fixture; a test builds objects, steps the world and
 * compares the list with the exact sequence it expects. Globals join the two, so the fixture has
 * to attach the list before any component is made and detach it before the world goes away. Tests
 * about memory, delayed destruction and tags leave the recorder out and ask the runtime directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Null except between SetUp and TearDown. Note tests it, so a probe called outside that span
// records nothing.
std::vector<std::string>* gCalls = nullptr;
// AddComponent is called without arguments, so the label travels through this global, which must
// be set before the probe is constructed.
std::string gNextLabel = "p";
bool gRecordSteps = true;

class Probe : public Component {
public:
    // Copied at construction; changing the global later does not rename existing probes.
    std::string label = gNextLabel;
    void Note(const std::string& what) {
        if (gCalls) gCalls->push_back(label + "." + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnabled() override { Note("enabled"); }
    void OnStart() override { Note("start"); }
    // Steps follow accumulated time, so some frames hold one and others none. Leaving them out
    // keeps the expected lists of most tests the same from frame to frame.
    void OnPhysicsStep() override {
        if (gRecordSteps) Note("step");
    }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
};

class Idle : public Component {};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls = &calls;
        gRecordSteps = false;  // most tests look at the frame calls only
    }
    // Runs before the members are destroyed, so calls made while the world is torn down are not
    // recorded.
    void TearDown() override {
        gCalls = nullptr;
        gRecordSteps = true;
    }
    Probe* AddProbe(SceneObject* o, std::string label) {
        gNextLabel = std::move(label);
        return o->AddComponent<Probe>();
    }
    // Empties the list as it hands it over, so each check sees only the calls since the last one.
    // A bare Take() throws away the calls of the setup.
    std::vector<std::string> Take() {
        auto out = calls;
        calls.clear();
        return out;
    }
    // Declared before the world, so it is destroyed after it.
    std::vector<std::string> calls;
    testsupport::TestWorld world;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFrameRunsStartThenStepsThenFrameThenAfter) {
    gRecordSteps = true;
    SceneObject* o = world.Create("o");
    AddProbe(o, "a");
    EXPECT_EQ(Take(), (Calls{"a.create", "a.enabled"}));
    // 1/60 s holds no 0.02 s step yet; the second frame crosses one.
    world.Step();
    EXPECT_EQ(Take(), (Calls{"a.start", "a.frame", "a.after"}));
    // Two frames add up to about 0.033 s: one step of 0.02 s fits, and about 0.013 s is carried
    // over.
    world.Step();
    EXPECT_EQ(Take(), (Calls{"a.step", "a.frame", "a.after"}));
}

TEST_F(LifecycleTest, ComponentsRunInCreationOrderWithinEachStep) {
    SceneObject* o1 = world.Create("o1");
    SceneObject* o2 = world.Create("o2");
    // Probes are added in the reverse order of their objects, so "b" coming first shows that the
    // component's creation counts, not the object's.
    AddProbe(o2, "b");
    AddProbe(o1, "a");
    Take();
    world.Step();
    EXPECT_EQ(Take(), (Calls{"b.start", "a.start", "b.frame", "a.frame", "b.after", "a.after"}));
}

// Components that sat out (an inactive object, a disabled component) rejoin the frame calls
// in creation order, next to components that ran all along; components between them that
// have no per-frame work do not disturb the order.
TEST_F(LifecycleTest, ComponentsThatWakeUpRejoinInCreationOrder) {
    SceneObject* early = world.Create("early");
    early->SetActive(false);
    AddProbe(early, "a");
    SceneObject* idle = world.Create("idle");
    idle->AddComponent<Idle>();  // nothing to do each frame
    SceneObject* mid = world.Create("mid");
    Probe* b = AddProbe(mid, "b");
    SceneObject* late = world.Create("late");
    AddProbe(late, "c");
    // Enough frames to put the start calls of "b" and "c" behind them; only "a", which has never
    // been active, still owes its create and start.
    world.Step(3);
    Take();

    // OnDisabled arrives inside this call, before the next frame begins.
    b->SetEnabled(false);
    world.Step();
    EXPECT_EQ(Take(), (Calls{"b.disabled", "c.frame", "c.after"}));
    early->SetActive(true);
    b->SetEnabled(true);
    world.Step();
    EXPECT_EQ(Take(), (Calls{"a.create", "a.enabled", "b.enabled", "a.start", "a.frame", "b.frame",
                             "c.frame", "a.after", "b.after", "c.after"}));
    // Activated again during a frame: it runs from the next call on.
    early->SetActive(false);
    world.Step();
    Take();
    early->SetActive(true);
    world.Step(2);
    EXPECT_EQ(Take(),
              (Calls{"a.enabled", "a.frame", "b.frame", "c.frame", "a.after", "b.after", "c.after",
                     "a.frame", "b.frame", "c.frame", "a.after", "b.after", "c.after"}));
}

TEST_F(LifecycleTest, ActiveInSceneAndEnabledBothGateTheCalls) {
    SceneObject* parent = world.Create("parent");
    SceneObject* child = world.Create("child", parent);
    Probe* p = AddProbe(child, "c");
    world.Step();
    Take();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInScene());
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(p->IsLive());
    EXPECT_EQ(Take(), (Calls{"c.disabled"}));
    world.Step(3);
    EXPECT_TRUE(Take().empty());

    // The parent is already inactive, so no second "disabled" is sent: the calls report a change
    // of the combined state, not of either switch alone.
    p->SetEnabled(false);
    parent->SetActive(true);  // object active again, component still disabled
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    EXPECT_EQ(Take(), (Calls{"c.enabled"}));
    world.Step();
    EXPECT_EQ(Take(), (Calls{"c.frame", "c.after"})) << "OnStart runs only once";
}

TEST_F(LifecycleTest, CreateWaitsUntilTheObjectIsFirstActive) {
    SceneObject* o = world.Create("o");
    o->SetActive(false);
    Probe* p = AddProbe(o, "x");
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"x.create", "x.enabled"}));
    // A disabled component of an active object is created but not enabled.
    SceneObject* o2 = world.Create("o2");
    o2->SetActive(false);
    Probe* q = AddProbe(o2, "y");
    q->SetEnabled(false);
    o2->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"y.create"}));
    (void)p;
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    SceneObject* parent = world.Create("parent");
    SceneObject* child = world.Create("child", parent);
    AddProbe(parent, "p");
    AddProbe(child, "c");
    world.Step();
    Take();
    Ref<SceneObject> ref(child);
    // Takes the child along. Both still get the whole next frame, and then every "disabled" comes
    // before the first "destroyed".
    world.Rt().Destroy(parent);
    EXPECT_TRUE(ref) << "still alive until the frame ends";
    world.Step();
    EXPECT_EQ(Take(), (Calls{"p.frame", "c.frame", "p.after", "c.after", "p.disabled", "c.disabled",
                             "p.destroyed", "c.destroyed"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref->Name(), "child") << "plain data stays readable while referenced";
    EXPECT_EQ(world.Rt().FindByName("child"), nullptr);
}

TEST_F(LifecycleTest, DestroyAfterSecondsUsesScaledTime) {
    SceneObject* o = world.Create("o");
    Ref<SceneObject> ref(o);
    world.Rt().Destroy(o, 0.5f);
    // 29 frames of 1/60 s are about 0.483 s, just short of the delay. The 60 frames at scale 0 add
    // nothing, and two more make 31 frames, about 0.517 s. A single one would land right on 0.5 s,
    // where rounding decides.
    world.Step(29);
    EXPECT_TRUE(ref);
    world.Rt().GetTime().scale = 0.0f;
    world.Step(60);
    EXPECT_TRUE(ref) << "no scaled time passes at scale 0";
    world.Rt().GetTime().scale = 1.0f;
    world.Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyedMemoryIsReleasedOnceUnreferenced) {
    SceneObject* o = world.Create("o");
    Ref<SceneObject> ref(o);
    world.Rt().Destroy(o);
    world.Step();
    EXPECT_EQ(world.Rt().GraveyardCount(), 1u) << "a Ref keeps the memory";
    ref.Reset();
    // Dropping the last Ref frees nothing by itself here; the count is read after another frame
    // has run.
    world.Step();
    EXPECT_EQ(world.Rt().GraveyardCount(), 0u);
}

TEST_F(LifecycleTest, ManyLongReferencedObjectsGoSoonAfterTheirLastRef) {
    // Objects kept by Refs long after their destroy are looked at a round at a time; each must
    // still go within a few frames of its last Ref, and a newly destroyed one at once.
    constexpr int kKept = 300;
    std::vector<Ref<SceneObject>> refs;
    for (int i = 0; i < kKept; ++i) {
        SceneObject* o = world.Create("kept" + std::to_string(i));
        refs.emplace_back(o);
        world.Rt().Destroy(o);
    }
    world.Step(3);
    ASSERT_EQ(world.Rt().GraveyardCount(), static_cast<size_t>(kKept));
    // Made and destroyed before the same frame, so an unchanged count means it did not have to
    // wait behind the 300 kept ones.
    world.Rt().Destroy(world.Create("unreferenced"));
    world.Step();
    EXPECT_EQ(world.Rt().GraveyardCount(), static_cast<size_t>(kKept)) << "freed at once";
    // One from the middle and one from the end, so the release cannot depend on standing first in
    // line.
    refs[kKept / 2].Reset();
    refs.back().Reset();
    // 300 / 64 is 4 in whole numbers, so 6 frames are allowed; at 64 objects a frame, one pass
    // over all 300 takes 5.
    world.Step(kKept / 64 + 2);
    EXPECT_EQ(world.Rt().GraveyardCount(), static_cast<size_t>(kKept - 2));
    refs.clear();
    world.Step(kKept / 64 + 2);
    EXPECT_EQ(world.Rt().GraveyardCount(), 0u);
}

TEST_F(LifecycleTest, ComponentAddedAndRemovedAtRunTime) {
    SceneObject* o = world.Create("o");
    world.Step();
    Probe* p = AddProbe(o, "late");
    EXPECT_EQ(Take(), (Calls{"late.create", "late.enabled"}));
    world.Step();
    EXPECT_EQ(Take(), (Calls{"late.start", "late.frame", "late.after"}));
    Ref<Probe> ref(p);
    // Destroys the component alone. It runs one more frame, and its object lives on without it.
    world.Rt().Destroy(p);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(Take(), (Calls{"late.frame", "late.after", "late.disabled", "late.destroyed"}));
}

TEST_F(LifecycleTest, TimeScaleZeroStopsScaledClocksAndSteps) {
    gRecordSteps = true;
    SceneObject* o = world.Create("o");
    AddProbe(o, "a");
    world.Step();
    Take();
    world.Rt().GetTime().scale = 0.0f;
    const double before = world.Rt().GetTime().time;
    world.Step(10);
    for (const auto& c : Take())
        EXPECT_NE(c, "a.step");
    // Exact equality is fine for this double, since nothing may be added to it at scale 0.
    EXPECT_EQ(world.Rt().GetTime().time, before);
    // The ten frames alone are about 0.167 s of real time.
    EXPECT_GT(world.Rt().GetTime().unscaledTime, 0.15);
    EXPECT_FLOAT_EQ(world.Rt().GetTime().frameTime, 0.0f);
}

TEST_F(LifecycleTest, LongFramesAreCappedAndStepsBounded) {
    gRecordSteps = true;
    SceneObject* o = world.Create("o");
    AddProbe(o, "a");
    world.Step();
    Take();
    // The frame is cut to 1/3 s, which could hold 16 steps of 0.02 s. The checks take the upper
    // bound from the runtime's own limit and ask for at least 5, so that limit can be tuned
    // without touching this test.
    world.Step(1, 5.0);  // a five-second hitch
    int steps = 0;
    for (const auto& c : Take())
        steps += c == "a.step";
    EXPECT_FLOAT_EQ(world.Rt().GetTime().unscaledFrameTime, 1.0f / 3.0f);
    EXPECT_LE(steps, world.Rt().GetTime().maxStepsPerFrame);
    EXPECT_GE(steps, 5);
}

TEST_F(LifecycleTest, TagsAreFoundInSceneOrderAmongActiveObjects) {
    SceneObject* a = world.Create("a");
    SceneObject* b = world.Create("b");
    SceneObject* a1 = world.Create("a1", a);
    a->SetTag("Player");
    b->SetTag("Player");
    a1->SetTag("Player");
    // Scene order puts a child right after its parent: "a1" comes before "b" although it was
    // created later.
    EXPECT_EQ(world.Rt().FindAllWithTag("Player"), (std::vector<SceneObject*>{a, a1, b}));
    a->SetActive(false);
    // Switching "a" off hides its child "a1" too, which leaves "b" as the first match.
    EXPECT_EQ(world.Rt().FindWithTag("Player"), b);
    EXPECT_EQ(world.Rt().FindWithTag("player"), nullptr) << "tags are case-sensitive";
}

}  // namespace
