// The designer's keys in a real window on a private virtual X server, driven with a window
// tool: F1 shows the debug overlay, R with a broken edit of the scene file reports it and plays
// on, R with a good edit reloads the scene from disk. Skipped where no virtual X server or
// window tool is installed.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "tests/support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

using testsupport::HasTool;
using testsupport::ReadFile;
using testsupport::SpawnShell;
using testsupport::WaitForExit;

class DesignerKeysWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasTool("Xvfb") || !HasTool("xdotool"))
            GTEST_SKIP() << "no virtual X server (Xvfb) or window tool (xdotool) installed";
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("maskrun-keys-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // The designer's own copy of the assets, to edit.
        fs::copy(MASKRUN_ASSETS_DIR, dir_ / "assets", fs::copy_options::recursive);
        if (!display_.Start()) GTEST_SKIP() << "the virtual X server did not start";
    }
    void TearDown() override {
        display_.Stop();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string WithDisplay(const std::string& command) const {
        return display_.WithDisplay(command);
    }
    void Tool(const std::string& args) {
        std::system(WithDisplay("xdotool " + args + " >/dev/null 2>&1").c_str());
    }
    // Replaces the first `from` in the copied scene file.
    void EditScene(const std::string& original, const std::string& from, const std::string& to) {
        std::string text = original;
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(dir_ / "assets" / "scenes" / "Showcase.scene") << text;
    }

    fs::path dir_;
    testsupport::VirtualDisplay display_;
};

TEST_F(DesignerKeysWindowTest, F1ShowsTheOverlayAndRReloadsOnlyAnEditThatLoads) {
    const fs::path shot = dir_ / "last.png";
    const fs::path out = dir_ / "out.txt";
    const fs::path report = dir_ / "report.json";
    const std::string original = ReadFile(dir_ / "assets" / "scenes" / "Showcase.scene");
    // Bounded, so the run ends by itself; the renamed box is traced once it exists.
    const pid_t game = SpawnShell(
        "exec " +
        WithDisplay(std::string(MASKRUN_EXECUTABLE) + " --data-dir '" + (dir_ / "data").string() +
                    "' --assets '" + (dir_ / "assets").string() +
                    "' --scene Showcase --seconds 16 --trace 'Edited Box' --report '" +
                    report.string() + "' --screenshot '" + shot.string() + "' > '" + out.string() +
                    "' 2>&1"));
    ASSERT_GT(game, 0);
    const fs::path id = dir_ / "window.txt";
    if (std::system(WithDisplay("timeout 20 xdotool search --sync --name '^maskrun$' > '" +
                                id.string() + "' 2>/dev/null")
                        .c_str()) != 0) {
        WaitForExit(game, std::chrono::seconds(1));
        FAIL() << "no game window appeared\n" << ReadFile(out);
    }
    std::string window = ReadFile(id);
    window = window.substr(0, window.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Keys go to the window under the pointer (there is no window manager).
    Tool("mousemove --window " + window + " 270 480");
    Tool("key F1");
    EditScene(original, "\"name\": \"Box\"", "\"name\": \"Broken Box\", \"tag\": 7");
    Tool("key r");
    // The good edit may only replace the broken one once the game has refused it: on a loaded
    // machine the key can take seconds to reach the game.
    for (int i = 0; i < 200 && ReadFile(out).find("not reloaded") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EditScene(original, "\"name\": \"Box\"", "\"name\": \"Edited Box\"");
    Tool("key r");

    const int code = WaitForExit(game, std::chrono::seconds(60));
    const std::string output = ReadFile(out);
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("scenes/Showcase.scene not reloaded"), std::string::npos) << output;
    EXPECT_NE(output.find("Broken Box"), std::string::npos) << "the problem names the object";
    EXPECT_NE(output.find("reloading scenes/Showcase.scene"), std::string::npos) << output;
    EXPECT_EQ(output.find("warning: reloading"), std::string::npos)
        << "a requested reload is no warning";
    std::ifstream in(report);
    const nlohmann::json rep = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(rep.is_object()) << output;
    EXPECT_EQ(rep["scenes"], nlohmann::json::array({"Showcase", "Showcase"}))
        << "the broken edit must not load, the good one must";
    EXPECT_FALSE(rep["trace"].empty()) << "the edited box is in the reloaded scene";

    // The overlay's yellow lines on their dark panel in the top-left corner.
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << output;
    int yellow = 0, dark = 0;
    for (int y = 0; y < 60 && y < h; ++y) {
        for (int x = 0; x < 200 && x < w; ++x) {
            const unsigned char* p = px + 3 * (y * w + x);
            yellow += p[0] > 180 && p[1] > 180 && p[2] < 120;
            dark += p[0] + p[1] + p[2] < 260;
        }
    }
    stbi_image_free(px);
    EXPECT_GT(yellow, 100) << "no overlay text in the corner";
    EXPECT_GT(dark, 2000) << "no overlay panel in the corner";
}

}  // namespace
