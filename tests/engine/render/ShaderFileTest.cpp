// The renderer's shaders come from the assets folder it is given: a missing, unreadable or
// empty file is an error that names the file, and the game goes on drawing what it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderFile.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Clears what an earlier run may have left under the same name before making the folder, so a test
// that stopped before its own remove_all does not hand stale files to the next run. The name alone
// tells the folders apart: two tests sharing one would delete each other's files if they ran at
// the same time.
fs::path FreshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("maskrun-shaderfile-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight away. Binary mode keeps each newline a single byte on every platform, which the
// comparison of the whole text relies on.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ShaderFile, ReadsTheWholeTextOfAFile) {
    const fs::path dir = FreshDir("good");
    const std::string text = "#version 300 es\nvoid main() {}\n// no newline at the end";
    Write(dir / "a.vert", text);
    LogCapture log;
    EXPECT_EQ(ReadShaderFile((dir / "a.vert").string()), text);
    EXPECT_TRUE(log.Lines().empty());
    fs::remove_all(dir);
}

TEST(ShaderFile, AFileThatCannotBeUsedIsAnErrorNamingIt) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing. It gets a
        // path inside a fresh folder where nothing exists yet, so doing nothing already makes the
        // missing case.
        void (*plant)(const fs::path& file);
        const char* why;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "missing"},
        {"folder", [](const fs::path& file) { fs::create_directories(file); }, "not a file"},
        {"empty", [](const fs::path& file) { Write(file, ""); }, "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = FreshDir(c.name);
        const fs::path file = dir / "lit.frag";
        c.plant(file);
        LogCapture log;
        EXPECT_EQ(ReadShaderFile(file.string()), "");
        EXPECT_TRUE(log.Contains("cannot read shader file '" + file.string() + "'"));
        EXPECT_TRUE(log.Contains(c.why));
        fs::remove_all(dir);
    }
}

// Every shader the renderer uses is read from the shaders folder of the assets folder.
TEST(ShaderFile, TheShippedShadersAreAllThere) {
    for (const char* name :
         {"lit.vert", "lit.frag", "depth.vert", "depth.frag", "ui.vert", "ui.frag"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_NE(ReadShaderFile(std::string(MASKRUN_ASSETS_DIR) + "/shaders/" + name), "");
        EXPECT_TRUE(log.Lines().empty());
    }
}

class ShaderFolder : public testsupport::OffscreenFixture {
protected:
    // The asset root is set through a static call and outlives the fixture, so it is put back
    // here; otherwise later tests in the same process would look for shaders in a folder that has
    // been deleted.
    void TearDown() override {
        OffscreenFixture::TearDown();
        SceneRenderer::SetAssetRoot(MASKRUN_ASSETS_DIR);
    }
};

// An assets folder without the lit shader: the renderer says which file it missed, leaves the
// meshes out and still draws the interface.
TEST_F(ShaderFolder, AMissingShaderIsNamedAndTheRestIsStillDrawn) {
    const fs::path dir = FreshDir("partial");
    fs::create_directories(dir / "shaders");
    // Four of the six shaders are copied; both halves of the lit program stay out.
    for (const char* name : {"depth.vert", "depth.frag", "ui.vert", "ui.frag"})
        fs::copy_file(fs::path(MASKRUN_ASSETS_DIR) / "shaders" / name, dir / "shaders" / name);
    SceneRenderer::SetAssetRoot(dir.string());
    MakeCamera({0, 1, -4}, 10.0f);
    World().Create("Sun")->AddComponent<DirectionalLight>();
    World().Create("Box")->AddComponent<MeshRenderer>();
    World().Step();
    // One capture spans both frames rendered below, so an error repeated in each frame would be
    // counted twice at the end.
    LogCapture log;
    Render();
    EXPECT_EQ(renderer_->LastStats().drawCalls, 0) << "no mesh is drawn without its program";

    AddLabel();
    World().Step();
    Render();
    int white = 0;
    // Four bytes make a pixel and the fourth is not looked at. Each comparison adds 0 or 1.
    for (size_t i = 0; i < pixels_.size(); i += 4)
        white += pixels_[i] > 200 && pixels_[i + 1] > 200 && pixels_[i + 2] > 200;
    EXPECT_GT(white, 0) << "the white label is still drawn";
    const std::string missing = (dir / "shaders" / "lit.vert").string();
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [&](const std::string& l) { return l.find(missing) != l.npos; }),
              1)
        << "named once, not every frame";
    fs::remove_all(dir);
}

}  // namespace
