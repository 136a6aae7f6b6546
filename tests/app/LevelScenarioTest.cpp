// Plays the two first levels with their shipped touch scripts through the real executable, from
// a fresh data directory, and checks each whole run from its report: the level is won at its
// finish from the first touch, the coins it pays are the bills and the value of the masks, the
// stored level and the high score outlive the process, and a run into a higher mask fails the
// level without moving the stored level on. A runner that only holds the middle wins the two
// teaching levels and loses the later ones, which must be steered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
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
    static int ValueOf(const json& report, const std::string& mask) {
        for (const auto& m : report["masks"])
            if (m["object"] == mask) return m["value"].get<int>();
        ADD_FAILURE() << "no mask " << mask << " in the report";
        return 0;
    }
    struct Payouts {
        int bills = 0;      // pay-outs of 20 with no mask leaving the column
        int masks = 0;      // pay-outs for a mask leaving the column in that frame
        int withBonus = 0;  // ... that paid more than the mask's value (a mannequin's bonus)
        int score = 0;      // the one other pay-out (the tower's score)
        int total = 0;
    };
    // Sorts every announced pay-out: a mask that leaves the column to a seller or a mannequin
    // is paid at least its value in the same frame; a bill pays 20; anything else is the score.
    static Payouts Sort(const json& report) {
        Payouts p;
        int balance = report["coinsBefore"].get<int>();
        std::string leaving;
        long leavingFrame = -1;
        for (const auto& e : report["events"]) {
            if (e["name"] == "RemoveCollectableFromStack" && e["arg"].is_object()) {
                leaving = e["arg"]["object"].get<std::string>();
                leavingFrame = e["frame"].get<long>();
            }
            if (e["name"] != "CoinEarned") continue;
            const int paid = e["arg"].get<int>() - balance;
            balance = e["arg"].get<int>();
            p.total += paid;
            if (e["frame"].get<long>() == leavingFrame) {
                const int value = ValueOf(report, leaving);
                EXPECT_GE(paid, value) << leaving << " was sold below its value";
                ++p.masks;
                p.withBonus += paid > value;
                leavingFrame = -1;
            } else if (paid == 20) {
                ++p.bills;
            } else {
                EXPECT_EQ(p.score, 0) << "a second pay-out of " << paid << " that is no bill";
                p.score = paid;
            }
        }
        EXPECT_EQ(report["coinsAfter"].get<int>() - report["coinsBefore"].get<int>(), p.total)
            << "a pay-out bypassed CoinEarned";
        EXPECT_GT(p.bills, 0) << "no bill was picked up";
        return p;
    }
    // `kinds`: every kind of piece the scripted run takes into a mask.
    static void ExpectWonFromTheFirstTouch(const testsupport::RunResult& r,
                                           const std::string& scene,
                                           const std::set<std::string>& kinds) {
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        const json& rep = r.report;
        EXPECT_EQ(rep["scene"], scene);
        EXPECT_EQ(rep["outcome"], "success");
        EXPECT_EQ(Count(rep, "LevelFail"), 0);
        EXPECT_EQ(Count(rep, "LevelEnd"), 1);
        EXPECT_EQ(Count(rep, "PlayerWin"), 1) << "the runner stops at the finish";
        EXPECT_EQ(rep["levelAfter"], rep["levelBefore"].get<int>() + 1);
        // The scripted run takes the level's pieces and collects masks into the column.
        std::set<std::string> taken;
        for (const auto& e : rep["events"])
            if (e["name"] == "AddCollactableToStack" && e["arg"].is_object())
                taken.insert(e["arg"]["collectableType"].get<std::string>());
        for (const std::string& kind : kinds)
            EXPECT_TRUE(taken.count(kind)) << kind << " never reached a mask";
        EXPECT_TRUE(taken.count("Mask")) << "no mask joined the column";
        // A level lasts 30 to 60 s of play at game speed 1.
        const double played = TimeOf(rep, "LevelEnd") - TimeOf(rep, "TouchBegin");
        EXPECT_GE(played, 30.0);
        EXPECT_LE(played, 60.0);
    }
};

