// `maskrun validate` on a copy of the assets with one planted fault in Level1 at a time: each
// fault is one line naming the file, the object and the field, and the exit code is 1; the
// harmless variants (a trigger across the track, a box that leaves a lane) pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ExecutableRun.h"
#include "tests/support/PlantedAssets.h"

namespace {

namespace fs = std::filesystem;

const std::string kLoopLine = R"({"type": "TouchController"}, {"type": "TimeController"}]},)";

std::string Wall(const std::string& name, const std::string& collider, float width) {
    return "\n    {\"id\": \"planted\", \"name\": \"" + name +
           "\", \"transform\": {\"position\": [0, 1, 150], \"scale\": [" + std::to_string(width) +
           ", 2, 0.5]}, \"components\": [" + collider + "]},";
}

class LevelCheck : public testsupport::ExecutableRun {
protected:
    // Copies the shipped assets and replaces `from` with `to` in Level1's scene file.
    fs::path BrokenCopy(const std::string& from, const std::string& to) {
        return testsupport::PlantedAssets(dir_, "scenes/Level1.scene", from, to);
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
        if (c.line.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_NE(r.output.find("no problems"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(("\n" + r.output).find("\n" + c.line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("maskrun validate: 1 problem(s)"), std::string::npos) << r.output;
    }
}

TEST_F(LevelCheck, TheShippedLevelsAreClean) {
    const testsupport::RunResult r = Validate(MASKRUN_ASSETS_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no problems"), std::string::npos) << r.output;
}

}  // namespace
