// The small animation components: random starts, set phases, speed setters, wheels and the
// tap-to-begin gate.
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "framework/Events.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/motion/AnimationRandomize.h"
#include "game/motion/AnimationSpeedSetter.h"
#include "game/motion/AnimatorSpeedSetter.h"
#include "game/motion/BeginWithTap.h"
#include "game/motion/RandomAnimationStart.h"
#include "game/motion/WheelRotation.h"
#include "tests/game/motion/LookAtRig.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using OrvGameBase::EventName;
using OrvGameBase::Events;

// Two seconds give a natural speed of 1 / 2 = 0.5 clip lengths per second, the base value that the
// speed setter test expects.
std::shared_ptr<const engine::AnimationClip> TwoSecondLoop() {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "spin";
    clip->length = 2.0f;
    clip->loop = true;
    return clip;
}

struct Helpers : ::testing::Test {
    // The game speed is static, so a changed value would otherwise reach later tests.
    ~Helpers() override { game::OrvRemoteConfig::GlobalGameSpeed = 1.0f; }
    testsupport::TestWorld world;
};

TEST_F(Helpers, RandomStartsSpreadACrowdOverStatesAndPhases) {
    std::vector<std::string> states;
    std::vector<float> phases;
    for (int i = 0; i < 6; ++i) {
        motiontest::Humanoid h(world, "Fan", Vec3(float(i), 0, 0));
        auto* start = h.root->AddComponent<game::RandomAnimationStart>();
        start->beginAnims = {"Idle", "Wave"};
        start->setBools = {"Cheer"};
        start->randomFloats = {"Mood"};
        // Each fan is read after its own first frame, so differences in phase come from the random
        // start and not from age.
        world.Step();
        states.push_back(h.animator->CurrentStateName());
        phases.push_back(h.animator->NormalizedTime());
        EXPECT_TRUE(h.animator->GetBool("Cheer"));
        EXPECT_GE(h.animator->GetFloat("Mood"), 0.0f);
        EXPECT_LE(h.animator->GetFloat("Mood"), 1.0f);
    }
    EXPECT_NE(std::count(states.begin(), states.end(), "Wave"), 0);
    EXPECT_NE(std::count(states.begin(), states.end(), "Idle"), 0);
    std::sort(phases.begin(), phases.end());
    // Sorting puts the extremes at the ends; six fans must spread over more than a fifth of the
    // clip.
    EXPECT_GT(phases.back() - phases.front(), 0.2f);
}

TEST_F(Helpers, RandomStartOnAClipPlaysItAtARandomPhaseAndClapComesWithinASecond) {
    SceneObject* o = world.Create("Flag");
    auto* clip = o->AddComponent<engine::ClipPlayer>();
    // Turned off so that playback can be credited to the component under test.
    clip->playAutomatically = false;
    clip->SetClip(TwoSecondLoop());
    o->AddComponent<game::RandomAnimationStart>()->useAnimation = true;
    world.Step();
    EXPECT_TRUE(clip->IsPlaying());
    EXPECT_GT(clip->State().normalizedTime, 0.0f);

    // Clapping: the trigger is set after a random wait of at most a second.
    auto data = std::make_shared<engine::ControllerData>(*motiontest::IdleController());
    data->parameters.push_back(engine::AnimParameter{"Clap", engine::ParameterType::Trigger, 0});
    engine::AnimTransition clap;
    clap.from = 0;
    clap.to = 1;
    // The condition needs the parameter's index, which is size - 1 because the trigger was just
    // appended.
    clap.conditions.push_back(engine::TransitionCondition{
        static_cast<int>(data->parameters.size()) - 1, engine::ConditionMode::If, 0.0f});
    data->layers[0].transitions.push_back(clap);
    motiontest::Humanoid fan(world, "Fan", Vec3(0));
    fan.animator->SetControllerData(data);
    auto* start = fan.root->AddComponent<game::RandomAnimationStart>();
    world.Step();
    ASSERT_EQ(fan.animator->CurrentStateName(), "Idle");  // no begin states: left alone
    start->Clap();
    // 62 frames are about 1.03 s, just longer than the longest possible wait.
    world.Step(62);
    EXPECT_EQ(fan.animator->CurrentStateName(), "Wave");
}

TEST_F(Helpers, AClipStartsAtItsSetPhase) {
    SceneObject* o = world.Create("Prop");
    auto* clip = o->AddComponent<engine::ClipPlayer>();
    clip->playAutomatically = false;
    clip->SetClip(TwoSecondLoop());
    o->AddComponent<game::AnimationRandomize>()->beginTime = 0.75f;
    world.Step();
    EXPECT_TRUE(clip->IsPlaying());
    // 0.75 is a fraction of the clip, 1.5 s into it. The tolerance leaves room for the frame
    // already played, 1/60 s or about 0.008 of the clip.
    EXPECT_NEAR(clip->State().normalizedTime, 0.75f, 0.02f);
}

