#include "framework/TimeControl.h"

#include <gtest/gtest.h>

#include "engine/audio/MixerGroup.h"
#include "framework/TimeController.h"
#include "tests/support/TestWorld.h"

namespace {

using OrvGameBase::TimeControl;
using OrvGameBase::TimeController;
using Type = OrvGameBase::TimeControl::ControlType;

class TimeControlTest : public ::testing::Test {
protected:
    TimeControlTest() : sfx("SFX"), music("Music") {
        auto& groups = world.Rt().Service<TimeControl::MixerGroups>();
        groups.Add(sfx);
        groups.Add(music);
        controller = world.Create("time")->AddComponent<TimeController>();
        controller->soundEffectMixerGroup = "SFX";
        controller->musicMixerGroup = "Music";
        world.Step(1);
    }
    float Scale() { return world.Rt().GetTime().scale; }
    float Step() { return world.Rt().GetTime().physicsStep; }
    float Pitch(engine::InMemoryMixerGroup& g) {
        float p = -1.0f;
        g.GetFloat("Pitch", p);
        return p;
    }
    // Frames until the controller is idle; -1 if it never gets there.
    int FramesUntilIdle(int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(1);
            if (!TimeControl::IsWorking()) return i;
        }
        return -1;
    }
    engine::InMemoryMixerGroup sfx;
    engine::InMemoryMixerGroup music;
    testsupport::TestWorld world;
    TimeController* controller = nullptr;
};

TEST_F(TimeControlTest, SlowMotionAndBackKeepsThePhysicsStepAndPitchInStep) {
    TimeControl::SmoothChangeThenNormalize(0.5f, 1.0f, Type::Immediate, true);
    EXPECT_TRUE(TimeControl::IsWorking());
    EXPECT_LT(Scale(), 1.0f);  // the first step applies at once
    float lowest = 1.0f;
    int frames = 0;
    while (TimeControl::IsWorking() && frames < 1000) {
        world.Step(1);
        ++frames;
        lowest = std::min(lowest, Scale());
        EXPECT_FLOAT_EQ(Step(), Scale() * 0.02f);
        EXPECT_FLOAT_EQ(Pitch(sfx), Scale());
    }
    EXPECT_FLOAT_EQ(lowest, 0.5f);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(Step(), 0.02f);
    // Down and up take about 0.69 s of real time each at speed 1.
    EXPECT_NEAR(frames / 60.0f, 1.39f, 0.1f);
    EXPECT_GT(TimeControl::LastWorkTime(), 1.0f);
    EXPECT_EQ(controller->workingTasks.size(), 2u);  // kept until the next StopAll
}

TEST_F(TimeControlTest, AdmissionByControlType) {
    TimeControl::SmoothChangeTimeScale(0.5f, 1.0f, Type::Immediate, false, 0.0f);
    world.Step(5);
    const float during = Scale();
    TimeControl::SmoothChangeTimeScale(0.2f, 1.0f, Type::StartIfNotWorking, false, 0.0f);
    EXPECT_EQ(controller->workingTasks.size(), 1u);  // dropped
    TimeControl::Normalize(1.0f, Type::AddToQueue, false);
    EXPECT_EQ(controller->workingTasks.size(), 2u);
    world.Step(1);
    EXPECT_LT(Scale(), during);  // still going down: the queued one waits
    FramesUntilIdle();
    EXPECT_EQ(Scale(), 1.0f);  // the queued return ran after the first reached 0.5

    // Immediate twice: the second stops the first and its pending return, and starts over.
    TimeControl::SmoothChangeThenNormalize(0.5f, 1.0f, Type::Immediate, false);
    world.Step(10);
    const float reached = Scale();
    TimeControl::SmoothChangeThenNormalize(0.5f, 1.0f, Type::Immediate, false);
    EXPECT_EQ(controller->workingTasks.size(), 2u);
    EXPECT_LT(Scale(), reached);
    EXPECT_GT(FramesUntilIdle(), 0);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeControlTest, TargetEqualToScaleFinishesOnTheSameFrame) {
    TimeControl::SmoothChangeTimeScale(1.0f, 1.0f, Type::StartIfNotWorking, false, 0.0f);
    EXPECT_FALSE(TimeControl::IsWorking());
    EXPECT_FLOAT_EQ(TimeControl::LastWorkTime(),
                    static_cast<float>(world.Rt().GetTime().unscaledTime));
}

