/*
 * Calls ReviewPopUp::AskReview with different levels and checks two outcomes: the
 * "IsReviewPopUpShown" preference and the requests counted by the review service. The threshold
 * and the review-mode switch are static settings, and the fixture resets the run state before and
 * after each test.
 */
#include "game/flow/ReviewPopUp.h"

#include <gtest/gtest.h>

#include "engine/services/ReviewPrompt.h"
#include "framework/RunState.h"
#include "game/flow/OrvRemoteConfig.h"
#include "tests/support/TestWorld.h"

namespace {

using game::OrvRemoteConfig;
using game::ReviewPopUp;

class Review : public ::testing::Test {
protected:
    Review() { OrvGameBase::RunState::ResetAll(); }
    ~Review() override { OrvGameBase::RunState::ResetAll(); }
    // The fallback -1 tells a key that was not written from one that holds 0 or 1.
    int Stored() { return world.Rt().Prefs().GetInt("IsReviewPopUpShown", -1); }
    testsupport::TestWorld world;
};

TEST_F(Review, AskedOnceWhenTheLevelIsReached) {
    OrvRemoteConfig::RequestReviewLevel = 5;
    ReviewPopUp::AskReview(4);
    EXPECT_EQ(Stored(), -1);
    ReviewPopUp::AskReview(5);
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(ReviewPopUp::IsReviewPopUpShown());
    // Level 6 is over the threshold too, so the count stays at 1 because of the stored 1.
    ReviewPopUp::AskReview(6);
    EXPECT_EQ(world.Rt().Service<engine::ReviewPrompt>().TimesAsked(), 1);
}

TEST_F(Review, NeverAskedInReviewModeOrWithTheDefaultLevel) {
    ReviewPopUp::AskReview(1000000);  // the default threshold is the largest int
    OrvRemoteConfig::RequestReviewLevel = 1;
    OrvRemoteConfig::ReviewMode = true;
    ReviewPopUp::AskReview(3);
    EXPECT_EQ(Stored(), -1);
    EXPECT_FALSE(world.Rt().Service<engine::ReviewPrompt>().WasAsked());
}

TEST_F(Review, OnlyAStoredOneCountsAsShown) {
    world.Rt().Prefs().SetInt("IsReviewPopUpShown", 2);
    EXPECT_FALSE(ReviewPopUp::IsReviewPopUpShown());
}

}  // namespace
