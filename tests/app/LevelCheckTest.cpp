// `maskrun validate` on a copy of the assets with one planted fault at a time: each fault is one
// line naming the file, the object and the field, and the exit code is 1; the harmless variants
// (a trigger across the track, a box that leaves a lane, hazards side by side that leave the
// middle, a style back after four others) pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ExecutableRun.h"
#include "tests/support/PlantedAssets.h"

namespace {

namespace fs = std::filesystem;

// The end of the Game Loop object in Level1's scene, up to the comma after it. The cases use it
// both as text to swap and as the place to append a further object, so it must match the scene
// file character for character.
const std::string kLoopLine = R"({"type": "TouchController"}, {"type": "TimeController"}]},)";

// Builds one scene object centred on x 0 at z 150, with `width` as its x scale: 6 reaches from x
// -3 to 3. The leading newline and trailing comma let it follow kLoopLine and still leave valid
// JSON before the next object.
std::string Wall(const std::string& name, const std::string& collider, float width) {
    return "\n    {\"id\": \"planted\", \"name\": \"" + name +
           "\", \"transform\": {\"position\": [0, 1, 150], \"scale\": [" + std::to_string(width) +
           ", 2, 0.5]}, \"components\": [" + collider + "]},";
}

class LevelCheck : public testsupport::ExecutableRun {
protected:
    // Copies the shipped assets and replaces `from` with `to` in a level's scene file (Level1's
    // unless named); `sceneFrom` first copies another level's file over it.
    fs::path BrokenCopy(const std::string& from, const std::string& to,
                        const std::string& level = "Level1", const std::string& sceneFrom = "") {
        const std::string scene = "scenes/" + level + ".scene";
        if (sceneFrom.empty()) return testsupport::PlantedAssets(dir_, scene, from, to);
        const fs::path copy = testsupport::PlantedAssets(dir_, scene, "", "");
        fs::copy_file(copy / "scenes" / (sceneFrom + ".scene"), copy / scene,
                      fs::copy_options::overwrite_existing);
        std::stringstream text;
        text << std::ifstream(copy / scene).rdbuf();
        std::string s = text.str();
        const size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << "the fault cannot be planted: " << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        std::ofstream(copy / scene) << s;
        return copy;
    }
    // `line` is the one problem expected (the line starts with it); empty: none.
    static void ExpectOneProblem(const testsupport::RunResult& r, const std::string& line) {
        if (line.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_NE(r.output.find("no problems"), std::string::npos) << r.output;
            return;
        }
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(("\n" + r.output).find("\n" + line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("maskrun validate: 1 problem(s)"), std::string::npos) << r.output;
    }
    testsupport::RunResult Validate(const fs::path& assets) {
        const std::string cmd =
            std::string(MASKRUN_EXECUTABLE) + " validate --assets '" + assets.string() + "' 2>&1";
        return testsupport::RunCommand(cmd);
    }
};

TEST_F(LevelCheck, EachPlantedFaultIsOneLineNamingFileObjectAndField) {
    struct Case {
        const char* fault;
        std::string from, to;
        std::string line;  // the expected problem line starts with this; empty: no problem
    };
    const std::string loop = "scenes/Level1.scene: object 'Game Loop': ";
    const Case cases[] = {
        {"no touch controller", kLoopLine, R"({"type": "TimeController"}]},)",
         loop + "field 'components': no TouchController in the scene"},
        {"no time controller", kLoopLine, R"({"type": "TouchController"}]},)",
         loop + "field 'components': no TimeController in the scene"},
        {"a second game loop", kLoopLine,
         kLoopLine + "\n    {\"id\": \"loop2\", \"name\": \"Spare Loop\", \"components\": "
                     "[{\"type\": \"GameLoop\"}]},",
         "scenes/Level1.scene: object 'Spare Loop': component 'GameLoop': a second GameLoop"},
        {"a wall across the track", kLoopLine,
         kLoopLine + Wall("Brick Wall", R"({"type": "BoxCollider"})", 6),
         "scenes/Level1.scene: object 'Brick Wall': component 'BoxCollider': field 'isTrigger': "
         "a solid box spans the track (x -3.0 to 3.0) at z 150.0"},
        {"a wall that leaves a lane", kLoopLine,
         kLoopLine + Wall("Half Wall",
                          R"({"type": "BoxCollider", "fields": {"center": [0.3, 0, 0]}})", 2.5),
         ""},
        {"a material no scene defines", R"("material": "Track"})", R"("material": "Trakc"})",
         "scenes/Level1.scene: object 'Track': component 'MeshRenderer': field 'material': no "
         "scene of the build defines a material 'Trakc'"},
        {"a trigger across the track", kLoopLine,
         kLoopLine + Wall("Gate", R"({"type": "BoxCollider", "fields": {"isTrigger": true}})", 6),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const testsupport::RunResult r = Validate(BrokenCopy(c.from, c.to));
        ExpectOneProblem(r, c.line);
    }
}

std::string Cutter(const std::string& name, float x) {
    return "\n    {\"id\": \"" + name + "\", \"name\": \"" + name +
           "\", \"transform\": {\"position\": [" + std::to_string(x) +
           ", 0, 150]}, \"components\": [{\"type\": \"Cutter\", \"fields\": {\"drop\": true}}, "
           "{\"type\": \"BoxCollider\", \"fields\": {\"isTrigger\": true, \"size\": [2, 6, 0.4], "
           "\"center\": [0, 2, 0]}}]},";
}

// The rules over the level cycle and the hazards: a level that opens as an earlier one, a
// scenery style back too soon, and dropping cutters that close the track between them.
TEST_F(LevelCheck, CycleAndHazardFaultsNameTheLevelThatBreaksThem) {
    struct Case {
        const char* fault;
        std::string level, sceneFrom, from, to;
        std::string line;  // the expected problem line starts with this; empty: no problem
    };
    const Case cases[] = {
        {"a level that opens as an earlier one", "Level7", "Level1", "Scenery: town",
         "Scenery: moon",
         "scenes/Level7.scene: object 'Eyes': field 'position': opens as Level1 does (piece M, "
         "bills M, mask M, piece M, gate across)"},
        {"a scenery style two levels after itself", "Level5", "", "Scenery: city",
         "Scenery: harbour",
         "scenes/Level5.scene: object 'Scenery: harbour': field 'name': the scenery style "
         "'harbour' is Level3's too, 2 level(s) before"},
        {"a scenery style back after four others", "Level8", "", "Scenery: canyon",
         "Scenery: harbour", ""},
        {"cutters in every lane", "Level1", "", kLoopLine,
         kLoopLine + Cutter("Left Cutter", -1.9f) + Cutter("Middle Cutter", 0.0f) +
             Cutter("Right Cutter", 1.9f),
         "scenes/Level1.scene: object 'Left Cutter': field 'position': at z 150.0 the hazards "
         "leave 0.0 m of the track free (with 'Middle Cutter', 'Right Cutter')"},
        {"cutters in both side lanes", "Level1", "", kLoopLine,
         kLoopLine + Cutter("Left Cutter", -1.9f) + Cutter("Right Cutter", 1.9f), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const testsupport::RunResult r = Validate(BrokenCopy(c.from, c.to, c.level, c.sceneFrom));
        ExpectOneProblem(r, c.line);
    }
}

// The baseline for the cases above: a problem already in the shipped assets would raise their
// counts too.
TEST_F(LevelCheck, TheShippedLevelsAreClean) {
    const testsupport::RunResult r = Validate(MASKRUN_ASSETS_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no problems"), std::string::npos) << r.output;
}

}  // namespace
