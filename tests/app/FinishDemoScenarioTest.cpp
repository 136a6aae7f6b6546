// Plays the two finish demos with their shipped touch scripts through the real executable and
// checks them from the report: bills pay at once, a mask swerved into the seller is sold for
// its value, the mannequins take the rest of the column through their take animation (the
// normal ones pay value and bonus, the thief nothing) and wear the masks on their heads; at
// the tower the masks are parked on its places and the last one starts the finish, which
// pays the score and ends the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

std::string Script(const std::string& name) {
    return std::string(MASKRUN_ASSETS_DIR) + "/input/" + name + ".input";
}

// Coin balances announced by CoinEarned, in order, with the frames they came in.
struct Earned {
    long frame;
    int balance;
};
std::vector<Earned> CoinsEarned(const json& report) {
    std::vector<Earned> out;
    for (const auto& e : report["events"])
        if (e["name"] == "CoinEarned") out.push_back({e["frame"].get<long>(), e["arg"].get<int>()});
    return out;
}

long FirstFrameOf(const json& report, const std::string& name) {
    for (const auto& e : report["events"])
        if (e["name"] == name) return e["frame"].get<long>();
    return -1;
}

using FinishDemoScenario = testsupport::ExecutableRun;

TEST_F(FinishDemoScenario, BillsSellerAndMannequinsPayAndTheMasksEndOnTheHeads) {
    const testsupport::RunResult r =
        Run("--scene FinishDemo --input '" + Script("finishdemo") + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& rep = r.report;

    int sold = 0, soldValue = 0, worn = 0, paidByMannequins = 0, thiefMasks = 0;
    for (const auto& m : rep["masks"]) {
        if (m["object"] == "Runner Mask") continue;
        const std::vector<float> p = m["position"].get<std::vector<float>>();
        const int value = m["value"];
        if (std::abs(p[0] - 3.0f) < 0.05f && std::abs(p[1] - 1.3f) < 0.05f) {
            ++sold;  // on the seller's display spot
            soldValue += value;
        } else if (std::abs(std::abs(p[0]) - 2.7f) < 0.3f && p[1] > 2.5f) {
            ++worn;  // on a mannequin's head, beside the avenue
            // The thief stands first on the right, 2.5 m into the avenue.
            const bool thief = p[0] > 0.0f && std::abs(p[2] - 40.5f) < 0.6f;
            thiefMasks += thief;
            if (!thief) paidByMannequins += value + 5;
        } else {
            ADD_FAILURE() << m["object"] << " ended at " << p[0] << ", " << p[1] << ", " << p[2];
        }
    }
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(worn, 3);
    EXPECT_EQ(thiefMasks, 1);
    EXPECT_EQ(Count(rep, "StopJiggle"), 3) << "every taken mask settles on its head";

    const std::vector<Earned> earned = CoinsEarned(rep);
    // Three bills, one sale, and two paying mannequins; the thief raises nothing.
    ASSERT_EQ(earned.size(), 6u);
    EXPECT_EQ(earned[0].balance, 20);
    EXPECT_EQ(earned[1].balance, 40);
    EXPECT_EQ(earned[2].balance, 60);
    EXPECT_EQ(earned[3].balance, 60 + soldValue);
    EXPECT_EQ(earned.back().balance, 60 + soldValue + paidByMannequins);
    EXPECT_EQ(rep["column"].size(), 0u);
}

TEST_F(FinishDemoScenario, TowerParksTheColumnAndTheLastMaskStartsTheFinish) {
    const testsupport::RunResult r =
        Run("--scene TowerDemo --input '" + Script("towerdemo") + "' --trace Hand,Runner");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["outcome"], "success");
    EXPECT_EQ(Count(rep, "PlayerWin"), 1);
    int parked = 0;
    for (const auto& m : rep["masks"]) {
        if (m["object"] == "Runner Mask") continue;
        const std::vector<float> p = m["position"].get<std::vector<float>>();
        parked += std::abs(std::abs(p[0]) - 2.6f) < 0.05f && std::abs(p[1] - 1.0f) < 0.05f;
    }
    EXPECT_EQ(parked, 3);
    const long win = FirstFrameOf(rep, "PlayerWin");
    const long end = FirstFrameOf(rep, "LevelEnd");
    ASSERT_GT(win, 0);
    ASSERT_GT(end, win);
    // The score is paid once, after the start of the finish and before the level ends.
    int payouts = 0;
    for (const Earned& e : CoinsEarned(rep))
        payouts += e.frame > win && e.frame <= end;
    EXPECT_EQ(payouts, 1);
    // The tower's hand comes up out of the ground beside the track before the rise; the runner
    // stays where it stopped, on the track in front of the column.
    EXPECT_EQ(r.output.find("no hand is set"), std::string::npos) << r.output;
    std::vector<std::vector<float>> hand, runner;
    for (const auto& t : rep["trace"])
        (t["name"] == "Hand" ? hand : runner).push_back(t["position"].get<std::vector<float>>());
    ASSERT_FALSE(hand.empty());
    ASSERT_FALSE(runner.empty());
    EXPECT_LT(hand.front()[1], 0.0f) << "the hand waits under the ground";
    EXPECT_GT(hand.back()[1], 0.5f) << "and stands above it at the end";
    EXPECT_GT(hand.back()[0], 1.0f) << "beside the track, on the right";
    EXPECT_NEAR(runner.back()[0], 0.0f, 0.3f) << "the runner keeps to the middle";
    EXPECT_LT(runner.back()[2], 32.0f - 3.0f) << "before the column (the tower stands at z 32)";
}

}  // namespace