TEST_F(TimeControlTest, WaitBeforeNormalizeIsScaledByTheTarget) {
    // Down to 0.5 with a huge speed (one frame), then wait 0.5 x 1 s of scaled time = 1 s real.
    TimeControl::SmoothChangeThenNormalize(0.5f, 1000.0f, 1000.0f, 1.0f, Type::Immediate, false);
    world.Step(1);
    EXPECT_EQ(Scale(), 0.5f);
    world.Step(55);  // about 0.92 s real
    EXPECT_EQ(Scale(), 0.5f);
    world.Step(10);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeControlTest, SetImmediatelyStopsEverythingAndSetsPitch) {
    TimeControl::SmoothChangeThenNormalize(0.5f, 1.0f, Type::Immediate, true);
    TimeControl::SetImmediately(0.2f, true);
    EXPECT_FLOAT_EQ(Scale(), 0.2f);
    EXPECT_FLOAT_EQ(Step(), 0.004f);
    EXPECT_FLOAT_EQ(Pitch(sfx), 0.2f);
    EXPECT_FALSE(TimeControl::IsWorking());
    EXPECT_TRUE(controller->workingTasks.empty());
    world.Step(30);
    EXPECT_FLOAT_EQ(Scale(), 0.2f);  // nothing is left to bring it back
    TimeControl::ResetMixers();
    EXPECT_EQ(Pitch(sfx), 1.0f);

    // From scale 0 the way back still arrives (real time stands in for the zero frame time).
    TimeControl::SetImmediately(0.0f, false);
    TimeControl::Normalize(1.0f, Type::Immediate, false);
    EXPECT_GT(FramesUntilIdle(), 0);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(TimeControlTest, MusicPitchFollowsAndStopsWhenUnreadable) {
    TimeControl::SetMusicMixerPitchToScale(2.0f, false, 0.5f);
    EXPECT_EQ(TimeControl::GetLastMusicMixerScale(), 0.5f);
    world.Step(60);
    EXPECT_EQ(Pitch(music), 0.5f);
    TimeControl::SetMusicMixerPitchToScale(1.0f, false, 1.0f);
    world.Step(2);
    const float partway = Pitch(music);
    EXPECT_GT(partway, 0.5f);
    music.SetFailReads(true);
    world.Step(30);
    music.SetFailReads(false);
    EXPECT_EQ(Pitch(music), partway);  // the task ended without touching it
}

TEST_F(TimeControlTest, NewControllerReplacesTheOldAndNoControllerStillSetsTheScale) {
    engine::Ref<TimeController> first(controller);
    auto* second = world.Create("time2")->AddComponent<TimeController>();
    world.Step(1);
    EXPECT_EQ(TimeControl::instance.Get(), second);
    EXPECT_FALSE(first);  // the earlier controller was destroyed
    world.Rt().Destroy(second->Owner());
    world.Step(1);
    EXPECT_FALSE(TimeControl::instance);
    TimeControl::SmoothChangeTimeScale(0.5f, 1.0f, Type::Immediate, true, 0.0f);  // no-op
    EXPECT_EQ(Scale(), 1.0f);
    TimeControl::SetImmediately(0.5f, true);
    EXPECT_EQ(Scale(), 0.5f);
    EXPECT_FLOAT_EQ(Step(), 0.01f);
    EXPECT_EQ(Pitch(sfx), 1.0f);
}

}  // namespace
