// The balance report through the real executable: every level of the build's list is won by the
// bot for three seeds, within 30 to 60 s, and lost by the bad bot; the player bot's win rates
// over its seeds make a curve that starts easy, ends hard and never falls steeply; its
// in-process runs play exactly as a separate run of the game does, the stored progress is left
// alone, and bad ranges are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class Balance : public testsupport::ExecutableRun {
protected:
    // Runs `maskrun balance ARGS`; stdout only, so the JSON is not mixed with warnings.
    testsupport::RunResult Report(const std::string& args) {
        const std::string cmd = std::string(MASKRUN_EXECUTABLE) + " balance --assets '" +
                                MASKRUN_ASSETS_DIR + "' " + args + " 2>&1 1>'" +
                                (dir_ / "out.txt").string() + "'";
        testsupport::RunResult r = testsupport::RunCommand(cmd);
        std::ifstream in(dir_ / "out.txt");
        std::stringstream text;
        text << in.rdbuf();
        r.output = text.str() + r.output;
        r.report = json::parse(text.str(), nullptr, false);
        return r;
    }
};

// The levels of the build's list: the scenes named LevelN, in their order.
std::vector<std::string> BuildLevels() {
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/build.json");
    const json build = json::parse(in, nullptr, false);
    std::vector<std::string> levels;
    for (const auto& path : build["scenes"]) {
        const std::string name = std::filesystem::path(path.get<std::string>()).stem().string();
        if (name.rfind("Level", 0) == 0 && name.size() > 5 &&
            name.find_first_not_of("0123456789", 5) == std::string::npos)
            levels.push_back(name);
    }
    return levels;
}

