#include "app/AutoplayInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/EngineTypes.h"
#include "engine/scene/AssetFolder.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/TestWorld.h"

namespace {

// A bot that is replaced while the runtime lives (the soak and the end screens swap input
// sources) must not be written to by the runtime's next scene load, and the new bot must see
// that load. The first half shows only under the address sanitizer, as a write after free.
TEST(AutoplayInput, AReplacedBotIsLeftAloneAndItsSuccessorSeesTheNextScene) {
    engine::RegisterEngineTypes();
    std::random_device rd;
    const auto dir =
        std::filesystem::temp_directory_path() / ("maskrun-autoplay-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Run.scene") << R"({"objects": [
  {"id": "runner", "name": "Runner", "tag": "Runner", "transform": {"position": [0, 0, 0]}}
]})";
    testsupport::TestWorld world;
    engine::SceneLoader loader(std::make_shared<engine::AssetFolder>(dir));
    loader.Install(world.Rt());
    world.Rt().SetBuildList({"scenes/Run.scene"});

    auto first = std::make_unique<app::AutoplayInput>(world.Rt(), app::AutoplayInput::Style::Good);
    world.Rt().LoadSceneNow(0);
    first.reset();
    app::AutoplayInput second(world.Rt(), app::AutoplayInput::Style::Good);
    world.Rt().LoadSceneNow(0);
    world.Step();

    engine::TouchInput touches;
    second.Poll(world.Rt().GetTime().frameCount + 1000, 0.0, touches);
    ASSERT_EQ(touches.TouchCount(), 1) << "the new bot found the runner of the scene loaded";
    EXPECT_EQ(touches.GetTouch(0).phase, engine::TouchPhase::Began);
    std::filesystem::remove_all(dir);
}

}  // namespace
