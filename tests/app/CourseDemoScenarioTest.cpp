// Plays the course demo with its shipped touch script through the real executable: a column
// mask and the runner go through every hazard and gate in a row, and the run ends at the
// dropping cutter, which fails the level. Checked from the report's events, in order.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

const std::string kScript = std::string(MASKRUN_ASSETS_DIR) + "/input/coursedemo.input";

class CourseDemoScenario : public testsupport::ExecutableRun {
protected:
    static std::vector<json> Events(const json& report, const std::string& name) {
        std::vector<json> out;
        for (const auto& e : report["events"])
            if (e["name"] == name) out.push_back(e);
        return out;
    }
    static const json* Mask(const json& report, const std::string& object) {
        for (const auto& m : report["masks"])
            if (m["object"] == object) return &m;
        return nullptr;
    }
};

TEST_F(CourseDemoScenario, EveryElementActsOnTheColumnAndTheRunner) {
    const testsupport::RunResult r = Run("--scene CourseDemo --input '" + kScript + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& rep = r.report;
    const json* runner = Mask(rep, "Runner Mask");
    const json* column = Mask(rep, "Column Mask");
    ASSERT_TRUE(runner && column);
    const int runnerIndex = (*runner)["selfIndex"];
    const int columnIndex = (*column)["selfIndex"];

    // The dropping cutter at the end takes the runner's mask to 0: the fail is raised twice
    // (the drop to 0, then the one-level drop), and the stored level stays.
    EXPECT_EQ(rep["outcome"], "fail");
    EXPECT_EQ(rep["levelBefore"], rep["levelAfter"]);
    EXPECT_EQ(Count(rep, "LevelFail"), 2);

    // The runner (level 1) meets the low mask (level 1): a tie, the runner wins and has 2.
    std::vector<int> ups;
    for (const json& e : Events(rep, "LevelUp"))
        ups.push_back(e["arg"]);
    EXPECT_NE(std::find(ups.begin(), ups.end(), 2), ups.end());

    // The beaten low mask is knocked bare (ten knock-offs without a force); the saw and the
    // punch bag hit the column mask and then the runner's mask, each once, with the hit power
    // signed by the way they moved.
    // (The low mask is gone by the end, so the report does not list it.)
    EXPECT_EQ(Mask(rep, "Low Mask"), nullptr);
    std::vector<int> bareTargets;
    std::vector<int> hitTargets;
    for (const json& e : Events(rep, "RemoveMaskParts")) {
        if (e["arg"].is_null()) {
            bareTargets.push_back(e["target"]);
            continue;
        }
        hitTargets.push_back(e["target"]);
        ASSERT_TRUE(e["arg"].is_array());
        EXPECT_EQ(std::abs(e["arg"][0].get<float>()), 3.0f);
        EXPECT_EQ(e["arg"][1].get<float>(), 2.0f);
    }
    EXPECT_EQ(bareTargets.size(), 10u);
    for (int t : bareTargets) {
        EXPECT_NE(t, runnerIndex);
        EXPECT_NE(t, columnIndex);
        EXPECT_EQ(t, bareTargets.front());
    }
    EXPECT_EQ(hitTargets, (std::vector<int>{columnIndex, runnerIndex, columnIndex, runnerIndex}));

    // The fix gate gives the knocked-off hat back to the column mask; it wears it at the end.
    bool hatBack = false;
    for (const json& e : Events(rep, "AddCollactableToStack"))
        hatBack |= e["arg"]["object"] == "Dress Hat" && e["frame"].get<long>() > 100 &&
                   e["arg"]["colliderAutoIndex"] == columnIndex;
    EXPECT_TRUE(hatBack);
    std::vector<std::string> worn;
    for (const json& p : (*column)["pieces"])
        worn.push_back(p["collectableType"]);
    EXPECT_NE(std::find(worn.begin(), worn.end(), "Hat"), worn.end());

    // The bumping cutter flings the column mask ahead (collected again), the dropping one
    // lets it fall.
    const auto removed = Events(rep, "RemoveCollectableFromStack");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]["arg"]["dropSet"], false);
    EXPECT_EQ(removed[1]["arg"]["dropSet"], true);
    int collected = 0;
    for (const json& e : Events(rep, "AddCollactableToStack"))
        collected += e["arg"]["object"] == "Column Mask";
    EXPECT_EQ(collected, 2);

    // The colour gate painted the column mask: its value holds the 2 of the paint on top of
    // its pieces (eyes 2, mouth 2, nose 2, hair 1; hat and glasses count nothing).
    EXPECT_EQ((*column)["value"], 9);
}

