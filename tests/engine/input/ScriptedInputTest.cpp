#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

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
    EXPECT_EQ(f3[0].phase, TouchPhase::Stationary);
    auto f4 = PollFrame(in, 4);
    EXPECT_EQ(f4[0].phase, TouchPhase::Moved);
    EXPECT_EQ(f4[0].deltaPosition, Vec2(20, 0));
    EXPECT_EQ(PollFrame(in, 5)[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(PollFrame(in, 6).empty());
    EXPECT_TRUE(in.Finished());
}

TEST(ScriptedInput, TimedEventsFireAtTheFirstFrameAtOrAfterTheirTime) {
    ScriptedInput in(ScriptedInput::Parse("time 0.5 1 began 0 0\n", "t"));
    EXPECT_TRUE(PollFrame(in, 1, 0.49).empty());
    auto f = PollFrame(in, 2, 0.51);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].fingerId, 1);
}

TEST(ScriptedInput, BadLinesNameTheSourceAndLine) {
    const char* bad[] = {"frame 1 0 began 1\n",     "frame 1 0 poked 1 1\n",
                         "when 1 0 began 1 1\n",    "frame -1 0 began 1 1\n",
                         "frame 1.5 0 began 1 1\n", "frame 1 0 began 1 1 extra\n"};
    for (const char* line : bad) {
        try {
            ScriptedInput::Parse(std::string("# ok\n") + line, "script.txt");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("script.txt:2"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
