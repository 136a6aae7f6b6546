/*
 * Runs a timing meter whose value moves between 0 and 1 until a touch stops it, after which it
 * glides briefly and reports one decision. Touches are raised straight on the event bus, time
 * advances in frames of 1/60 s, and results come back through the meter's own callbacks and a
 * recorder of bus events. The tests go through the tap modes in turn and then through cases of
 * re-entry: one-shot listeners, a new round started from a decision, and zero durations.
 */
#include "framework/TapTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "framework/Events.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using OrvGameBase::EventName;
using OrvGameBase::Events;
using OrvGameBase::TapTiming;
using TapType = TapTiming::TapType;
using LoopType = TapTiming::LoopType;

namespace {

class Meter : public ::testing::Test {
protected:
    // A meter configured by `setup` before it is first enabled.
    template <class F>
    TapTiming* Make(F setup) {
        auto* o = world.Create("Meter");
        // The object is inactive while the component is added, so the first enable waits for
        // SetActive(true) and already sees the values from setup.
        o->SetActive(false);
        meter = o->AddComponent<TapTiming>();
        setup(*meter);
        // Decisions of each meter made in a test collect in the same vector, and meter points to
        // the latest one.
        meter->onDecisionComplete.AddListener([this](float v) { decisions.push_back(v); });
        o->SetActive(true);
        return meter;
    }
    void Touch(EventName phase) { Events::InvokeEvent(phase, engine::Arg(0)); }
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
    TapTiming* meter = nullptr;
    std::vector<float> decisions;
};

TEST_F(Meter, SingleTapSweepsBackAndForthAndGlidesToADecisionWhenTheFingerLifts) {
    Make([](TapTiming& m) { m.autoActivateInput = true; });
    // One lap takes 1 s, so the frames add up to 30 (half way up), 61 (top), 91 (half way down),
    // 121 (bottom) and 151 (half way up again).
    world.Step(30);
    EXPECT_NEAR(meter->CurrentValue(), 0.5f, 0.03f);
    world.Step(31);
    EXPECT_NEAR(meter->CurrentValue(), 1.0f, 0.01f);
    world.Step(30);
    EXPECT_NEAR(meter->CurrentValue(), 0.5f, 0.03f);  // on its way back
    world.Step(30);
    EXPECT_NEAR(meter->CurrentValue(), 0.0f, 0.01f);
    world.Step(30);  // and up again: 0.5 s into a lap

    Touch(EventName::TouchEnd);
    // The glide takes 0.1 s, or about 6 frames: it is still running after 3 and finished after 8.
    world.Step(3);
    EXPECT_TRUE(decisions.empty());  // still gliding
    world.Step(5);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_GT(decisions[0], 0.5f);
    EXPECT_LT(decisions[0], 0.62f);
    EXPECT_EQ(events.Count(EventName::TapTimingDecisionComplete), 1);
    EXPECT_FALSE(meter->InputActive());
    // Once decided, the value must stay put although frames keep passing.
    const float rest = meter->CurrentValue();
    world.Step(20);
    EXPECT_EQ(meter->CurrentValue(), rest);
}

TEST_F(Meter, HoldAndReleaseFollowsItsLoopTypeAtTheTop) {
    struct Case {
        LoopType loop;
        float at1_25s;  // linear sweep of 1 s
    } cases[] = {{LoopType::OneShot, 1.0f}, {LoopType::Yoyo, 0.75f}, {LoopType::Startover, 0.25f}};
    for (const Case& c : cases) {
        Make([&](TapTiming& m) {
            m.tapType = TapType::HoldAndRelease;
            m.loopType = c.loop;
            m.easingType = OrvGameBase::Easing::Linear;
        });
        meter->ActivateInput();
        world.Step(10);
        EXPECT_EQ(meter->CurrentValue(), 0.0f) << int(c.loop);  // waits for a touch
        Touch(EventName::TouchBegin);
        // 75 frames are 1.25 s, a quarter of a second past the top: OneShot stays at 1, Yoyo is
        // back down at 0.75 and Startover has climbed to 0.25 again.
        world.Step(75);
        EXPECT_NEAR(meter->CurrentValue(), c.at1_25s, 0.04f) << int(c.loop);
        // The next pass makes a new meter, and touches go to the bus, so the old one is switched
        // off to keep it from reacting to them.
        meter->Owner()->SetActive(false);
    }
}

TEST_F(Meter, RepetitiveTapPushesByAShareOfTheRestDecaysAndStopsByItself) {
    std::vector<float> decay;
    Make([&](TapTiming& m) {
        m.tapType = TapType::RepetitiveTap;
        m.onDecrease.AddListener([&](float v) { decay.push_back(v); });
    });
    meter->ActivateInput();
    Touch(EventName::TouchBegin);
    EXPECT_TRUE(meter->IsCallLaterPending("AutoStop"));
    world.Step(14);
    // The decay starts as the push ends: v' = v - dt * 0.1 * (1 - v) from the pushed 0.12.
    ASSERT_GE(decay.size(), 2u);
    float v = 0.12f;
    // From 0 the push covers 0.12 of the remaining 1. The first decay step gives 0.12 - 0.1 * 0.88
    // / 60, about 0.1185, and the later ones continue from there.
    for (float got : decay) {
        v = v - (1.0f / 60.0f) * 0.1f * (1.0f - v);
        EXPECT_NEAR(got, v, 1e-6f);
    }
    // The stop comes 0.5 s after the push from 0, then glides for 0.1 s.
    world.Step(14);
    // 28 frames are 0.467 s, just short of the 0.5 s delay; 32 frames are 0.533 s and past it.
    // Eight more reach 0.667 s, beyond the end of the glide at about 0.6 s.
    EXPECT_FALSE(meter->IsStopping());
    world.Step(4);
    EXPECT_TRUE(meter->IsStopping());
    world.Step(8);
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_LT(decisions[0], 0.12f);
    EXPECT_GT(decisions[0], 0.05f);
}

TEST_F(Meter, RepetitiveTapAtHalfAddsLessAndStopsSooner) {
    std::vector<float> decay;
    Make([&](TapTiming& m) {
        m.tapType = TapType::RepetitiveTap;
        m.onDecrease.AddListener([&](float v) { decay.push_back(v); });
    });
    // Puts the meter at 0.5 within a single frame, before input is active, so that the push starts
    // from a known value.
    meter->MoveForward(0.5f, INFINITY, nullptr);
    world.Step();
    ASSERT_EQ(meter->CurrentValue(), 0.5f);
    meter->ActivateInput();
    Touch(EventName::TouchBegin);
    world.Step(14);
    // The push reached 0.5 + 0.5 * 0.12 = 0.56, where the decay began.
    ASSERT_FALSE(decay.empty());
    EXPECT_NEAR(decay[0], 0.56f - (1.0f / 60.0f) * 0.1f * 0.44f, 1e-6f);
    // 0.5 * 0.3 + 0.5 * 0.5 * 0.7 = 0.325 s after the push.
    world.Step(4);  // 0.3 s
    EXPECT_FALSE(meter->IsStopping());
    world.Step(2);  // 0.333 s
    EXPECT_TRUE(meter->IsStopping());
}

TEST_F(Meter, CustomValuesComeFromTheOwnerAndOtherModesIgnoreThem) {
    std::vector<float> updates;
    Make([&](TapTiming& m) {
        m.tapType = TapType::Custom;
        m.onMoveUpdateEvent.AddListener([&](float v) { updates.push_back(v); });
    });
    // No frame passes between this call and the checks: a custom value is applied and reported
    // immediately.
    meter->CustomValueSet(0.7f);
    EXPECT_EQ(meter->CurrentValue(), 0.7f);
    EXPECT_EQ(updates, std::vector<float>{0.7f});
    meter->ActivateInput();
    Touch(EventName::TouchEnd);  // nothing moves: the decision comes at once
    EXPECT_EQ(decisions, std::vector<float>{0.7f});

    for (TapType other : {TapType::SingleTap, TapType::RepetitiveTap, TapType::Slider}) {
        meter->tapType = other;
        meter->CustomValueSet(0.2f);
        // The meter keeps the earlier 0.7, showing that the call is ignored and does not reset the
        // value either.
        EXPECT_EQ(meter->CurrentValue(), 0.7f) << int(other);
    }
}

TEST_F(Meter, SlidersDoNothing) {
    for (TapType t : {TapType::Slider, TapType::DoubleSlider}) {
        Make([&](TapTiming& m) { m.tapType = t; });
        meter->ActivateInput();
        Touch(EventName::TouchBegin);
        world.Step(10);
        Touch(EventName::TouchEnd);
        world.Step(10);
        EXPECT_EQ(meter->CurrentValue(), 0.0f);
        EXPECT_TRUE(decisions.empty());
        meter->Owner()->SetActive(false);
    }
}

TEST_F(Meter, OneShotListenersHearOneDecisionAndADoubleActivationStillDecidesOnce) {
    int heard = 0;
    Make([](TapTiming& m) { m.tapType = TapType::Custom; });
    // This listener is used up by one decision. The one it adds while being called must wait for
    // the next decision, neither running in the same one nor being lost when the list is cleared.
    meter->AddCustomDecisionCompleteEvent([&](float) {
        ++heard;
        // Re-arming for the next decision from inside the call is kept.
        meter->AddCustomDecisionCompleteEvent([&](float) { heard += 10; });
    });
    for (int round = 0; round < 3; ++round) {
        meter->Startover();
        EXPECT_TRUE(meter->isWaitingInput);
        meter->ActivateInput();  // a second activation on top of Startover's
        meter->CustomValueSet(0.4f);
        Touch(EventName::TouchEnd);
        world.Step(2);
        EXPECT_FALSE(meter->isWaitingInput);
    }
    EXPECT_EQ(decisions.size(), 3u);
    EXPECT_EQ(events.Count(EventName::TapTimingDecisionComplete), 3);
    // Round one adds 1 and re-arms, round two adds 10, and round three finds no one-shot listener
    // left: 1 + 10 = 11.
    EXPECT_EQ(heard, 11);
}

TEST_F(Meter, ARoundStartedFromTheDecisionKeepsItsMove) {
    Make([](TapTiming& m) {
        m.tapType = TapType::HoldAndRelease;
        m.easingType = OrvGameBase::Easing::Linear;
    });
    meter->onDecisionComplete.AddListener(
        [this](float) { meter->MovementStart(1.0f, nullptr, 0.0f); });
    meter->ActivateInput();
    Touch(EventName::TouchBegin);
    world.Step(20);
    Touch(EventName::TouchEnd);
    world.Step(10);
    ASSERT_EQ(decisions.size(), 1u);
    // With the glide over after about 6 of the previous 10 frames, the new sweep has had some 34
    // frames, well past the 0.3 checked below.
    world.Step(30);
    EXPECT_GT(meter->CurrentValue(), 0.3f);  // the new sweep runs
}

TEST_F(Meter, AZeroLapOrStopTimeNeverYieldsNaNEvenWithTheClockStopped) {
    Make([](TapTiming& m) {
        m.lapDuration = 0.0f;
        m.stopDuration = 0.0f;
        m.autoActivateInput = true;
    });
    world.Step(3);
    EXPECT_FALSE(std::isnan(meter->CurrentValue()));
    // With the clock stopped the frame time is 0 as well, so dividing it by a zero duration would
    // be 0 / 0, which is NaN and not infinity.
    world.Rt().GetTime().scale = 0.0f;
    world.Step(3);
    EXPECT_FALSE(std::isnan(meter->CurrentValue()));
    Touch(EventName::TouchEnd);
    world.Step(2);
    world.Rt().GetTime().scale = 1.0f;
    world.Step(2);
    // The finger lifts while time stands still. By the time the clock has run again there must be
    // exactly one decision, neither lost nor doubled.
    ASSERT_EQ(decisions.size(), 1u);
    EXPECT_FALSE(std::isnan(decisions[0]));
}

}  // namespace
