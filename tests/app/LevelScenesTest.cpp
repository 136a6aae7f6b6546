// The shipped build as data: which scenes make up the level cycle, and what every level scene
// must hold. The cycle is listed once per process by the first game loop created, so every
// scene that has a game loop must list the same scenes outside it: opening the playground or a
// demo first must not let the others into the cycle.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json Load(const std::string& path) {
    std::ifstream in(std::string(MASKRUN_ASSETS_DIR) + "/" + path);
    EXPECT_TRUE(in.good()) << path;
    return json::parse(in, nullptr, false);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    return path.substr(slash + 1, dot - slash - 1);
}

// The components of one type in a scene file (top-level objects; templates hold none of
// these).
int CountOf(const json& scene, const std::string& type, json* fields = nullptr) {
    int n = 0;
    for (const auto& o : scene["objects"]) {
        for (const auto& c : o.value("components", json::array())) {
            if (c["type"] != type) continue;
            ++n;
            if (fields) *fields = c.value("fields", json::object());
        }
    }
    return n;
}

TEST(LevelScenes, EveryGameLoopListsTheSameCycleOfTheRealLevels) {
    const json build = Load("build.json");
    std::vector<std::string> order;
    for (const auto& p : build["scenes"])
        order.push_back(NameOf(p.get<std::string>()));
    // The start scene, then Level1 to Level30.
    std::vector<std::string> levels;
    for (int n = 1; n <= 30; ++n)
        levels.push_back("Level" + std::to_string(n));
    ASSERT_GE(order.size(), levels.size() + 1);
    EXPECT_EQ(order[0], "Start");
    EXPECT_EQ(std::vector<std::string>(order.begin() + 1, order.begin() + 1 + levels.size()),
              levels);

    for (const auto& p : build["scenes"]) {
        const std::string path = p.get<std::string>();
        SCOPED_TRACE(path);
        json loop;
        if (CountOf(Load(path), "GameLoop", &loop) == 0) continue;
        const auto excluded = loop.value("excludeLevels", std::vector<std::string>());
        const std::set<std::string> out(excluded.begin(), excluded.end());
        std::vector<std::string> cycle;
        for (const auto& name : order)
            if (!out.count(name)) cycle.push_back(name);
        EXPECT_EQ(cycle, levels);
    }
}

// Whether the scene places a template whose path starts with `templ` (a finish of another form
// than the default is a template of its own, e.g. Tower8.template).
bool Instances(const json& scene, const std::string& templ) {
    for (const auto& o : scene["objects"])
        if (o.value("template", "").rfind(templ, 0) == 0) return true;
    return false;
}

TEST(LevelScenes, EachLevelHoldsOneLoopTouchAndTimeControllerAndItsFinish) {
    const std::pair<const char*, const char*> levels[] = {
        {"scenes/Level1.scene", "templates/course/MannequinAvenue"},
        {"scenes/Level2.scene", "templates/course/Tower"}};
    for (const auto& [path, finish] : levels) {
        SCOPED_TRACE(path);
        const json scene = Load(path);
        for (const char* type : {"GameLoop", "TouchController", "TimeController"})
            EXPECT_EQ(CountOf(scene, type), 1) << type;
        json loop;
        CountOf(scene, "GameLoop", &loop);
        EXPECT_FALSE(loop.value("dontLoadAutoLevel", false))
            << "a level scene hands over to the stored level's";
        EXPECT_TRUE(Instances(scene, finish)) << finish;
        EXPECT_TRUE(Instances(scene, "templates/course/FinishLine.template"));
    }
    // The mannequin level ends beyond its avenue.
    EXPECT_EQ(CountOf(Load("scenes/Level1.scene"), "MannequinLevelEnd"), 1);
}

}  // namespace
