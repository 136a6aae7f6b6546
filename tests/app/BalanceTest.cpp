// The balance report through the real executable: every level of the build's list is won by the
// bot for three seeds, within 30 to 60 s, and lost by the bad bot; its in-process runs play
// exactly as a separate run of the game does, the stored progress is left alone, and bad ranges
// are refused.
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

TEST_F(Balance, EveryLevelIsWonByTheBotAndLostByTheBadBot) {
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
        } else {
            EXPECT_EQ(run["outcome"], "fail");
            EXPECT_EQ(run["runnerLevel"], 0);
        }
    }
    const std::vector<std::string> levels = BuildLevels();
    EXPECT_GE(levels.size(), 12u);
    EXPECT_EQ(scenes, std::set<std::string>(levels.begin(), levels.end())) << "the level list once";
    EXPECT_EQ(r.report["runs"].size(), levels.size() * 3u * 2u);
    EXPECT_GT(r.report["throughput"].get<double>(), 0.0);
}

TEST_F(Balance, ARunPlaysAsTheGameItselfPlaysAndTouchesNoStoredProgress) {
    const testsupport::RunResult game = Run("--level 2 --seed 3 --autoplay");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    // A first level played before, in the same process, must leave nothing behind.
    const testsupport::RunResult r = Report("--levels 1-2 --seeds 3 --json");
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
    const testsupport::RunResult r = Report("--levels 1 --seeds 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level 1 (Level1)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("good 1    won"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bad  1    lost"), std::string::npos) << r.output;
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
                         Case{"--seeds 0", "--seeds: must be a whole number"}}) {
        SCOPED_TRACE(c.args);
        const testsupport::RunResult r = Report(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
