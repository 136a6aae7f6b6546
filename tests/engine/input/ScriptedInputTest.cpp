/*
 * Tests the text scripts that stand in for a touch screen: Parse turns lines into events, and
 * Poll, called once per frame with rising frame numbers, turns the events that are due into touch
 * reports. The script object remembers which fingers are down between polls, so a finger with no
 * event of its own is still reported. Events are due either at a frame number or at a time in
 * seconds. Bad lines must be refused with a message that points at the fault.
 */
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The TouchInput is new on each call, so whatever it holds came from this one Poll. A finger that
// is merely held can only show up because the ScriptedInput remembers it.
std::vector<Touch> PollFrame(ScriptedInput& in, long frame, double time = 0) {
    TouchInput out;
    in.Poll(frame, time, out);
    return out.Touches();
}

TEST(ScriptedInput, HeldFingersReportStationaryBetweenEvents) {
    ScriptedInput in(ScriptedInput::Parse(
        "# drag\nframe 2 0 began 10 20\nframe 4 0 moved 30 20\nframe 5 0 ended 30 20\n", "t"));
    EXPECT_TRUE(PollFrame(in, 1).empty());
    auto f2 = PollFrame(in, 2);
    ASSERT_EQ(f2.size(), 1u);
    EXPECT_EQ(f2[0].phase, TouchPhase::Began);
    auto f3 = PollFrame(in, 3);
    ASSERT_EQ(f3.size(), 1u);
    // Frame 3 has no line in the script; the finger is down since frame 2 and is reported as
    // resting.
    EXPECT_EQ(f3[0].phase, TouchPhase::Stationary);
    auto f4 = PollFrame(in, 4);
    EXPECT_EQ(f4[0].phase, TouchPhase::Moved);
    // The movement is the new position less the last one: (30, 20) - (10, 20) = (20, 0).
    EXPECT_EQ(f4[0].deltaPosition, Vec2(20, 0));
    EXPECT_EQ(PollFrame(in, 5)[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(PollFrame(in, 6).empty());
    EXPECT_TRUE(in.Finished());
}

TEST(ScriptedInput, EachFingerKeepsItsOwnStateAndLiftedFingersLeave) {
    // Three fingers go down; the middle one lifts while the others rest and move. Each report
    // keeps its finger's phase and movement, and a lifted finger is not reported again.
    ScriptedInput in(
        ScriptedInput::Parse("frame 1 5 began 10 0\nframe 1 2 began 20 0\n"
                             "frame 1 8 began 30 0\nframe 2 2 ended 25 0\n"
                             "frame 2 8 moved 40 0\nframe 3 5 moved 11 0\n",
                             "t"));
    ASSERT_EQ(PollFrame(in, 1).size(), 3u);
    const auto f2 = PollFrame(in, 2);
    ASSERT_EQ(f2.size(), 3u);
    // Looks a report up by finger id, so the test does not depend on the order of the reports. The
    // empty touch at the end only gives the lambda something to return after the failure is noted.
    auto of = [](const std::vector<Touch>& frame, int finger) {
        for (const Touch& t : frame)
            if (t.fingerId == finger) return t;
        ADD_FAILURE() << "no touch of finger " << finger;
        return Touch{};
    };
    EXPECT_EQ(of(f2, 2).phase, TouchPhase::Ended);
    // The report of a lift carries movement too: 25 - 20 = 5.
    EXPECT_EQ(of(f2, 2).deltaPosition, Vec2(5, 0));
    EXPECT_EQ(of(f2, 8).phase, TouchPhase::Moved);
    EXPECT_EQ(of(f2, 8).deltaPosition, Vec2(10, 0));
    EXPECT_EQ(of(f2, 5).phase, TouchPhase::Stationary);
    const auto f3 = PollFrame(in, 3);
    ASSERT_EQ(f3.size(), 2u) << "finger 2 has lifted";
    // Finger 5 rested through frame 2, so its movement counts from where it went down: 11 - 10 =
    // 1.
    EXPECT_EQ(of(f3, 5).deltaPosition, Vec2(1, 0));
    EXPECT_EQ(of(f3, 8).phase, TouchPhase::Stationary);
    EXPECT_EQ(of(f3, 8).position, Vec2(40, 0));
}

TEST(ScriptedInput, TimedEventsFireAtTheFirstFrameAtOrAfterTheirTime) {
    ScriptedInput in(ScriptedInput::Parse("time 0.5 1 began 0 0\n", "t"));
    // The event is set for 0.5 s. At 0.49 s nothing is due, and the poll at 0.51 s delivers it
    // although no poll fell on the exact time.
    EXPECT_TRUE(PollFrame(in, 1, 0.49).empty());
    auto f = PollFrame(in, 2, 0.51);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].fingerId, 1);
}

TEST(ScriptedInput, BadLinesNameTheLineTheFieldAndTheBadValue) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each line breaks one field, and the message must quote the value as written. An overlong
    // value is cut short and ends in dots, and "nan" is refused although many number parsers take
    // it.
    const Case cases[] = {
        {"frame x 0 moved 1 2", "frame number 'x' is not a whole number"},
        {"frame -1 0 began 1 1", "frame number '-1' is not a whole number"},
        {"frame 1.5 0 began 1 1", "frame number '1.5' is not a whole number"},
        {"frame 99999999999999999999999999999 0 began 1 1",
         "frame number '999999999999999999999...' is not a whole number"},
        {"time -0.5 0 began 1 1", "time '-0.5' is not a number of seconds ≥ 0"},
        {"time soon 0 began 1 1", "time 'soon' is not a number of seconds ≥ 0"},
        {"when 1 0 began 1 1", "'when' is neither frame nor time"},
        {"frame 1 one began 1 1", "finger id 'one' is not a whole number"},
        {"frame 1 -2 began 1 1", "finger id '-2' is not a whole number"},
        {"frame 1 0 poked 1 1", "unknown phase 'poked'"},
        {"frame 1 0 began left 1", "x 'left' is not a number"},
        {"frame 1 0 began 1 nan", "y 'nan' is not a number"},
        {"frame 1 0 began 1", "missing the y"},
        {"frame 1", "missing the finger id"},
        {"frame 1 0 began 1 1 extra", "unexpected 'extra'"},
    };
    for (const Case& c : cases) {
        try {
            ScriptedInput::Parse(std::string("# ok\n") + c.line + "\n", "script.txt");
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const std::invalid_argument& e) {
            // Searches for the text instead of comparing the whole, so the message may say more
            // around it.
            EXPECT_NE(std::string(e.what()).find(std::string("script.txt:2: ") + c.message),
                      std::string::npos)
                << c.line << " -> " << e.what();
        }
    }
}

TEST(ScriptedInput, GoodFieldsAreReadAsWritten) {
    // Covers a negative fraction and an exponent: -4.5 and 1e2 must come out as (-4.5, 100).
    const auto events = ScriptedInput::Parse("time 1.25 3 cancelled -4.5 1e2\n", "t");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].atTime);
    EXPECT_DOUBLE_EQ(events[0].time, 1.25);
    EXPECT_EQ(events[0].touch.fingerId, 3);
    EXPECT_EQ(events[0].touch.phase, TouchPhase::Cancelled);
    EXPECT_EQ(events[0].touch.position, Vec2(-4.5f, 100.0f));
}

}  // namespace
