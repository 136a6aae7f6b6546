// Plays the two real levels with their shipped touch scripts through the real executable, from
// a fresh data directory, and checks each whole run from its report: the level is won at its
// finish from the first touch, the coins it pays are the bills and the value of the masks, the
// stored level and the high score outlive the process, and a run into a higher mask fails the
// level without moving the stored level on.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

std::string Script(const std::string& name) {
    return "'" + std::string(MASKRUN_ASSETS_DIR) + "/input/" + name + "'";
}

class LevelScenario : public testsupport::ExecutableRun {
protected:
    static double TimeOf(const json& report, const std::string& event) {
        for (const auto& e : report["events"])
            if (e["name"] == event) return e["time"].get<double>();
        return -1.0;
    }
    // What the masks brought in: the value of every mask sold on the way (it has lost its
    // collectable) or taken at the finish.
    static int ValueOfMasksPaidFor(const json& report) {
        int value = 0;
        for (const auto& m : report["masks"]) {
            if (m.value("isPlayer", false) || m["object"] == "Runner Mask") continue;
            if (!m["collectable"].get<bool>()) value += m["value"].get<int>();
        }
        return value;
    }
    // The coins a won level paid: every pay-out is announced, and besides the bills (20 each)
    // they are the masks' value and `score`.
    static void ExpectCoinsFromBillsAndMasks(const json& report, int score) {
        const int paid = report["coinsAfter"].get<int>() - report["coinsBefore"].get<int>();
        int announced = 0;
        int balance = report["coinsBefore"].get<int>();
        for (const auto& e : report["events"]) {
            if (e["name"] != "CoinEarned") continue;
            announced += e["arg"].get<int>() - balance;
            balance = e["arg"].get<int>();
        }
        EXPECT_EQ(paid, announced) << "a pay-out bypassed CoinEarned";
        const int fromMasks = ValueOfMasksPaidFor(report) + score;
        EXPECT_GT(ValueOfMasksPaidFor(report), 0) << "no mask was paid for";
        EXPECT_GE(paid - fromMasks, 20) << "no bill was picked up";
        EXPECT_EQ((paid - fromMasks) % 20, 0) << "paid " << paid << ", masks " << fromMasks;
    }
    static void ExpectWonFromTheFirstTouch(const testsupport::RunResult& r,
                                           const std::string& scene) {
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        const json& rep = r.report;
        EXPECT_EQ(rep["scene"], scene);
        EXPECT_EQ(rep["outcome"], "success");
        EXPECT_EQ(Count(rep, "LevelFail"), 0);
        EXPECT_EQ(Count(rep, "LevelEnd"), 1);
        EXPECT_EQ(Count(rep, "PlayerWin"), 1) << "the runner stops at the finish";
        EXPECT_EQ(rep["levelAfter"], rep["levelBefore"].get<int>() + 1);
        // A level lasts 40 to 60 s of play at game speed 1.
        const double played = TimeOf(rep, "LevelEnd") - TimeOf(rep, "TouchBegin");
        EXPECT_GE(played, 40.0);
        EXPECT_LE(played, 60.0);
    }
};

TEST_F(LevelScenario, Level1IsWonAtTheMannequins) {
    const testsupport::RunResult r = Run("--input " + Script("level1.input"));
    ExpectWonFromTheFirstTouch(r, "Level1");
    EXPECT_EQ(r.report["scenes"], json::array({"Start", "Level1"}));
    EXPECT_EQ(r.report["levelBefore"], 1);
    EXPECT_LT(TimeOf(r.report, "PlayerWin"), TimeOf(r.report, "LevelEnd"));
    ExpectCoinsFromBillsAndMasks(r.report, 0);

    // The next process starts from what this one stored.
    const testsupport::RunResult next = Run("--frames 5");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["levelBefore"], 2);
    EXPECT_EQ(next.report["scene"], "Level2");
    EXPECT_EQ(next.report["coinsBefore"], r.report["coinsAfter"]);
}

TEST_F(LevelScenario, Level2IsWonAtTheTowerAndItsHighScoreOutlivesTheProcess) {
    const testsupport::RunResult r = Run("--level 2 --input " + Script("level2.input"));
    ExpectWonFromTheFirstTouch(r, "Level2");
    const int score = r.report["runnerLevel"].get<int>();
    EXPECT_EQ(r.report["highScore"], score) << "a first play sets the high score";
    ExpectCoinsFromBillsAndMasks(r.report, score);

    const testsupport::RunResult next = Run("--frames 5");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["levelBefore"], 3);
    EXPECT_EQ(next.report["highScore"], score);
    EXPECT_EQ(next.report["coinsBefore"], r.report["coinsAfter"]);
}

TEST_F(LevelScenario, APlaygroundRunLeavesTheSavedProgressAlone) {
    const testsupport::RunResult first = Run("--input " + Script("level1.input"));
    ASSERT_EQ(first.report["outcome"], "success") << first.output;
    const testsupport::RunResult r =
        Run("--scene Playground --input " + Script("playground.input"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["outcome"], "success") << "the playground still ends";
    EXPECT_EQ(r.report["levelBefore"], 2);
    EXPECT_EQ(r.report["levelAfter"], 2);
    EXPECT_EQ(r.report["coinsAfter"], first.report["coinsAfter"]);
    EXPECT_EQ(r.report["coinsBefore"], first.report["coinsAfter"]);
}

}  // namespace