TEST_F(LevelScenario, Level1IsWonAtTheMannequins) {
    const testsupport::RunResult r = Run("--input " + Script("level1.input"));
    ExpectWonFromTheFirstTouch(r, "Level1",
                               {"Eyes", "Mouth", "Nose", "Eyebrows", "Hair", "Beard", "Earings",
                                "Glasses", "Hat", "Bandana"});
    EXPECT_EQ(r.report["scenes"], json::array({"Start", "Level1"}));
    EXPECT_EQ(r.report["levelBefore"], 1);
    EXPECT_LT(TimeOf(r.report, "PlayerWin"), TimeOf(r.report, "LevelEnd"));
    const Payouts paid = Sort(r.report);
    EXPECT_GT(paid.masks, 0) << "no mask was paid for";
    EXPECT_GT(paid.withBonus, 0) << "no mannequin paid its bonus";
    EXPECT_EQ(paid.score, 0) << "a mannequin level pays no score";

    // The next process starts from what this one stored.
    const testsupport::RunResult next = Run("--frames 5");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["levelBefore"], 2);
    EXPECT_EQ(next.report["scene"], "Level2");
    EXPECT_EQ(next.report["coinsBefore"], r.report["coinsAfter"]);
}

TEST_F(LevelScenario, Level2IsWonAtTheTowerAndItsHighScoreOutlivesTheProcess) {
    const testsupport::RunResult r = Run("--level 2 --input " + Script("level2.input"));
    ExpectWonFromTheFirstTouch(r, "Level2",
                               {"Eyes", "Mouth", "Nose", "Hair", "Ears", "Glasses", "Earings",
                                "Hat", "Piercing", "Bandana"});
    const int score = r.report["runnerLevel"].get<int>();
    EXPECT_GT(score, 0);
    EXPECT_EQ(r.report["highScore"], score) << "a first play sets the high score";
    EXPECT_EQ(Sort(r.report).score, score) << "the tower pays the score";

    const testsupport::RunResult next = Run("--frames 5");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["levelBefore"], 3);
    EXPECT_EQ(next.report["highScore"], score);
    EXPECT_EQ(next.report["coinsBefore"], r.report["coinsAfter"]);
}

TEST_F(LevelScenario, RunningIntoAHigherMaskFailsAndKeepsTheStoredLevel) {
    const testsupport::RunResult r = Run("--input " + Script("level1-lost.input"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["scene"], "Level1");
    EXPECT_EQ(rep["outcome"], "fail");
    EXPECT_GE(Count(rep, "LevelFail"), 1);
    EXPECT_EQ(Count(rep, "LevelEnd"), 0);
    EXPECT_EQ(rep["runnerLevel"], 0);
    // The higher mask kept the upper hand: it lost as many levels as the runner's mask had (the
    // few pieces grazed on the way left), and stays on the course; the runner's own mask
    // reports level 0.
    int high = -1, runner = -1;
    for (const auto& m : rep["masks"]) {
        if (m["object"] == "Mask 4") high = m["level"].get<int>();
        if (m.value("isPlayer", false)) runner = m["level"].get<int>();
    }
    EXPECT_GT(high, 0);
    EXPECT_LT(high, 4);
    EXPECT_EQ(runner, 0);
    EXPECT_EQ(rep["levelBefore"], 1);
    EXPECT_EQ(rep["levelAfter"], 1);
}

TEST_F(LevelScenario, HoldingTheMiddleLaneWinsOnlyTheTeachingLevels) {
    // A first-time player who only keeps the finger down: in the two first levels every
    // hazard leaves the middle free and no mask there is higher, so both are won; later
    // levels put a higher mask, a melter or a dropping cutter in the middle.
    const std::filesystem::path hold = dir_ / "hold.input";
    std::ofstream(hold) << "frame 10 0 began 270 300\ntime 70 0 ended 270 300\n";
    struct Case {
        int level;
        const char* outcome;
    };
    for (const Case c : {Case{1, "success"}, Case{2, "success"}, Case{9, "fail"}, Case{11, "fail"},
                         Case{12, "fail"}}) {
        SCOPED_TRACE(c.level);
        const testsupport::RunResult r =
            Run("--level " + std::to_string(c.level) + " --input '" + hold.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.report["outcome"], c.outcome);
        if (std::string(c.outcome) == "success") {
            EXPECT_EQ(Count(r.report, "LevelFail"), 0);
            EXPECT_GT(r.report["runnerLevel"].get<int>(), 1);
        }
    }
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
