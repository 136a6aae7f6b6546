/*
 * Checks that BuildList::Load() turns build.json into an ordered list of scene paths and describes
 * what is wrong with a bad one. The tests assemble a small set of files in memory, hand it over as
 * an AssetFolder and look at the returned paths or the SceneError. Problems with the file as a
 * whole name build.json; problems with an entry add its index and path. Several bad entries are
 * collected into one error.
 */
#include "engine/scene/BuildList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// The scenes hold "{}", which the scene loader would refuse for its missing "objects". The list
// still loads, so it checks that the files exist and not what they contain.
std::map<std::string, std::string> SceneFiles() {
    return {{"scenes/Start.scene", "{}"}, {"scenes/Level1.scene", "{}"}};
}

TEST(BuildList, ReadsScenePathsInOrder) {
    auto files = SceneFiles();
    files["build.json"] = R"({"scenes": ["scenes/Start.scene", "scenes/Level1.scene"]})";
    EXPECT_EQ(BuildList::Load(*AssetFolder::InMemory(files)),
              (std::vector<std::string>{"scenes/Start.scene", "scenes/Level1.scene"}));
}

TEST(BuildList, BadListsNameTheEntry) {
    // Entries count from 0 in the messages. 'scenes/./Start.scene' and 'scenes/Start.scene' are
    // the same file, so duplicates have to be compared after normalising. The extension is matched
    // with regard to case.
    const struct {
        const char* name;
        std::string text;  // of build.json; empty: no file
        std::string problem;
    } cases[] = {
        {"no file", "", "build.json: file not found"},
        {"malformed", R"({"scenes": ["scenes/Start.scene",]})",
         "build.json: malformed JSON at line 1"},
        {"not an object", R"(["scenes/Start.scene"])", "build.json: expected an object"},
        {"no scenes", R"({})", "build.json: missing \"scenes\""},
        {"scenes not a list", R"({"scenes": "scenes/Start.scene"})",
         "build.json: \"scenes\" must be a list of paths, got a string"},
        {"empty list", R"({"scenes": []})", "build.json: \"scenes\" lists no scene"},
        {"unknown key", R"({"scenes": ["scenes/Start.scene"], "first": 0})",
         "build.json: unknown key 'first'"},
        {"entry not a string", R"({"scenes": ["scenes/Start.scene", 3]})",
         "build.json: scene 1: expected a path, got an integer"},
        {"wrong extension", R"({"scenes": ["scenes/Start.scen"]})",
         "build.json: scene 0 'scenes/Start.scen': must end in \".scene\""},
        {"upper-case extension", R"({"scenes": ["scenes/Start.SCENE"]})",
         "build.json: scene 0 'scenes/Start.SCENE': must end in \".scene\""},
        {"no name", R"({"scenes": ["scenes/.scene"]})",
         "build.json: scene 0 'scenes/.scene': has no name before \".scene\""},
        {"missing scene", R"({"scenes": ["scenes/Start.scene", "scenes/Level9.scene"]})",
         "build.json: scene 1 'scenes/Level9.scene': file not found"},
        {"outside the folder", R"({"scenes": ["../Start.scene"]})",
         "build.json: scene 0 '../Start.scene': path contains '..'"},
        {"listed twice", R"({"scenes": ["scenes/Start.scene", "scenes/./Start.scene"]})",
         "build.json: scene 1 'scenes/./Start.scene': listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto files = SceneFiles();
        // An empty text means that build.json does not exist, which is not the same as an empty
        // file.
        if (!c.text.empty()) files["build.json"] = c.text;
        try {
            BuildList::Load(*AssetFolder::InMemory(files));
            ADD_FAILURE() << "no error";
        } catch (const SceneError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.problem));
        }
    }
}

TEST(BuildList, ReportsEveryBadEntry) {
    auto files = SceneFiles();
    files["build.json"] = R"({"scenes": ["scenes/A.scene", "scenes/Start.scene", "b.txt"]})";
    try {
        BuildList::Load(*AssetFolder::InMemory(files));
        ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
        // Entry 1 is valid and adds nothing. The problems of entries 0 and 2 arrive together, in
        // list order, and keep their index in the list.
        EXPECT_THAT(e.Problems(),
                    ::testing::ElementsAre(HasSubstr("scene 0 'scenes/A.scene': file not found"),
                                           HasSubstr("scene 2 'b.txt': must end in")));
    }
}

}  // namespace
}  // namespace engine
