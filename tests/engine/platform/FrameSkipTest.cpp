#include "engine/platform/FrameSkip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

struct Played {
    int frames = 0;
    std::vector<double> seconds;
};

// Calls back every `periodMs` (with a jitter pattern of ± `jitterMs`) for `durationMs`.
Played PlayCallbacks(double periodMs, double jitterMs, int targetFps, double durationMs) {
    FrameSkip skip;
    Played p;
    const int callbacks = static_cast<int>(durationMs / periodMs + 0.5);
    for (int i = 0; i < callbacks; ++i) {
        const double t = i * periodMs;
        const double jitter = (i % 3 == 0 ? -jitterMs : i % 3 == 1 ? jitterMs : 0.0);
        double seconds = 0.0;
        if (skip.Take(1000.0 + t + (i == 0 ? 0.0 : jitter), targetFps, seconds)) {
            ++p.frames;
            p.seconds.push_back(seconds);
        }
    }
    return p;
}

TEST(FrameSkip, PlaysTheTargetRateWhateverTheDisplaysRate) {
    struct Case {
        const char* display;
        double periodMs, jitterMs;
        int targetFps;
        int minFrames, maxFrames;  // over one second
    };
    const Case cases[] = {
        {"60 Hz, game at 60: every callback", 1000.0 / 60, 1.5, 60, 60, 60},
        {"60 Hz, game at 30: every other", 1000.0 / 60, 1.0, 30, 30, 30},
        {"144 Hz, game at 60", 1000.0 / 144, 0.5, 60, 59, 61},
        {"120 Hz, default rate (60)", 1000.0 / 120, 0.5, -1, 59, 61},
        {"30 Hz, game at 60: the display's rate", 1000.0 / 30, 1.0, 60, 30, 30},
    };
    for (const Case& c : cases) {
        const Played p = PlayCallbacks(c.periodMs, c.jitterMs, c.targetFps, 1000.0);
        EXPECT_GE(p.frames, c.minFrames) << c.display;
        EXPECT_LE(p.frames, c.maxFrames) << c.display;
    }
    // Each frame is given the time since the frame before: 1/30 s at 30 on a 60 Hz display.
    const Played half = PlayCallbacks(1000.0 / 60, 0.0, 30, 1000.0);
    EXPECT_DOUBLE_EQ(half.seconds.front(), 1.0 / 30);
    for (size_t i = 1; i < half.seconds.size(); ++i)
        EXPECT_NEAR(half.seconds[i], 1.0 / 30, 1e-9) << "frame " << i;
}

TEST(FrameSkip, AfterAPauseOneFramePlaysTheGapAndTheScheduleStartsAgain) {
    FrameSkip skip;
    double s = 0.0;
    ASSERT_TRUE(skip.Take(0.0, 60, s));
    ASSERT_TRUE(skip.Take(16.7, 60, s));
    // A hidden page: no callbacks for five seconds.
    ASSERT_TRUE(skip.Take(5016.7, 60, s));
    EXPECT_NEAR(s, 5.0, 1e-9);
    // No burst of missed frames: the next callback soon after is skipped, the one a frame
    // later plays.
    EXPECT_FALSE(skip.Take(5020.0, 60, s));
    EXPECT_TRUE(skip.Take(5033.4, 60, s));
    EXPECT_NEAR(s, 0.0167, 1e-9);
}

TEST(FrameSkip, ARestartAfterAPausePlaysOneFrameNotThePause) {
    FrameSkip skip;
    double s = 0.0;
    ASSERT_TRUE(skip.Take(0.0, 60, s));
    ASSERT_TRUE(skip.Take(16.7, 60, s));
    skip.Restart();  // the game paused here for ten seconds
    ASSERT_TRUE(skip.Take(10016.7, 60, s));
    EXPECT_NEAR(s, 1.0 / 60, 1e-9);
    EXPECT_FALSE(skip.Take(10020.0, 60, s));
    EXPECT_TRUE(skip.Take(10033.4, 60, s));
    EXPECT_NEAR(s, 0.0167, 1e-9);
}

}  // namespace
