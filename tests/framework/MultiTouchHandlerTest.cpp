/*
 * Feeds scripted finger events to an input object, one frame at a time, and checks which gesture
 * is decided when the finger lifts. The touches enter through the test world, and the decisions
 * are read back from a recorder of bus events. Distances are given as fractions of the 540 px
 * screen width, and y grows upward. Further tests cover the release speed, a change of finger, the
 * input lock between levels and the trailing reference point of long drags.
 */
#include "framework/MultiTouchHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "framework/Events.h"
#include "framework/TouchController.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

using engine::TouchPhase;
using engine::Vec2;
using OrvGameBase::EventName;
using OrvGameBase::MultiTouchHandler;
using OrvGameBase::TouchType;

namespace {

class Gestures : public ::testing::Test {
protected:
    Gestures() {
        auto* o = world.Create("Input");
        o->AddComponent<OrvGameBase::TouchController>();
        handler = o->AddComponent<MultiTouchHandler>();
        world.Step();
    }
    // A finger that starts in the middle of the 540 x 960 screen, moves by `move` (fractions of
    // the width) evenly over `frames` held frames and lifts on the next frame.
    void Drag(Vec2 move, int frames, int finger = 0) {
        const Vec2 start(270.0f, 480.0f);
        world.Touch(finger, TouchPhase::Began, start.x, start.y);
        world.Step();
        for (int i = 1; i <= frames; ++i) {
            // The float cast keeps the division fractional; the last step, i == frames, lands
            // exactly on the end point, so the lift adds no movement of its own.
            const Vec2 p = start + move * 540.0f * (static_cast<float>(i) / frames);
            world.Touch(finger, TouchPhase::Moved, p.x, p.y);
            world.Step();
        }
        const Vec2 end = start + move * 540.0f;
        world.Touch(finger, TouchPhase::Ended, end.x, end.y);
        world.Step();
    }
    // Unpacks the recorded decisions in the order they were raised; an empty result means that no
    // gesture was decided.
    std::vector<TouchType> Decided() const {
        std::vector<TouchType> out;
        for (const auto& a : events.ArgsOf(EventName::PlayerInputDecided))
            out.push_back(*a.As<TouchType>());
        return out;
    }
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
    MultiTouchHandler* handler = nullptr;
};

TEST_F(Gestures, ClassifiesTapsHoldsAndSwipesIncludingTheDiagonalTies) {
    // Each component is about 0.0707, so the diagonal has the same length of 0.1 as the straight
    // swipes and differs from them in direction alone. An exact tie between the axes counts as
    // vertical.
    const float d = 0.1f / std::sqrt(2.0f);
    struct Case {
        std::string name;
        Vec2 move;
        int frames;
        TouchType expected;
    } cases[] = {
        {"short and quick", {0.03f, 0.0f}, 5, TouchType::Tap},
        {"short and held", {0.03f, 0.0f}, 18, TouchType::TapAndHold},
        {"left", {-0.1f, 0.01f}, 6, TouchType::SwipeLeft},
        {"right", {0.1f, -0.01f}, 6, TouchType::SwipeRight},
        {"up", {0.0f, 0.1f}, 6, TouchType::SwipeUp},
        {"down", {0.0f, -0.1f}, 6, TouchType::SwipeDown},
        {"exactly up-left", {-d, d}, 6, TouchType::SwipeUp},
        {"exactly up-right", {d, d}, 6, TouchType::SwipeUp},
        {"exactly down-right", {d, -d}, 6, TouchType::SwipeDown},
        {"exactly down-left", {-d, -d}, 6, TouchType::SwipeDown},
        {"just past 45 toward right", {0.1f, 0.098f}, 6, TouchType::SwipeRight},
        {"just past 45 toward left", {-0.1f, -0.098f}, 6, TouchType::SwipeLeft},
    };
    for (const Case& c : cases) {
        events.Clear();
        Drag(c.move, c.frames);
        EXPECT_EQ(Decided(), std::vector<TouchType>{c.expected}) << c.name;
        // One active event per held frame: the frame of the touch-down and the frame of the lift
        // add none.
        EXPECT_EQ(events.Count(EventName::PlayerInputActive), c.frames) << c.name;
    }
}

TEST_F(Gestures, ATouchWithoutHeldFramesHasSpeedZeroAndAMovingOneAPositiveSpeed) {
    world.Touch(0, TouchPhase::Began, 100, 100);
    world.Step();
    world.Touch(0, TouchPhase::Ended, 100, 100);
    world.Step();
    // The finger lifts on the frame after it landed, so no held frame supplies a position to
    // measure a speed from.
    ASSERT_EQ(Decided(), std::vector<TouchType>{TouchType::Tap});
    EXPECT_EQ(MultiTouchHandler::TouchEndSpeed(), 0.0f);

    // 0.2 * 540 px over 10 frames is 10.8 px per frame. Five positions enclose four intervals,
    // which is where the factor 4 below comes from.
    Drag({0.2f, 0.0f}, 10);
    // 10.8 px per frame over the last 5 positions, divided by all 10 queued, scaled to the
    // reference height: 4 * 10.8 / 10 * (2688 / 960 * 0.2).
    EXPECT_NEAR(MultiTouchHandler::TouchEndSpeed(), 4 * 10.8f / 10 * 0.56f, 1e-3f);
}

TEST_F(Gestures, ASecondFingerTakesOver) {
    world.Touch(0, TouchPhase::Began, 270, 480);
    world.Step();
    world.Touch(1, TouchPhase::Began, 100, 480);
    world.Step();
    // Finger 0 lifts 130 px to the right of its start, far enough for a swipe, yet decides nothing
    // because finger 1 has taken over. Finger 1 then moves 120 px up, and that alone is
    // classified.
    world.Touch(0, TouchPhase::Ended, 400, 480);
    world.Step();
    EXPECT_TRUE(Decided().empty());
    world.Touch(1, TouchPhase::Moved, 100, 600);
    world.Step();
    world.Touch(1, TouchPhase::Ended, 100, 600);
    world.Step();
    EXPECT_EQ(Decided(), std::vector<TouchType>{TouchType::SwipeUp});
    EXPECT_EQ(handler->activeFinger, 1);
}

TEST_F(Gestures, InputIsOffFromALevelEndUntilShortlyAfterTheNextBegin) {
    OrvGameBase::Events::InvokeEvent(EventName::LevelEnd, engine::Arg(1));
    Drag({0.1f, 0.0f}, 4);
    EXPECT_TRUE(Decided().empty());
    EXPECT_EQ(events.Count(EventName::PlayerInputActive), 0);

    OrvGameBase::Events::InvokeEvent(EventName::LevelBegin, engine::Arg(2));
    // The unlock is delayed: input is still off 3 frames after the begin event and on after 7, so
    // a drag has to wait for it.
    world.Step(3);
    EXPECT_FALSE(handler->inputActive);
    world.Step(4);
    EXPECT_TRUE(handler->inputActive);
    Drag({0.1f, 0.0f}, 4);
    EXPECT_EQ(Decided(), std::vector<TouchType>{TouchType::SwipeRight});
}

TEST_F(Gestures, ALongDragsReferencePointTrailsSoTheDirectionFollowsTheRecentMovement) {
    world.Touch(0, TouchPhase::Began, 270, 300);
    world.Step();
    // Up by 0.5 of the width over a second, then left for 1.5 seconds.
    Vec2 p(270, 300);
    for (int i = 0; i < 60; ++i) {
        p.y += 4.5f;
        world.Touch(0, TouchPhase::Moved, p.x, p.y);
        world.Step();
    }
    for (int i = 0; i < 90; ++i) {
        p.x -= 2.0f;
        world.Touch(0, TouchPhase::Moved, p.x, p.y);
        world.Step();
    }
    // The finger ends at (90, 570). Measured from (270, 300) that would be a swipe up, so a left
    // swipe shows that the reference point has moved along the path.
    world.Touch(0, TouchPhase::Ended, p.x, p.y);
    world.Step();
    // From the first point the movement is mostly up (270 px up, 180 px left).
    EXPECT_EQ(Decided(), std::vector<TouchType>{TouchType::SwipeLeft});
    // The touch began at y = 300; a begin position above 500 confirms that it was carried along
    // during the drag.
    EXPECT_GT(MultiTouchHandler::BeginPosition().y, 500.0f);
}

}  // namespace
