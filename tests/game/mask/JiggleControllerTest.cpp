/*
 * Checks the controller that switches a mask between a swaying rig on spring bones and an animated
 * rendering. Starting records the rest pose of the bones, adds springs and fades their settings in
 * over a second; stopping eases the bones back to rest, removes the springs and then shows the
 * animated rendering. Requests are events with empty arguments, addressed through static channels:
 * starts read MaskStateBehaviour::TriggerAutoIndex and stops read
 * OrvEventTrigger::TriggerAutoIndex. A test must therefore set the right channel before it raises
 * an event. Because those statics outlive a world, the fixture resets them around each test.
 */
#include "game/mask/JiggleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/SpringBone.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "framework/EventName.h"
#include "framework/Events.h"
#include "game/course/OrvEventTrigger.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/mask/AutoIndex.h"
#include "game/mask/MaskStateBehaviour.h"
#include "tests/support/TestWorld.h"

using engine::Arg;
using engine::SceneObject;
using engine::SpringBone;
using engine::Vec3;
using game::JiggleController;
using game::MaskStateBehaviour;
using game::OrvEventTrigger;
using OrvGameBase::EventName;
using OrvGameBase::Events;

namespace {

void ExpectVecNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Euler angles come back wrapped (330 for -30); compare the rotations they stand for.
void ExpectSameRotation(const engine::Quat& actual, const Vec3& expectedEuler) {
    const engine::Quat expected = engine::QuatFromEuler(expectedEuler);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "euler " << engine::EulerFromQuat(actual).x << ", " << engine::EulerFromQuat(actual).y
        << ", " << engine::EulerFromQuat(actual).z;
}

// Puts the shared statics back to a neutral state: numbering from the start, no animation playing,
// no mask addressed and normal speed. It must run before masks are created, since they take their
// numbers from Count.
void ResetChannels() {
    game::AutoIndex::Count = 0;
    MaskStateBehaviour::IsPlaying = false;
    MaskStateBehaviour::TriggerAutoIndex = 0;
    OrvEventTrigger::TriggerAutoIndex = 0;
    game::OrvRemoteConfig::GlobalGameSpeed = 1.0f;
}

// A mask with both renderings, a three-bone rig under the swaying one and a hair node.
struct Mask {
    SceneObject* root = nullptr;
    SceneObject* jiggle = nullptr;
    SceneObject* anim = nullptr;
    SceneObject* hair = nullptr;
    std::vector<SceneObject*> bones;
    JiggleController* controller = nullptr;
    int index = -1;

    // Builds the hierarchy and wires the controller's fields by hand. The controller does not
    // start until the world steps, so a test can still change its fields after this returns.
    Mask(testsupport::TestWorld& world, const std::string& name, bool numbered = true) {
        root = world.Create(name);
        // An unnumbered mask keeps index at -1 and has no AutoIndex for the controller to find.
        if (numbered) index = root->AddComponent<game::AutoIndex>()->selfIndex;
        jiggle = world.Create("Jiggle", root);
        anim = world.Create("Anim", root);
        // The swaying rendering begins hidden, so Swaying() becomes true only if something
        // switches the two renderings.
        jiggle->SetActive(false);
        SceneObject* parent = jiggle;
        // Chains the bones, each the child of the one before, with a different rest pose per bone:
        // bone 2 gets z 0.02 and a 10 degree pitch. Mixed-up rest poses would then show in the
        // checks.
        for (int i = 0; i < 3; ++i) {
            SceneObject* bone = world.Create("Bone" + std::to_string(i), parent);
            bone->SetLocalPosition(Vec3(0.0f, -0.2f, 0.01f * static_cast<float>(i)));
            bone->SetLocalEuler(Vec3(5.0f * static_cast<float>(i), 0.0f, 0.0f));
            bones.push_back(bone);
            parent = bone;
        }
        hair = world.Create("Hair", root);
        controller = root->AddComponent<JiggleController>();
        controller->jiggleMask = jiggle;
        controller->animMask = anim;
        controller->hairParent = hair;
        for (SceneObject* b : bones)
            controller->rigs.emplace_back(b);
    }

