/*
 * Checks how a frame cap turns into a sleep: 1000 divided by the cap, less the frame's
 * milliseconds, cut to a whole number, with no sleep at 60 or above. Two tests call SleepMillis
 * directly, and the last one swaps the static Sleep function to capture what stepping the world
 * asks for.
 */
#include "game/flow/FrameRateLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using game::FrameRateLimiter;

TEST(FrameRateLimiter, SleepsTheRestOfTheFrameBelowSixty) {
    testsupport::TestWorld world;
    auto* limiter = world.Create("Limiter")->AddComponent<FrameRateLimiter>();
    struct Case {
        float cap;
        double frame;
        int ms;
        float capAfter;
    };
    // In the last row the remainder is hugely negative and must be bounded before it becomes an
    // int, because converting an out-of-range double is undefined in C++.
    const std::vector<Case> cases = {
        {9999, 0.001, 0, 9999},  // the default never sleeps
        {60, 0.001, 0, 60},      // 60 and more do nothing
        {30, 0.010, 23, 30},     // 33.33 - 10, truncated
        {30, 0.0333, 0, 30},     // a frame that already took its share
        {30, 0.050, 0, 30},      // a slow frame never sleeps a negative time
        {2, 0.0, 250, 4},        // below 4 becomes 4 and stays
        {30, 1e30, 0, 30},       // an absurdly sped-up frame
    };
    for (const Case& c : cases) {
        limiter->MaxFrames = c.cap;
        EXPECT_EQ(limiter->SleepMillis(c.frame), c.ms) << c.cap << " " << c.frame;
        EXPECT_EQ(limiter->MaxFrames, c.capAfter) << c.cap;
    }
}

TEST(FrameRateLimiter, CapThatIsNotPositiveMeansNoCapAndIsLoggedOnce) {
    testsupport::TestWorld world;
    auto* limiter = world.Create("Limiter")->AddComponent<FrameRateLimiter>();
    // NaN compares false with everything, so a plain "cap <= 0" check would let it through.
    for (float cap : {0.0f, -30.0f, std::nanf("")}) {
        limiter->MaxFrames = cap;
        EXPECT_EQ(limiter->SleepMillis(0.0), 0) << cap;
    }
    int lines = 0;
    for (const auto& l : world.Log().Lines())
        lines += l.find("FrameRateLimiter on 'Limiter'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(FrameRateLimiter, SlowMotionSleepsLongerForTheSameRealFrame) {
    testsupport::TestWorld world;
    auto* limiter = world.Create("Limiter")->AddComponent<FrameRateLimiter>();
    limiter->MaxFrames = 20;
    std::vector<int> sleeps;
    const auto saved = FrameRateLimiter::Sleep;
    FrameRateLimiter::Sleep = [&](int ms) { sleeps.push_back(ms); };
    world.Step(1, 0.02);
    world.Rt().GetTime().scale = 0.5f;
    world.Step(1, 0.02);
    // Restored before the ASSERT, which returns from the test when it fails. Sleep is static and
    // the replacement refers to a local vector, so leaving it in place would give later tests a
    // dangling reference.
    FrameRateLimiter::Sleep = saved;
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps[0], 30);  // 50 - 20
    EXPECT_EQ(sleeps[1], 40);  // 50 - 10 (the scaled frame)
}

}  // namespace
