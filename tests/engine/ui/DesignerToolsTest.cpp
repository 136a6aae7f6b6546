/*
 * Drives the designer's overlay and scene reload against a real scene file in a temporary folder.
 * The fixture writes a scene with a camera and one crate, loads it through the scene loader and
 * hands both world and loader to the tools. Tests then press keys, place the mouse and rewrite the
 * file, and look at the overlay's text, the picked object and the scene's objects. Picking goes
 * through the physics world, so a reload has to replace the collider there as well as the object.
 */
#include "engine/ui/DesignerTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/EngineTypes.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A scene a designer edits: a camera looking along +z at a crate.
std::string CrateScene(const std::string& crate, const std::string& size) {
    // The size is pasted in as raw JSON, so a caller can pass an array or, to break the scene, a
    // quoted string.
    return R"({"objects": [
  {"id": "camera", "name": "Main Camera", "tag": "MainCamera",
   "transform": {"position": [0, 1, -10]}, "components": [{"type": "Camera"}]},
  {"id": "crate", "name": ")" +
           crate + R"(", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "BoxCollider", "fields": {"size": )" +
           size + R"(}}]}
]})";
}

class DesignerToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene file names its components by type, so the types are registered before anything
        // is loaded.
        engine::RegisterEngineTypes();
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("maskrun-tools-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "scenes");
        // The file has to be there before LoadSceneNow(0) below, which loads the first entry of
        // the build list.
        Write(CrateScene("Crate", "[1, 1, 1]"));
        loader = std::make_unique<engine::SceneLoader>(std::make_shared<engine::AssetFolder>(dir));
        loader->Install(world.Rt());
        world.Rt().SetBuildList({"scenes/Edit.scene"});
        world.Rt().LoadSceneNow(0);
        tools = std::make_unique<engine::DesignerTools>(world.Rt(), *loader, haptics);
        world.Step();
    }
    void TearDown() override {
        // The tools were built on the world and the loader, so they go first.
        tools.reset();
        std::filesystem::remove_all(dir);
    }
    // Opening the stream drops the old text, and the temporary closes at the end of the statement,
    // so a reload right after reads the whole new scene.
    void Write(const std::string& text) { std::ofstream(dir / "scenes/Edit.scene") << text; }
    // Turns a point in the world into a mouse position through the main camera, so the tests need
    // no pixel numbers.
    engine::Vec2 ScreenPointOf(const engine::Vec3& at) {
        return engine::Vec2(engine::Camera::Main(world.Rt())->WorldToScreenPoint(at));
    }

    std::filesystem::path dir;
    testsupport::TestWorld world;
    engine::Haptics haptics;
    std::unique_ptr<engine::SceneLoader> loader;
    std::unique_ptr<engine::DesignerTools> tools;
};

TEST_F(DesignerToolsTest, F1ShowsTheObjectUnderTheMouseAndHidesAgain) {
    tools->Key("F1");
    tools->SetEventNamer([](int event) { return event == 7 ? std::string("LevelBegin") : "?"; });
    tools->NoteEvent(7, 1);
    tools->NoteFrame(16.7, 2.5);
    tools->SetMouse(ScreenPointOf(engine::Vec3(0.0f, 1.0f, 0.0f)));
    world.Step();
    ASSERT_TRUE(tools->OverlayShown());
    ASSERT_NE(tools->Picked(), nullptr);
    EXPECT_EQ(tools->Picked()->Name(), "Crate");
    const std::string text = tools->OverlayText();
    EXPECT_THAT(text, HasSubstr("frame 16.7 ms (work 2.5 ms)"));
    EXPECT_THAT(text, HasSubstr("1 LevelBegin"));
    EXPECT_THAT(text, HasSubstr("haptics"));
    // The camera is at z = -10 and the near face of the 1-unit crate at z = -0.5, hence 9.5.
    EXPECT_THAT(text, HasSubstr("under the mouse at 9.5 m:\nCrate\nBoxCollider\n"));
    EXPECT_THAT(text, HasSubstr("  size = (1, 1, 1)"));

    // Off the crate there is nothing; F1 again hides the overlay.
    tools->SetMouse(ScreenPointOf(engine::Vec3(0.0f, 5.0f, 0.0f)));
    // There is no Step between moving the mouse and this call: asking for the text is enough to
    // renew the pick, and Picked is read after it.
    EXPECT_THAT(tools->OverlayText(), HasSubstr("under the mouse: nothing"));
    EXPECT_EQ(tools->Picked(), nullptr);
    tools->Key("F1");
    world.Step();
    EXPECT_FALSE(tools->OverlayShown());
}