TEST_F(Helpers, SpeedSettersFollowEveryFetchWithoutCompounding) {
    SceneObject* o = world.Create("Prop");
    auto* clip = o->AddComponent<engine::ClipPlayer>();
    clip->SetClip(TwoSecondLoop());
    auto* clipSpeed = o->AddComponent<game::AnimationSpeedSetter>();
    motiontest::Humanoid h(world, "Fan", Vec3(0));
    h.root->AddComponent<game::AnimatorSpeedSetter>();
    world.Step();
    const float base = clipSpeed->defaultSpeed;
    EXPECT_NEAR(base, 0.5f, 1e-5f);
    game::OrvRemoteConfig::GlobalGameSpeed = 1.5f;
    Events::InvokeEvent(EventName::ConfigFetched, engine::Arg());
    // The second fetch exposes compounding: scaling the current speed again would give 0.5 * 1.5 *
    // 1.5 = 1.125 instead of 0.75.
    Events::InvokeEvent(EventName::ConfigFetched, engine::Arg());
    EXPECT_NEAR(clip->State().NormalizedSpeed(), 1.5f * base, 1e-5f);
    EXPECT_FLOAT_EQ(h.animator->GetFloat("GameSpeed"), 1.5f);
}

struct Cart : Helpers {
    Cart() {
        cart = world.Create("Cart");
        left = world.Create("Left", cart);
        right = world.Create("Right", cart);
        wheels = cart->AddComponent<game::WheelRotation>();
        wheels->leftWheel = engine::Ref<SceneObject>(left);
        wheels->rightWheel = engine::Ref<SceneObject>(right);
        wheels->wheelRadius = 0.5f;
        // Runs one frame before any Roll, so that the first measured turn starts from a settled
        // cart.
        world.Step();
    }
    // Moves the cart by `dz` over one frame of `dt` seconds; returns the left wheel's turn.
    float Roll(float dz, double dt) {
        const engine::Quat before = left->LocalRotation();
        cart->SetPosition(cart->Position() + Vec3(0, 0, dz));
        world.Step(1, dt);
        // Removes the earlier rotation, which leaves just the turn made in this frame, in the
        // wheel's own axes.
        const engine::Quat turn = glm::inverse(before) * left->LocalRotation();
        // The angle of a quaternion carries no direction here, so the sign is read from the x part
        // of the rotation axis.
        return glm::degrees(glm::angle(turn)) * (turn.x < 0 ? -1.0f : 1.0f);
    }
    SceneObject* cart = nullptr;
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    game::WheelRotation* wheels = nullptr;
};

TEST_F(Cart, WheelsRollByTheDistanceAndSpinBackwardWhenReversing) {
    struct Case {
        float dz;
        float degrees;
    };
    // 0.1 units on a 0.5 radius wheel: 0.2 rad.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.1f, 11.459f}, Case{-0.1f, -11.459f}}) {
        EXPECT_NEAR(Roll(c.dz, 1.0 / 60.0), c.degrees, 0.05f) << c.dz;
    }
    EXPECT_EQ(left->LocalRotation(), right->LocalRotation());
}

TEST_F(Cart, AFrameWithoutTimeRollsNothingAndLosesNoDistance) {
    // A scale of zero gives a frame without elapsed time, in which a speed computed as distance /
    // time would not be finite.
    world.Rt().GetTime().scale = 0.0f;
    EXPECT_EQ(Roll(0.1f, 1.0 / 60.0), 0.0f);
    EXPECT_FALSE(std::isnan(left->LocalRotation().w));
    world.Rt().GetTime().scale = 1.0f;
    // The paused frame's way is rolled on the next frame.
    EXPECT_NEAR(Roll(0.0f, 1.0 / 60.0), 11.459f, 0.05f);
}

TEST_F(Helpers, TheGateOpensOnceAtTheFirstTouchEvenAHold) {
    SceneObject* o = world.Create("Gate");
    auto* gated = world.Create("Runner")->AddComponent<game::AnimatorSpeedSetter>();
    gated->SetEnabled(false);
    auto* clip = o->AddComponent<engine::ClipPlayer>();
    clip->SetEnabled(false);
    auto* gate = o->AddComponent<game::BeginWithTap>();
    gate->scripts = {engine::Ref<engine::Component>(gated)};
    gate->animations = {engine::Ref<engine::ClipPlayer>(clip)};
    world.Step();
    EXPECT_FALSE(gated->Enabled());
    // Sends a hold without a preceding begin, as the gate must open on either.
    Events::InvokeEvent(EventName::TouchHold, engine::Arg());
    EXPECT_TRUE(gated->Enabled());
    EXPECT_TRUE(clip->Enabled());
    // The gate drops its subscription once it has opened, which is what makes it work only once.
    EXPECT_EQ(Events::ListenerCount(EventName::TouchBegin), 0u);
    // Switched off again so that a second opening would be visible.
    gated->SetEnabled(false);
    Events::InvokeEvent(EventName::TouchBegin, engine::Arg());
    EXPECT_FALSE(gated->Enabled());
}

}  // namespace
