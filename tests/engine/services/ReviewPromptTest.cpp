/*
 * Requests a store review once and checks that the service remembers the request, its count and
 * the time passed in, and writes a log line.
 */
#include "engine/services/ReviewPrompt.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

TEST(ReviewPrompt, RecordsThatItWasAsked) {
    testsupport::TestWorld world;
    auto& prompt = world.Rt().Service<ReviewPrompt>();
    EXPECT_FALSE(prompt.WasAsked());
    prompt.RequestReview(12.5);
    EXPECT_TRUE(prompt.WasAsked());
    EXPECT_EQ(prompt.TimesAsked(), 1);
    EXPECT_DOUBLE_EQ(prompt.LastAskedAt(), 12.5);
    EXPECT_TRUE(world.Log().Contains("store review prompt requested"));
}
