// How the entry points open the game: the start scene found by its name, a bad assets folder
// said rather than thrown past the caller, and the bus observer unhooked however a run ends.
#include "app/Bootstrap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/EventName.h"
#include "framework/Events.h"

namespace {

// An empty name picks entry 0. Any other name must equal a scene's file name without folder and
// extension, so "scenes/deep/Bonus.scene" answers to "Bonus", while a mere prefix, another letter
// case, or a name that still carries its folder or extension gives -1.
TEST(Bootstrap, StartSceneIsFoundByItsFileNameOrRefusedNamingTheScenes) {
    const std::vector<std::string> build = {"scenes/Menu.scene", "scenes/Level1.scene",
                                            "Level2.scene", "scenes/deep/Bonus.scene"};
    struct Case {
        std::string scene;
        int index;
    };
    const Case cases[] = {
        {"", 0},       {"Menu", 0},          {"Level1", 1},         {"Level2", 2}, {"Bonus", 3},
        {"Level", -1}, {"Level1.scene", -1}, {"scenes/Level1", -1}, {"menu", -1},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy or spoil the
        // checks below.
        std::string error;
        EXPECT_EQ(app::FindStartScene(build, c.scene, error), c.index) << c.scene;
        if (c.index < 0) {
            EXPECT_NE(error.find(c.scene), std::string::npos) << error;
            EXPECT_NE(error.find("Level1"), std::string::npos) << error;
        } else {
            EXPECT_TRUE(error.empty()) << c.scene << ": " << error;
        }
    }
}

TEST(Bootstrap, ShippedAssetsOpenWithTheirBuildList) {
    std::string error;
    const auto opened = app::TryOpenGameAssets(MASKRUN_ASSETS_DIR, error);
    ASSERT_TRUE(opened) << error;
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(opened->folder);
    ASSERT_FALSE(opened->build.empty());
    std::string sceneError;
    EXPECT_GE(app::FindStartScene(opened->build, "Level1", sceneError), 0) << sceneError;
}

TEST(Bootstrap, AFolderWithoutABuildListIsSaidNotThrown) {
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "maskrun-bootstrap-no-such-folder";
    // The folder name is fixed, so a leftover from elsewhere is cleared first; removing a path
    // that does not exist is no error.
    std::filesystem::remove_all(missing);
    std::string error;
    EXPECT_FALSE(app::TryOpenGameAssets(missing, error));
    EXPECT_FALSE(error.empty());
    EXPECT_ANY_THROW(app::OpenGameAssets(missing));
}

TEST(Bootstrap, ObserverIsUnhookedWhenARunThrows) {
    OrvGameBase::Events::Initialize();
    int seen = 0;
    try {
        // Declared inside the try block so that the throw destroys it during unwinding, before the
        // second event is raised. Were the observer still hooked, later events would write to seen
        // after this test had returned.
        const app::ObserverGuard guard;
        OrvGameBase::Events::SetRaiseObserver(
            [&seen](OrvGameBase::EventName, const engine::Arg&) { ++seen; });
        // Counting this event proves the observer was in place; without it the unchanged count at
        // the end would show nothing.
        OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelEnd, engine::Arg(1));
        throw std::runtime_error("the run failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(seen, 1);
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::LevelEnd, engine::Arg(1));
    EXPECT_EQ(seen, 1);
}

}  // namespace
