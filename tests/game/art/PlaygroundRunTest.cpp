// Plays the playground with its scripted run through the real executable: the runner's mask
// is dressed with every kind of piece, the course masks join the column, the hazards and
// gates fire, and the picture is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

class PlaygroundRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("maskrun-playground-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the playground; returns the exit code and fills `report`.
    int Play(nlohmann::json& report) {
        const std::string assets = MASKRUN_ASSETS_DIR;
        const std::string cmd =
            std::string(MASKRUN_EXECUTABLE) + " --headless --scene Playground" + " --input '" +
            assets + "/input/playground.input'" + " --assets '" + assets + "' --data-dir '" +
            (dir_ / "data").string() + "' --report '" + (dir_ / "report.json").string() +
            "' --screenshot '" + (dir_ / "shot.png").string() + "' >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(dir_ / "report.json");
        if (in) report = nlohmann::json::parse(in, nullptr, false);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static int Count(const nlohmann::json& report, const std::string& event) {
        int n = 0;
        for (const auto& e : report["events"])
            n += e["name"] == event;
        return n;
    }

    fs::path dir_;
};

TEST_F(PlaygroundRun, DressesTheRunnersMaskAndFillsTheColumn) {
    nlohmann::json report;
    ASSERT_EQ(Play(report), 0);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"], "Playground");
    EXPECT_EQ(report["scenes"], nlohmann::json::array({"Playground"}));  // no hand-over
    EXPECT_EQ(report["outcome"], "success");
    EXPECT_TRUE(fs::exists(dir_ / "shot.png"));

    const nlohmann::json* runner = nullptr;
    const nlohmann::json* dressed = nullptr;
    for (const auto& m : report["masks"]) {
        if (m["object"] == "Runner Mask") runner = &m;
        for (const auto& p : m["pieces"])
            if (m["object"] != "Runner Mask" && p["collectableType"] == "Hat") dressed = &m;
    }
    ASSERT_NE(runner, nullptr);
    // Every kind of piece was announced for the runner's mask.
    std::set<std::string> picked;
    for (const auto& e : report["events"])
        if (e["name"] == "AddCollactableToStack" &&
            e["arg"]["colliderAutoIndex"] == (*runner)["selfIndex"])
            picked.insert(e["arg"]["collectableType"].get<std::string>());
    for (const char* type :
         {"Eyes", "Mouth", "Nose", "Eyebrows", "Hair", "Beard", "Ears", "Earings", "Glasses", "Hat",
          "Piercing", "Bandana", "Choker", "Lipstick", "Dollar"})
        EXPECT_TRUE(picked.count(type)) << type << " was not picked up";
    EXPECT_GE((*runner)["value"].get<int>(), 9);
    // The first knock-off bar took the choker off again (the newest piece with a variant); the
    // second one meets the two masks of the column and the runner's: four knock-offs in all.
    for (const auto& p : (*runner)["pieces"])
        EXPECT_NE(p["collectableType"], "Choker");
    EXPECT_EQ(Count(report, "RemoveMaskParts"), 4);
    EXPECT_EQ(Count(report, "ChangeMaskColor"), 1);

    // Both course masks were collected; the one dressed at start also wears what it met.
    EXPECT_EQ(report["column"].size(), 2u);
    ASSERT_NE(dressed, nullptr) << "the course mask was not dressed at start";
    EXPECT_GT((*dressed)["pieces"].size(), 4u);
}

}  // namespace
