// Every scene of the shipped build that stays open outside the level list (the playground, the
// demos, the screens' fixture, the character choice, the bonus stage, the showcase), started
// with --scene as a player or a designer would, with its own shipped touch script where it has
// one: whatever it pays or however it ends, the stored level, coins and high score stay as they
// were, and the next run plays the stored level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

json Load(const fs::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return json::parse(in, nullptr, false);
}

// The game loop's fields of a scene, or null when it holds none.
json LoopOf(const json& scene) {
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "GameLoop") return c.value("fields", json::object());
    return nullptr;
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return path.substr(slash + 1, path.rfind('.') - slash - 1);
}

// The shipped script that plays a scene: assets/input/<name in lower case>[-...].input.
std::string ScriptOf(const std::string& scene) {
    std::string lower;
    for (char c : scene)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::set<std::string> found;
    for (const auto& f : fs::directory_iterator(fs::path(MASKRUN_ASSETS_DIR) / "input")) {
        const std::string n = f.path().filename().string();
        if (n == lower + ".input" || n.rfind(lower + "-", 0) == 0) found.insert(f.path().string());
    }
    return found.empty() ? std::string() : *found.begin();
}

class PlayedForItself : public testsupport::ExecutableRun {};

TEST_F(PlayedForItself, NoSceneOutsideTheLevelListWritesProgress) {
    const fs::path assets = MASKRUN_ASSETS_DIR;
    const json build = Load(assets / "build.json");
    // The level list as the first level scene's loop writes it.
    const json levelLoop = LoopOf(Load(assets / "scenes" / "Level1.scene"));
    ASSERT_TRUE(levelLoop.is_object());
    const auto excluded = levelLoop["excludeLevels"].get<std::vector<std::string>>();

    bool somethingWritable = false;  // a run that ended or paid: the writes were reached
    int scenes = 0;
    for (const auto& p : build["scenes"]) {
        const std::string name = NameOf(p.get<std::string>());
        if (std::find(excluded.begin(), excluded.end(), name) == excluded.end()) continue;
        const json loop = LoopOf(Load(assets / p.get<std::string>()));
        // A scene that hands over to the stored level (the start scene) is not played.
        if (loop.is_object() && !loop.value("dontLoadAutoLevel", false)) continue;
        SCOPED_TRACE(name);
        ++scenes;
        fs::remove_all(dir_ / "data");
        fs::create_directories(dir_ / "data");
        {
            auto prefs = engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dir_ / "data"));
            prefs->SetInt("CurrentLevel", 2);
            prefs->SetInt("CurrentCoin", 10);
            prefs->SetInt("HighScore", 7);
        }
        const std::string script = ScriptOf(name);
        const auto r =
            Run("--scene " + name + " --seconds 40" + (script.empty() ? "" : " --input " + script));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        EXPECT_EQ(r.report["scenes"][0], name);
        EXPECT_EQ(r.report["levelAfter"], 2) << "outcome " << r.report["outcome"];
        EXPECT_EQ(r.report["coinsAfter"], 10);
        EXPECT_EQ(r.report["highScore"], 7);
        somethingWritable = somethingWritable || r.report["outcome"] != "none" ||
                            r.report["coins"].get<int>() != 10;

        const auto next = Run("--frames 5");
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(next.report["scene"], "Level2") << "the next run plays the stored level";
    }
    EXPECT_GE(scenes, 1) << "the build has scenes outside the level list";
    EXPECT_TRUE(somethingWritable) << "no run ended or paid, so none tried to write";
}

}  // namespace
