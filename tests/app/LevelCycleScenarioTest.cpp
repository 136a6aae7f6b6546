// One full cycle of the build's level list across process restarts: each level is played by
// the autoplay bot in its own process on one data directory, and what each process stored (the
// level, the coins, the high score) is what the next one starts from; after the last level the
// list starts again at its first. The list is read from the build, so levels can be added.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in, nullptr, false);
}

std::string SceneName(std::string path) {
    path = path.substr(path.rfind('/') + 1);
    return path.substr(0, path.rfind('.'));
}

// The level list: the build's scenes in order, without those the first scene's game loop
// excludes (the first game loop of a process lists the cycle).
std::vector<std::string> LevelList() {
    const std::string assets = MASKRUN_ASSETS_DIR;
    const json build = ReadJson(assets + "/build.json");
    std::vector<std::string> scenes;
    for (const auto& s : build["scenes"])
        scenes.push_back(s.get<std::string>());
    if (scenes.empty()) return {};
    std::vector<std::string> excluded;
    const json first = ReadJson(assets + "/" + scenes.front());
    for (const auto& o : first["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "GameLoop")
                excluded = c["fields"].value("excludeLevels", std::vector<std::string>{});
    std::vector<std::string> levels;
    for (const auto& s : scenes)
        if (std::find(excluded.begin(), excluded.end(), SceneName(s)) == excluded.end())
            levels.push_back(SceneName(s));
    return levels;
}

bool EndsAtATower(const std::string& level) {
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/scenes/" + level + ".scene");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The default column is Tower.template; a column of another height is TowerN.template.
    return text.find("\"templates/course/Tower") != std::string::npos;
}

class LevelCycleScenario : public testsupport::ExecutableRun {};

TEST_F(LevelCycleScenario, StoredProgressFollowsEachLevelOfTheListAndWrapsToTheFirst) {
    const std::vector<std::string> levels = LevelList();
    ASSERT_GE(levels.size(), 2u) << "the build lists fewer than two levels";
    int coins = 0, highScore = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1) + " (" + levels[i] + ")");
        const testsupport::RunResult r = Run("--autoplay");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        const json& rep = r.report;
        ASSERT_EQ(rep["scene"], levels[i]) << "the stored level plays its scene of the list";
        ASSERT_EQ(rep["outcome"], "success") << "the bot must win every level of the list";
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
        // What the previous process stored is where this one starts.
        EXPECT_EQ(rep["levelBefore"], static_cast<int>(i + 1));
        EXPECT_EQ(rep["coinsBefore"], coins);
        EXPECT_EQ(rep["levelAfter"], static_cast<int>(i + 2));
        EXPECT_GT(rep["coinsAfter"].get<int>(), coins) << "a won level pays";
        // The high score is the best tower score so far (a tower scores the runner's mask
        // level); a mannequin finish leaves it.
        if (EndsAtATower(levels[i]))
            EXPECT_EQ(rep["highScore"], std::max(highScore, rep["runnerLevel"].get<int>()));
        else
            EXPECT_EQ(rep["highScore"], highScore);
        coins = rep["coinsAfter"].get<int>();
        highScore = rep["highScore"].get<int>();
    }
    EXPECT_GT(highScore, 0) << "no level of the list set a high score";
    // After the last level the list starts again: the next process opens the first level with
    // everything the cycle stored.
    const testsupport::RunResult again = Run("--frames 30");
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.report["scene"], levels.front());
    EXPECT_EQ(again.report["levelBefore"], static_cast<int>(levels.size() + 1));
    EXPECT_EQ(again.report["coinsBefore"], coins);
    EXPECT_EQ(again.report["highScore"], highScore);
}

}  // namespace
