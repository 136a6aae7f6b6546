// Plays the real scenes of the build through the real executable, in a fresh data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RunResult;

// Judges whole plays from the outside: each test builds a command line, lets a separate process
// play it and reads the exit code, the printed text or the JSON report. Saved data lives under the
// test's own directory, so runs within one test build on each other unless the data folder is
// deleted between them. Touch scripts and altered assets are written there too.
class ScenarioTest : public testsupport::ExecutableRun {};

TEST_F(ScenarioTest, EachRunPlaysTheStoredLevelAndAdvancesIt) {
    // The level cycle is Level1 to Level30; the first two are played with their own shipped
    // scripts, then level 31 (stored by --level) wraps round to Level1.
    struct Case {
        int level;
        const char* script;
        const char* scene;
        const char* extra;
    };
    for (const Case c :
         {Case{1, "level1.input", "Level1", ""}, Case{2, "level2.input", "Level2", ""},
          Case{31, "level1.input", "Level1", " --level 31"}}) {
        SCOPED_TRACE(c.level);
        const std::string script = std::string(MASKRUN_ASSETS_DIR) + "/input/" + c.script;
        // Nothing resets the data between rounds, so the order of the cases matters: the first
        // leaves level 2 stored, which the second plays without a --level flag. That leaves 3, so
        // the last has to set 31 itself.
        RunResult r = Run("--input '" + script + "'" + c.extra);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        EXPECT_EQ(r.report["levelBefore"], c.level);
        EXPECT_EQ(r.report["levelAfter"], c.level + 1) << "progress survives the process";
        EXPECT_EQ(r.report["outcome"], "success");
        EXPECT_EQ(r.report["scene"], c.scene) << "the list wraps after its end";
        EXPECT_EQ(r.report["scenes"][0], "Start");
        // The start scene's game loop begins a level too before its hand-over takes effect.
        EXPECT_EQ(Count(r.report, "LevelBegin"), 2);
        // Just the played level ends; the one begun in the start scene gets no end of its own.
        EXPECT_EQ(Count(r.report, "LevelEnd"), 1);
    }
}

TEST_F(ScenarioTest, OpeningAnotherLevelSceneBeginsTwice) {
    // Fresh data means level 1, so opening Level2 by name is followed by a change to Level1. Both
    // scenes begin a level, and both announce the stored 1, not the 2 in the scene's name.
    RunResult r = Run("--scene Level2 --frames 10");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["scenes"], nlohmann::json::array({"Level2", "Level1"}));
    EXPECT_EQ(Count(r.report, "LevelBegin"), 2);
    for (const auto& e : r.report["events"]) {
        if (e["name"] == "LevelBegin") {
            EXPECT_EQ(e["arg"], 1);
        }
    }
}

TEST_F(ScenarioTest, FramesBoundTheRunAndLevelFlagStoresTheLevel) {
    RunResult r = Run("--frames 30 --level 32");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["frames"], 30);
    EXPECT_EQ(r.report["outcome"], "none");
    EXPECT_EQ(r.report["levelBefore"], 32);
    // The frame limit stops the run before the level ends, so the stored level does not advance.
    EXPECT_EQ(r.report["levelAfter"], 32);
    EXPECT_EQ(r.report["scene"], "Level2") << "level 32 wraps to the second of thirty level scenes";
    EXPECT_EQ(Count(r.report, "LATE_UPDATE"), 30);
}

TEST_F(ScenarioTest, TouchScriptReachesTheBus) {
    const fs::path script = dir_ / "touches.txt";
    std::ofstream(script) << "# a short drag\nframe 5 0 began 270 300\nframe 6 0 moved 300 300\n"
                             "frame 9 0 ended 300 300\n";
    RunResult r = Run("--frames 20 --input '" + script.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.report, "TouchBegin"), 1);
    // Between the start on frame 5 and the end on frame 9 lie frames 6, 7 and 8. The script has a
    // line for frame 6 alone, so a resting finger counts as held too.
    EXPECT_EQ(Count(r.report, "TouchHold"), 3);
    EXPECT_EQ(Count(r.report, "TouchEnd"), 1);
}

TEST_F(ScenarioTest, SameSeedAndScriptReplayTheSameRun) {
    const fs::path script = dir_ / "touches.txt";
    std::ofstream(script) << "frame 3 0 began 100 100\ntime 0.5 0 moved 200 100\n"
                             "frame 50 0 ended 200 100\n";
    const std::string args = "--seed 9 --level 2 --seconds 8 --input '" + script.string() + "'";
    RunResult first = Run(args);
    // Whatever the first run saved would otherwise be the second one's starting state. The script
    // lies beside the data folder and survives.
    fs::remove_all(dir_ / "data");
    RunResult second = Run(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(first.report["events"], second.report["events"]);
    EXPECT_EQ(first.report["frames"], second.report["frames"]);
}

TEST_F(ScenarioTest, BadInputStopsWithAClearMessage) {
    const fs::path script = dir_ / "bad.txt";
    std::ofstream(script) << "frame 5 0 began 270 300\nframe x 0 moved 1 1\n";
    RunResult r = Run("--input '" + script.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("bad.txt:2"), std::string::npos) << r.output;

    // A copy of the assets with one broken scene.
    const fs::path assets = dir_ / "assets";
    fs::copy(MASKRUN_ASSETS_DIR, assets, fs::copy_options::recursive);
    // Opening the copy truncates it, so the whole scene is replaced. The JSON itself is well
    // formed; the value of useStages is what must be refused, with file and field named.
    std::ofstream(assets / "scenes" / "Level1.scene")
        << R"({"objects": [{"id": "loop", "components": [{"type": "GameLoop", "fields": {"useStages": 3}}]}]})";
    r = Run("", assets.string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Level1.scene"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("useStages"), std::string::npos) << r.output;
    r = Run("--scene Nowhere");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Nowhere"), std::string::npos);
}

TEST_F(ScenarioTest, ShippedScenesValidate) {
    // Built by hand and passed straight to RunCommand; 2>&1 folds the error output into the text
    // that a failure prints.
    const std::string cmd =
        std::string(MASKRUN_EXECUTABLE) + " validate --assets '" + MASKRUN_ASSETS_DIR + "' 2>&1";
    const testsupport::RunResult r = testsupport::RunCommand(cmd);
    const std::string& out = r.output;
    EXPECT_EQ(r.exitCode, 0) << out;
    EXPECT_NE(out.find("no problems"), std::string::npos) << out;
}

}  // namespace
