// The ranges the game's components declare for their numeric fields: a value that would
// misbehave at run time (a runner that never moves or leaves the finite numbers, a looping
// motion of no length that would pass endlessly in one frame, a shown level below one) is
// refused when the scene loads, naming file, object, component and field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

std::vector<std::string> Validate(const std::string& type, const std::string& fields) {
    const std::string scene = R"({"objects": [{"id": "thing", "components": [{"type": ")" + type +
                              R"(", "fields": {)" + fields + "}}]}]}";
    const engine::SceneLoader loader(engine::AssetFolder::InMemory({{"scenes/G.scene", scene}}));
    return loader.Validate("scenes/G.scene");
}

TEST(GameFieldRanges, ValuesThatWouldMisbehaveAreRefusedAtLoad) {
    testsupport::TestWorld world;  // registers the game's types
    struct Case {
        const char* type;
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {"PlayerController", R"("moveSpeed": 1e30)",
         "field 'moveSpeed': must lie within 0 to 50, got 1e+30"},
        {"PlayerController", R"("steeringSpeed": -6)",
         "field 'steeringSpeed': must lie within 0 to 100, got -6"},
        {"SawAnimator", R"("duration": 0)", "field 'duration': must be above 0, got 0"},
        {"LevelText", R"("offset": 2147483647)",
         "field 'offset': must lie within 0 to 1000, got 2147483647"},
        {"LevelText", R"("offset": -3)", "field 'offset': must lie within 0 to 1000, got -3"},
        {"TweenWaypoint", R"("delay": -1)", "field 'delay': must be at least 0, got -1"},
        {"SimpleTween", R"("loopCount": -2)", "field 'loopCount': must be at least -1, got -2"},
        {"MaskFixer", R"("randomIndex": [1, 2147483647])",
         "field 'randomIndex[1]': must lie within -1 to 999, got 2147483647"},
        {"TowerFinish", R"("previousHighScoreIndex": 3, "towerCubes": [null, null])",
         "field 'previousHighScoreIndex': must index 'towerCubes' (0 to 1) or -1 for none, got 3"},
        {"VirtualCamera", R"("screenY": 3e38)",
         "field 'screenY': must lie within 0 to 1, got 3e+38"},
        {"VirtualCamera", R"("trackedObjectOffset": [0, 1e9, 0])",
         "field 'trackedObjectOffset[1]': must lie within -1000 to 1000, got 1000000000"},
        {"ParticleBurst", R"("count": 100000000)",
         "field 'count': must lie within 0 to 1000, got 100000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        const auto problems = Validate(c.type, c.fields);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front(), std::string("scenes/G.scene: object 'thing' (id thing): "
                                                "component '") +
                                        c.type + "': " + c.expected);
    }
    // The values the shipped levels use pass.
    EXPECT_TRUE(Validate("PlayerController", R"("moveSpeed": 7, "steeringSpeed": 6)").empty());
    EXPECT_TRUE(Validate("LevelText", R"("offset": 0)").empty());
}

}  // namespace