// The overlay lists the latest events, oldest first, named only when it is drawn.
TEST_F(DesignerToolsTest, TheEventListKeepsTheLatestRaisesAndNamesThemWhenDrawn) {
    int named = 0;
    tools->SetEventNamer([&named](int event) {
        ++named;
        return "E" + std::to_string(event);
    });
    // Two more than the overlay shows, so exactly the first two, 100 and 101, have to drop out.
    const size_t noted = engine::DesignerTools::kShownEvents + 2;
    for (size_t i = 0; i < noted; ++i)
        tools->NoteEvent(static_cast<int>(100 + i), static_cast<long>(10 + i));
    EXPECT_EQ(named, 0);
    const std::string text = tools->OverlayText();
    // The two dropped events were not named at all: the namer runs once for each line drawn.
    EXPECT_EQ(named, static_cast<int>(engine::DesignerTools::kShownEvents));
    // The two oldest fell out; the rest are in the order they were raised.
    EXPECT_THAT(text, Not(HasSubstr("E100")));
    EXPECT_THAT(text, Not(HasSubstr("E101")));
    size_t at = 0;
    // Each search starts where the last match ended, so a line out of order is not found. The
    // first one looked for is "12 E102".
    for (size_t i = 2; i < noted; ++i) {
        const std::string line = std::to_string(10 + i) + " E" + std::to_string(100 + i) + "\n";
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in:\n" << text;
        at = found + line.size();
    }
}

TEST_F(DesignerToolsTest, RReloadsTheEditedSceneAndKeepsTheOverlayAndServices) {
    tools->Key("F1");
    world.Step();
    // Kept to compare after the reload: the service has to be the same object, while the scene's
    // objects are replaced.
    engine::PhysicsWorld* physics = world.Rt().FindService<engine::PhysicsWorld>();
    ASSERT_NE(physics, nullptr);

    Write(CrateScene("Bigger Crate", "[3, 2, 1]"));
    tools->Key("R");
    world.Step();
    engine::SceneObject* crate = world.Rt().FindByName("Bigger Crate");
    ASSERT_NE(crate, nullptr) << "the edit did not show";
    EXPECT_EQ(world.Rt().FindByName("Crate"), nullptr);
    EXPECT_EQ(crate->GetComponent<engine::BoxCollider>()->size, engine::Vec3(3.0f, 2.0f, 1.0f));
    EXPECT_EQ(world.Rt().FindService<engine::PhysicsWorld>(), physics);
    EXPECT_TRUE(tools->OverlayShown()) << "the overlay is kept across the reload";
    // x = 1.2 is outside the old crate, which reached 0.5 from its centre, but inside the new one,
    // which reaches 1.5. The pick succeeds only if the new size is in the physics world.
    tools->SetMouse(ScreenPointOf(engine::Vec3(1.2f, 1.0f, 0.0f)));
    tools->OverlayText();
    ASSERT_NE(tools->Picked(), nullptr) << "the reloaded crate is in the physics world";
    EXPECT_EQ(tools->Picked()->Name(), "Bigger Crate");
}

TEST_F(DesignerToolsTest, AnEditThatDoesNotLoadIsReportedAndTheSceneOnScreenPlaysOn) {
    // A string where the size needs three numbers; the problem reported has to name the file, the
    // object and the field.
    Write(CrateScene("Broken Crate", "\"wide\""));
    const std::vector<std::string> problems = tools->ReloadScene();
    ASSERT_FALSE(problems.empty());
    EXPECT_THAT(problems.front(), HasSubstr("Edit.scene"));
    EXPECT_THAT(problems.front(), HasSubstr("Broken Crate"));
    EXPECT_THAT(problems.front(), HasSubstr("size"));
    // Gives a reload that was put off to a later frame the chance to show before the old crate is
    // looked for.
    world.Step(2);
    EXPECT_NE(world.Rt().FindByName("Crate"), nullptr);
    EXPECT_EQ(world.Rt().FindByName("Broken Crate"), nullptr);
}

}  // namespace