TEST_F(CourseDemoScenario, SteeringIntoTheHigherMaskFailsThereAndPushesTheRunnerBack) {
    // The shipped script steers left past the level-9 mask; this one steers right into it.
    const auto script = dir_ / "right.input";
    {
        std::ofstream out(script);
        out << "frame 10 0 began 270 300\n";
        for (int i = 0; i < 12; ++i)
            out << "time " << 11.0 + i * 0.025 << " 0 moved " << 282 + 12 * i << " 300\n";
        out << "time 15.0 0 ended 414 300\n";
    }
    const testsupport::RunResult r =
        Run("--scene CourseDemo --input '" + script.string() +
            "' --keep-running --frames 850 --trace Runner --trace-every 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["outcome"], "fail");
    EXPECT_EQ(rep["levelBefore"], rep["levelAfter"]);
    // Level 1 meets level 9: d = 8, the other mask drops by 1 to 8 and the runner by 8 to 0;
    // the run goes on (--keep-running) but ends before the dropping cutter.
    const auto fails = Events(rep, "LevelFail");
    ASSERT_EQ(fails.size(), 1u);
    const long at = fails[0]["frame"];
    std::vector<int> downs;
    for (const json& e : Events(rep, "LevelDown"))
        if (e["frame"] == at) downs.push_back(e["arg"]);
    EXPECT_EQ(downs, (std::vector<int>{8, 0}));
    EXPECT_EQ(Count(rep, "RemoveCollectableFromStack"), 1);  // the bump only
    const json* high = Mask(rep, "High Mask");
    ASSERT_TRUE(high);
    // The runner met it beside the track, where it stands, and was pushed back 2 in 0.75 s.
    std::map<long, std::vector<float>> runner;
    for (const json& t : rep["trace"])
        runner[t["frame"].get<long>()] = t["position"].get<std::vector<float>>();
    ASSERT_TRUE(runner.count(at) && runner.count(at + 44));
    EXPECT_NEAR(runner[at][0], (*high)["position"][0].get<float>(), 0.6f);
    EXPECT_LT(runner[at][2], (*high)["position"][2].get<float>());
    EXPECT_NEAR(runner[at + 44][2], runner[at][2] - 2.0f, 0.2f);
}

// The level badges as drawn: plates of exactly the badge colours (the interface is unlit).
TEST_F(CourseDemoScenario, BadgesShowGreenForTheRunnerAndRedForTheHigherMask) {
    const std::string shot = (dir_ / "badges.png").string();
    const std::string script = std::string(MASKRUN_ASSETS_DIR) + "/input/coursedemo.input";
    ASSERT_EQ(
        Run("--scene CourseDemo --input '" + script + "' --frames 745 --screenshot '" + shot + "'")
            .exitCode,
        0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    // Pixels of a colour in the right quarter of the picture, or in the rest of it.
    auto count = [&](int r, int g, int b, bool rightHalf) {
        int c = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = rightHalf ? w * 3 / 4 : 0; x < (rightHalf ? w : w * 3 / 4); ++x) {
                const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
                c += std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
            }
        }
        return c;
    };
    const int green = count(41, 179, 71, false);  // the runner's own badge, level 1
    const int red = count(235, 41, 31, true);     // the level-9 mask beside the track
    EXPECT_GT(green, 500);
    EXPECT_GT(red, 300);
    stbi_image_free(px);
}

}  // namespace