    // Both flags are compared, so a half-done switch, with both renderings shown or both hidden,
    // counts as neither state.
    bool Swaying() const { return jiggle->ActiveSelf() && !anim->ActiveSelf(); }
    bool Animated() const { return !jiggle->ActiveSelf() && anim->ActiveSelf(); }
};

class JiggleControllerTest : public ::testing::Test {
protected:
    // Resetting before as well as after covers values left behind by tests outside this fixture.
    void SetUp() override { ResetChannels(); }
    void TearDown() override { ResetChannels(); }
};

TEST_F(JiggleControllerTest, FirstStartSwaysWithFixedSpringSettings) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    world.Step();

    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_TRUE(mask.Swaying());
    // One rest pose per rig bone, in rig order; the lines below index into the list and need all
    // three.
    ASSERT_EQ(mask.controller->defaultValues.size(), 3u);
    ExpectVecNear(mask.controller->defaultValues[2].position, Vec3(0.0f, -0.2f, 0.02f));
    ExpectVecNear(mask.controller->defaultValues[2].rotation, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(mask.controller->selfIndex, mask.index);

    for (size_t i = 0; i < mask.bones.size(); ++i) {
        SCOPED_TRACE(i);
        const SpringBone* s = mask.bones[i]->GetComponent<SpringBone>();
        ASSERT_NE(s, nullptr);
        // The controller's own per-bone lookup must return the very component found on the bone.
        EXPECT_EQ(s, mask.controller->RigSpringBone(i));
        EXPECT_TRUE(s->useCenterOfMass);
        ExpectVecNear(s->centerOfMass, Vec3(0.0f, -1.0f, 0.0f));
        EXPECT_FALSE(s->useWind);
        EXPECT_FALSE(s->useNoise);  // noise comes on only once the fade-in is over
        EXPECT_FLOAT_EQ(s->rotationInertia, 0.0f);
        EXPECT_FLOAT_EQ(s->springStrength, 0.4f);
        EXPECT_FLOAT_EQ(s->damping, 0.4f);
    }
}

TEST_F(JiggleControllerTest, SpringSettingsFadeInOverOneSecond) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    // Thirty frames are half a second at 60 frames per second, the middle of the fade-in.
    world.Step(30);

    // Half way: every setting follows the same ramp value, the inertia scaled per bone.
    const SpringBone* first = mask.bones[0]->GetComponent<SpringBone>();
    // Gravity ends at 1, so its current value is the ramp value itself, and the other settings can
    // be checked against it. At 0.5 the noise strength would be 0.025 and bone 0's inertia 0.145.
    const float a = first->gravity;
    EXPECT_GT(a, 0.4f);
    EXPECT_LT(a, 0.6f);
    EXPECT_NEAR(first->noiseStrength, 0.05f * a, 1e-5f);
    EXPECT_NEAR(first->noiseScale, 0.01f * a, 1e-5f);
    EXPECT_NEAR(first->noiseSpeed, 0.05f * a, 1e-5f);
    EXPECT_NEAR(first->centerOfMassInertia, a * 0.29f, 1e-5f);
    EXPECT_FALSE(first->useNoise);

    // Seventy frames in total, past the 60 the ramp takes, so the end values are exact and noise
    // is on.
    world.Step(40);
    const float endInertia[] = {0.29f, 0.27f, 0.25f};  // bone 0 lags most
    for (size_t i = 0; i < mask.bones.size(); ++i) {
        SCOPED_TRACE(i);
        const SpringBone* s = mask.bones[i]->GetComponent<SpringBone>();
        EXPECT_FLOAT_EQ(s->gravity, 1.0f);
        EXPECT_FLOAT_EQ(s->noiseStrength, 0.05f);
        EXPECT_FLOAT_EQ(s->noiseScale, 0.01f);
        EXPECT_FLOAT_EQ(s->noiseSpeed, 0.05f);
        EXPECT_NEAR(s->centerOfMassInertia, endInertia[i], 1e-5f);
        EXPECT_TRUE(s->useNoise);
    }
}

