#include "engine/input/TouchInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary,
                     E = TouchPhase::Ended;

struct FrameCase {
    std::vector<Touch> touches;  // one frame's reports, in the platform's order
    Vec2 primary;                // where the primary pointer is after that frame
};

// The primary pointer is the finger that is down, whatever its id: steering and the
// interface's "pointer 0" read it, so a touch screen's finger 1 must move it as the mouse does.
TEST(TouchInput, ThePrimaryPointerIsTheFingerThatIsDownWhateverItsId) {
    struct Case {
        const char* name;
        std::vector<FrameCase> frames;
    };
    const Case cases[] = {
        {"the mouse",
         {{{{0, B, {10, 10}}}, {10, 10}},
          {{{0, M, {40, 10}}}, {40, 10}},
          {{{0, E, {50, 10}}}, {50, 10}},
          {{}, {50, 10}}}},
        {"a touch screen's first finger",
         {{{{1, B, {200, 5}}}, {200, 5}},
          {{{1, M, {260, 5}}}, {260, 5}},
          {{{1, M, {120, 5}}}, {120, 5}},
          {{{1, E, {100, 5}}}, {100, 5}}}},
        {"any id, alone",
         {{{{9, B, {3, 4}}}, {3, 4}}, {{{9, S, {3, 4}}}, {3, 4}}, {{{9, M, {7, 4}}}, {7, 4}}}},
        {"a second finger does not take over while the first is down",
         {{{{1, B, {10, 0}}}, {10, 0}},
          {{{2, B, {90, 0}}, {1, M, {20, 0}}}, {20, 0}},
          {{{2, M, {95, 0}}, {1, S, {20, 0}}}, {20, 0}}}},
        {"the finger still down takes over once the first has lifted",
         {{{{1, B, {10, 0}}, {2, B, {90, 0}}}, {10, 0}},
          {{{1, E, {15, 0}}, {2, M, {80, 0}}}, {80, 0}},
          {{{2, M, {70, 0}}}, {70, 0}}}},
        {"the mouse after a touch",
         {{{{1, B, {10, 0}}}, {10, 0}},
          {{{1, E, {10, 0}}}, {10, 0}},
          {{{0, B, {300, 0}}}, {300, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchInput in;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            in.BeginFrame();
            for (const Touch& t : c.frames[f].touches)
                in.Add(t);
            EXPECT_EQ(in.PrimaryPosition(), c.frames[f].primary) << "after frame " << f;
        }
    }
}

TEST(TouchInput, FindsAFrameTouchByFingerAndKeepsOneReportPerFinger) {
    TouchInput in;
    in.BeginFrame();
    in.Add({4, B, {1, 2}, {}});
    in.Add({1000000, M, {3, 4}, {}});
    in.Add({4, M, {5, 6}, {}});  // a later report of finger 4 replaces its first
    ASSERT_EQ(in.TouchCount(), 2);
    ASSERT_NE(in.Find(4), nullptr);
    EXPECT_EQ(in.Find(4)->phase, M);
    EXPECT_EQ(in.Find(4)->position, Vec2(5, 6));
    ASSERT_NE(in.Find(1000000), nullptr);
    EXPECT_EQ(in.Find(1000000)->position, Vec2(3, 4));
    EXPECT_EQ(in.Find(0), nullptr);
    in.BeginFrame();
    EXPECT_EQ(in.Find(4), nullptr) << "a new frame starts without touches";
    EXPECT_EQ(in.TouchCount(), 0);
}

}  // namespace