TEST_F(Balance, EveryLevelIsWonByTheBotLostByTheBadBotAndTheCurveRisesGently) {
    const testsupport::RunResult r = Report("--seeds 3 --json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    std::set<std::string> scenes;
    for (const auto& run : r.report["runs"]) {
        SCOPED_TRACE(run.dump());
        scenes.insert(run["scene"].get<std::string>());
        if (run["bot"] == "good") {
            EXPECT_EQ(run["outcome"], "success");
            EXPECT_GE(run["duration"].get<double>(), 30.0);
            EXPECT_LE(run["duration"].get<double>(), 60.0);
            EXPECT_GT(run["coins"].get<int>(), 0);
            EXPECT_GT(run["piecesTaken"].get<int>(), 0);
        } else if (run["bot"] == "bad") {
            EXPECT_EQ(run["outcome"], "fail");
            EXPECT_EQ(run["runnerLevel"], 0);
        } else {
            EXPECT_EQ(run["bot"], "player");
            EXPECT_NE(run["outcome"], "none") << "a player's run ends one way or the other";
        }
    }
    const std::vector<std::string> levels = BuildLevels();
    EXPECT_EQ(levels.size(), 30u);
    EXPECT_EQ(scenes, std::set<std::string>(levels.begin(), levels.end())) << "the level list once";
    EXPECT_EQ(r.report["runs"].size(), levels.size() * (3u * 2u + 20u));
    EXPECT_GT(r.report["throughput"].get<double>(), 0.0);

    // The player bot's curve: the first three levels won by nearly every player, the last five
    // by half to three quarters, and no level much harder than the one before.
    const json& curve = r.report["levels"];
    ASSERT_EQ(curve.size(), levels.size());
    double before = 100.0;
    for (size_t i = 0; i < curve.size(); ++i) {
        const json& l = curve[i];
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(l["playerRuns"], 20);
        const double rate = l["winRate"].get<double>();
        if (i < 3) {
            EXPECT_GE(rate, 95.0);
        }
        if (i + 5 >= curve.size()) {
            EXPECT_GE(rate, 50.0);
            EXPECT_LE(rate, 75.0);
        }
        EXPECT_GE(rate, before - 15.0) << "a fall of more than 15 points from the level before";
        before = rate;
    }
}

// Each seed is another player: the player bot's runs differ between seeds (how long they
// last, where they end, what they take) and a seed played again is the same run, in the
// report as in a run of the game itself with --autoplay=player.
TEST_F(Balance, EachSeedIsAnotherPlayerAndTheSamePlayerAgain) {
    const testsupport::RunResult first = Report("--levels 9 --seeds 1 --player-seeds 8 --json");
    const testsupport::RunResult again = Report("--levels 9 --seeds 1 --player-seeds 8 --json");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(again.exitCode, 0) << again.output;
    std::set<std::string> distinct;
    json seed3;
    for (size_t i = 0; i < first.report["runs"].size(); ++i) {
        json run = first.report["runs"][i];
        if (run["bot"] != "player") continue;
        EXPECT_EQ(run, again.report["runs"][i]) << "seed " << run["seed"];
        if (run["seed"] == 3) seed3 = run;
        run.erase("seed");
        distinct.insert(run.dump());
    }
    EXPECT_GE(distinct.size(), 4u) << first.output;

    const testsupport::RunResult game = Run("--level 9 --seed 3 --autoplay=player");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    ASSERT_TRUE(seed3.is_object()) << first.output;
    EXPECT_EQ(seed3["outcome"], game.report["outcome"]);
    EXPECT_EQ(seed3["runnerLevel"], game.report["runnerLevel"]);
}

// The summary of a level agrees with its runs, and the curve is drawn for each level.
TEST_F(Balance, TheSummaryAgreesWithTheRunsAndTheCurveIsDrawn) {
    const fs::path svg = dir_ / "curve.svg";
    const testsupport::RunResult r =
        Report("--levels 12-13 --seeds 1 --player-seeds 6 --json --curve '" + svg.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.report["levels"].size(), 2u);
    for (const auto& l : r.report["levels"]) {
        SCOPED_TRACE(l.dump());
        int wins = 0, levelSum = 0, lowest = -1;
        for (const auto& run : r.report["runs"]) {
            if (run["level"] != l["level"] || run["bot"] != "player" || run["outcome"] != "success")
                continue;
            ++wins;
            levelSum += run["runnerLevel"].get<int>();
            const int fell = run["lowestAfterFall"].get<int>();
            if (fell >= 0 && (lowest < 0 || fell < lowest)) lowest = fell;
        }
        EXPECT_EQ(l["playerWins"], wins);
        EXPECT_DOUBLE_EQ(l["winRate"].get<double>(), 100.0 * wins / 6.0);
        if (wins > 0) {
            EXPECT_NEAR(l["meanRunnerLevel"].get<double>(), levelSum / double(wins), 1e-9);
        }
        if (lowest < 0)
            EXPECT_TRUE(l["closestCall"].is_null());
        else
            EXPECT_EQ(l["closestCall"]["runnerLevel"], lowest);
    }
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    const std::string picture = text.str();
    EXPECT_EQ(picture.rfind("<svg", 0), 0u) << picture.substr(0, 80);
    EXPECT_NE(picture.find(">12</text>"), std::string::npos) << "each level is labelled";
    EXPECT_NE(picture.find(">13</text>"), std::string::npos);
    EXPECT_NE(picture.find("</svg>"), std::string::npos);

    const testsupport::RunResult bad = Report("--levels 1 --seeds 1 --player-seeds 1 --curve '" +
                                              (dir_ / "no/such/dir/c.svg").string() + "'");
    EXPECT_EQ(bad.exitCode, 2) << bad.output;
    EXPECT_NE(bad.output.find("--curve: cannot write"), std::string::npos) << bad.output;
}

TEST_F(Balance, ARunPlaysAsTheGameItselfPlaysAndTouchesNoStoredProgress) {
    const testsupport::RunResult game = Run("--level 2 --seed 3 --autoplay");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    // A first level played before, in the same process, must leave nothing behind.
    const testsupport::RunResult r = Report("--levels 1-2 --seeds 3 --player-seeds 0 --json");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool found = false;
    for (const auto& run : r.report["runs"]) {
        if (run["level"] != 2 || run["seed"] != 3 || run["bot"] != "good") continue;
        found = true;
        EXPECT_EQ(run["scene"], game.report["scene"]);
        EXPECT_EQ(run["outcome"], game.report["outcome"]);
        EXPECT_EQ(run["runnerLevel"], game.report["runnerLevel"]);
        EXPECT_EQ(run["coins"].get<int>(),
                  game.report["coinsAfter"].get<int>() - game.report["coinsBefore"].get<int>());
    }
    EXPECT_TRUE(found) << r.output;
    // The stored progress the game run left is what the next game run starts from.
    const testsupport::RunResult next = Run("--frames 5");
    EXPECT_EQ(next.report["levelBefore"], 3);
    EXPECT_EQ(next.report["coinsBefore"], game.report["coinsAfter"]);
}

TEST_F(Balance, ATableNamesEachLevelAndTheThroughput) {
    const testsupport::RunResult r = Report("--levels 1 --seeds 1 --player-seeds 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level 1 (Level1)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("good   1    won"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bad    1    lost"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("player 2    won"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Level1        2 of 2        100%"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("level 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("x real time"), std::string::npos) << r.output;
}

TEST_F(Balance, BadRangesAndCountsAreRefused) {
    struct Case {
        const char* args;
        const char* message;
    };
    for (const Case c : {Case{"--levels 3-1", "--levels: the first level"},
                         Case{"--levels a-2", "--levels: must be a whole number"},
                         Case{"--levels 0", "--levels: must be a whole number"},
                         Case{"--seeds 0", "--seeds: must be a whole number"},
                         Case{"--player-seeds x", "--player-seeds: must be a whole number"}}) {
        SCOPED_TRACE(c.args);
        const testsupport::RunResult r = Report(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