TEST_F(JiggleControllerTest, NoSwayStartsWhileAMaskAnimationPlays) {
    testsupport::TestWorld world;
    // Set before the first step because the controller looks at the flag when it starts.
    MaskStateBehaviour::IsPlaying = true;
    Mask mask(world, "Mask");
    world.Step();
    EXPECT_FALSE(mask.controller->jiggleActive);
    EXPECT_TRUE(mask.anim->ActiveSelf());
    // The absence of a spring shows that the start was refused outright, not merely hidden behind
    // the animated rendering.
    EXPECT_EQ(mask.bones[0]->GetComponent<SpringBone>(), nullptr);

    // Once the animation is over, a request addressed to the mask starts it.
    MaskStateBehaviour::IsPlaying = false;
    MaskStateBehaviour::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_NE(mask.bones[0]->GetComponent<SpringBone>(), nullptr);
}

TEST_F(JiggleControllerTest, StopRequestsReachOnlyTheNamedMaskAndTheRunners) {
    struct Case {
        const char* what;
        bool isPlayer;
        bool namesThisMask;
        bool stops;
    };
    // The last row is the exception: with isPlayer set, a stop addressed to another mask works as
    // well.
    const Case cases[] = {
        {"this mask named", false, true, true},
        {"another mask named", false, false, false},
        {"runner's mask, another named", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestWorld w;
        ResetChannels();
        Mask other(w, "Other");
        Mask mask(w, "Mask");
        // Set ahead of the first step, so the controller has it from its start.
        mask.controller->isPlayer = c.isPlayer;
        w.Step();

        OrvEventTrigger::TriggerAutoIndex = c.namesThisMask ? mask.index : other.index;
        Events::InvokeEvent(EventName::StopJiggle, Arg());
        // The flag drops during the raise, while the rendering and the springs change only once
        // the settle is over. That is why they are checked after 30 frames, well past the 18 the
        // settle takes.
        EXPECT_EQ(mask.controller->jiggleActive, !c.stops);
        w.Step(30);
        EXPECT_EQ(mask.Animated(), c.stops);
        EXPECT_EQ(mask.bones[0]->GetComponent<SpringBone>() == nullptr, c.stops);
    }
}

TEST_F(JiggleControllerTest, SettleReturnsBonesToRestInTimeScaledByGameSpeed) {
    struct Case {
        float speed;
        int stillSwayingAfter;  // frames after the stop
        int animatedAfter;
    };
    // 0.3 s at speed 1 is 18 frames, 0.15 s at speed 2 is 9; one frame of slack either way.
    for (const Case c : {Case{1.0f, 17, 20}, Case{2.0f, 8, 11}}) {
        SCOPED_TRACE(c.speed);
        testsupport::TestWorld w;
        ResetChannels();
        // Comes after the reset, which would put the speed back to 1.
        game::OrvRemoteConfig::GlobalGameSpeed = c.speed;
        Mask mask(w, "Mask");
        w.Step(20);
        // Knock the rig out of its rest pose the way the sway does.
        for (SceneObject* b : mask.bones) {
            // A shift of 0.1 and a turn of 20 degrees are far beyond the tolerances below, so
            // bones left unsettled cannot pass.
            b->SetLocalPosition(b->LocalPosition() + Vec3(0.1f, 0.0f, 0.0f));
            b->SetLocalEuler(b->LocalEuler() + Vec3(0.0f, 20.0f, 0.0f));
        }

        OrvEventTrigger::TriggerAutoIndex = mask.index;
        Events::InvokeEvent(EventName::StopJiggle, Arg());
        EXPECT_FALSE(mask.controller->jiggleActive);
        w.Step(c.stillSwayingAfter);
        // Checked one frame before the settle is due to end: 17 of 18 frames at speed 1, 8 of 9 at
        // speed 2.
        EXPECT_TRUE(mask.Swaying()) << "the rendering switched before the settle was over";
        w.Step(c.animatedAfter - c.stillSwayingAfter);
        EXPECT_TRUE(mask.Animated());
        for (size_t i = 0; i < mask.bones.size(); ++i) {
            SCOPED_TRACE(i);
            // The rest poses were recorded at start, before the rig was disturbed, so matching
            // them means the bones really travelled back.
            ExpectVecNear(mask.bones[i]->LocalPosition(),
                          mask.controller->defaultValues[i].position);
            ExpectSameRotation(mask.bones[i]->LocalRotation(),
                               mask.controller->defaultValues[i].rotation);
        }
    }
}

TEST_F(JiggleControllerTest, RepeatedRequestsInTheSameStateChangeNothing) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    world.Step();
    // Kept so the test can tell the original spring from one that was removed and added again.
    const SpringBone* spring = mask.bones[1]->GetComponent<SpringBone>();

    // A second start while swaying adds no second spring.
    MaskStateBehaviour::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    EXPECT_EQ(mask.bones[1]->GetComponents<SpringBone>().size(), 1u);
    EXPECT_EQ(mask.bones[1]->GetComponent<SpringBone>(), spring);

    OrvEventTrigger::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    world.Step(30);
    ASSERT_TRUE(mask.Animated());
    // A stop while not swaying starts no second settle and leaves the animated rendering.
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    world.Step(30);
    EXPECT_TRUE(mask.Animated());
    EXPECT_FALSE(mask.controller->jiggleActive);
}

TEST_F(JiggleControllerTest, StartRequestsReachOnlyTheMaskWhoseAnimationEnded) {
    testsupport::TestWorld world;
    Mask other(world, "Other");
    Mask mask(world, "Mask");
    world.Step();
    OrvEventTrigger::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    world.Step(30);
    ASSERT_TRUE(mask.Animated());
    // The other mask was not addressed by the stop and sways on, which makes the start below a
    // repeated request for it.
    ASSERT_TRUE(other.controller->jiggleActive);

    MaskStateBehaviour::TriggerAutoIndex = other.index;
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    EXPECT_FALSE(mask.controller->jiggleActive);

    MaskStateBehaviour::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_TRUE(mask.Swaying());
}

TEST_F(JiggleControllerTest, StartDuringTheSettleKeepsTheMaskSwaying) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    world.Step(20);
    OrvEventTrigger::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    // Five frames into an 18-frame settle, so its switch to the animated rendering is still
    // pending.
    world.Step(5);

    MaskStateBehaviour::TriggerAutoIndex = mask.index;
    Events::InvokeEvent(EventName::StartJiggle, Arg());
    // Far longer than the 13 frames the old settle had left; a leftover switch would have happened
    // by now.
    world.Step(40);
    // The settle's switch to the animated rendering was dropped, not run over the new sway.
    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_TRUE(mask.Swaying());
    EXPECT_NE(mask.bones[0]->GetComponent<SpringBone>(), nullptr);
}

// Swaps the two renderings at once, with no settle. The sway itself is not ended: jiggleActive
// stays true and the springs stay on the bones, so callers cannot read the flag as what is
// visible.
TEST_F(JiggleControllerTest, StopImmediatelySwitchesRenderingsOnly) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    world.Step();
    mask.controller->StopJiggleImmediately();
    EXPECT_TRUE(mask.Animated());
    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_NE(mask.bones[0]->GetComponent<SpringBone>(), nullptr);
}

TEST_F(JiggleControllerTest, StopHairJiggleCalmsTheHair) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    mask.hair->SetLocalEuler(Vec3(10.0f, 25.0f, -15.0f));
    mask.hair->SetLocalPosition(Vec3(0.3f, 0.5f, 0.6f));
    SceneObject* strand = world.Create("Strand", mask.hair);
    SpringBone* hairSpring = strand->AddComponent<SpringBone>();
    hairSpring->useNoise = true;
    hairSpring->useWind = true;
    // The controller calms the springs listed here; the strand being a child of the hair node is
    // not what the test relies on.
    mask.controller->hairJiggle.emplace_back(hairSpring);
    world.Step();

    mask.controller->StopHairJiggle();
    EXPECT_FALSE(hairSpring->useNoise);
    EXPECT_FALSE(hairSpring->useWind);
    // Only the pitch is replaced, 10 by -30; yaw 25 and roll -15 are kept. Likewise the position
    // below keeps x at 0.3 and takes fixed values for y and z.
    ExpectSameRotation(mask.hair->LocalRotation(), Vec3(-30.0f, 25.0f, -15.0f));
    ExpectVecNear(mask.hair->LocalPosition(), Vec3(0.3f, 0.04f, -0.075f));
}

TEST_F(JiggleControllerTest, MaskWithoutNumberIsReportedAndAnswersNoAddressedRequest) {
    testsupport::TestWorld world;
    Mask mask(world, "Loose", /*numbered=*/false);
    world.Step();
    EXPECT_TRUE(world.Log().Contains("JiggleController on 'Loose'"));
    EXPECT_TRUE(world.Log().Contains("AutoIndex"));
    // A missing number does not prevent the sway from starting; it only leaves the mask out of
    // reach of addressed requests.
    EXPECT_TRUE(mask.controller->jiggleActive);

    // The channel holds 0 or -1 for most raises; neither is this mask's number.
    for (int channel : {0, -1}) {
        OrvEventTrigger::TriggerAutoIndex = channel;
        Events::InvokeEvent(EventName::StopJiggle, Arg());
        EXPECT_TRUE(mask.controller->jiggleActive) << channel;
    }
}

TEST_F(JiggleControllerTest, UnsetRigBoneIsReportedAndSkipped) {
    testsupport::TestWorld world;
    Mask mask(world, "Mask");
    // The list becomes bone 0, an empty entry, bone 1, bone 2. The hole sits in the middle so that
    // giving up at it would leave bone 2 without a spring.
    mask.controller->rigs.insert(mask.controller->rigs.begin() + 1, engine::Ref<SceneObject>());
    world.Step();
    EXPECT_TRUE(world.Log().Contains("rigs[1]"));
    EXPECT_TRUE(mask.controller->jiggleActive);
    EXPECT_NE(mask.bones[0]->GetComponent<SpringBone>(), nullptr);
    EXPECT_NE(mask.bones[2]->GetComponent<SpringBone>(), nullptr);

    OrvEventTrigger::TriggerAutoIndex = mask.index;
    // The settle walks the same list, so it has to step over the empty entry too and still reach
    // the switch of renderings.
    Events::InvokeEvent(EventName::StopJiggle, Arg());
    world.Step(30);
    EXPECT_TRUE(mask.Animated());
}

TEST_F(JiggleControllerTest, LoadsFromASceneFile) {
    testsupport::TestWorld world;
    // The file gives one made-up rest pose for a rig of two bones, so a list left as loaded
    // differs from a recorded one in both length and content. The hairJiggle entry names a
    // component on an object, while the other references name objects.
    const char* scene = R"({"objects": [
        {"id": "mask", "components": [{"type": "AutoIndex"}, {"type": "JiggleController",
            "fields": {"jiggleMask": {"ref": "jiggle"}, "animMask": {"ref": "anim"},
                       "hairParent": {"ref": "hair"}, "rigs": [{"ref": "b0"}, {"ref": "b1"}],
                       "hairJiggle": [{"ref": "strand/SpringBone"}], "isPlayer": true,
                       "defaultValues": [{"position": [1, 2, 3], "rotation": [0, 90, 0]}]}}]},
        {"id": "jiggle", "parent": "mask", "active": false},
        {"id": "anim", "parent": "mask"},
        {"id": "b0", "parent": "jiggle", "transform": {"position": [0, -0.3, 0]}},
        {"id": "b1", "parent": "b0"},
        {"id": "hair", "parent": "mask"},
        {"id": "strand", "parent": "hair", "components": [{"type": "SpringBone"}]}
    ]})";
    engine::SceneLoader(engine::AssetFolder::InMemory({{"scenes/Jiggle.scene", scene}}))
        .Install(world.Rt());
    world.Rt().SetBuildList({"scenes/Jiggle.scene"});
    world.Rt().LoadSceneNow(0);
    // Loading only creates the objects; the controller records its rest poses and begins the sway
    // in this step.
    world.Step();

    SceneObject* mask = world.Rt().FindByName("mask");
    ASSERT_NE(mask, nullptr);
    auto* c = mask->GetComponent<JiggleController>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isPlayer);
    ASSERT_EQ(c->rigs.size(), 2u);
    EXPECT_EQ(c->hairJiggle.size(), 1u);
    // The scene's rest poses give way to the ones the rig has when the controller starts.
    ASSERT_EQ(c->defaultValues.size(), 2u);
    // Bone 0's position from its own transform, not the 1, 2, 3 stored in the controller's fields.
    ExpectVecNear(c->defaultValues[0].position, Vec3(0.0f, -0.3f, 0.0f));
    EXPECT_TRUE(c->jiggleActive);
    ASSERT_TRUE(c->jiggleMask && c->animMask);
    EXPECT_EQ(c->jiggleMask.Get(), mask->Find("jiggle"));
    EXPECT_TRUE(c->jiggleMask->ActiveSelf());
    EXPECT_FALSE(c->animMask->ActiveSelf());
}

}  // namespace
