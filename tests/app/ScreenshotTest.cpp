// Screenshots and the windowless fallback of the real executable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

// Drives the executable under SDL's offscreen video driver and checks the picture it leaves on
// disk together with its exit code and messages. Each test has a temporary directory for data and
// pictures, removed afterwards. The printed text also decides whether a machine that cannot render
// skips a test or fails it.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("maskrun-shot-" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Appends to output instead of replacing it, so a caller that reuses the string searches the
    // text of both runs. args enters the shell command as it is: callers quote their own paths.
    int Run(const std::string& args, std::string& output) {
        const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(MASKRUN_EXECUTABLE) +
                                " --data-dir '" + (dir_ / "data").string() + "' --assets '" +
                                MASKRUN_ASSETS_DIR + "' " + args + " 2>&1";
        const testsupport::RunResult r = testsupport::RunCommand(cmd);
        output += r.output;
        return r.exitCode;
    }
    // Width and height from a PNG header; 0 when the file is not a PNG.
    static std::pair<int, int> PngSize(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        unsigned char h[24] = {};
        in.read(reinterpret_cast<char*>(h), sizeof h);
        // A file shorter than 24 bytes fails the read and gives the same 0, 0 as a wrong
        // signature.
        if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
        // PNG stores numbers highest byte first: 0, 0, 1, 14 gives 256 + 14 = 270. Width starts at
        // byte 16, after the 8-byte signature and the first chunk's length and type; height
        // follows at 20.
        auto be = [&](int o) {
            return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3];
        };
        return {be(16), be(20)};
    }
    fs::path dir_;
};

TEST_F(ScreenshotTest, HeadlessRunWritesTheLastFrameAtTheRequestedSize) {
    const fs::path shot = dir_ / "showcase.png";
    std::string out;
    const int code =
        Run("--headless --scene Showcase --frames 10 --width 270 --height 480 "
            "--screenshot '" +
                shot.string() + "'",
            out);
    // Exit code 3 also stands for a picture that cannot be written, so the message is needed to
    // tell the two apart.
    if (code == 3 && out.find("cannot render the screenshot") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context: " << out;
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(PngSize(shot), std::make_pair(270, 480));
    EXPECT_NE(out.find("screenshot written to " + shot.string()), std::string::npos) << out;
    EXPECT_NE(out.find("played Showcase"), std::string::npos) << out;
}

// Drawing every frame of a headless run, with or without a picture at the end.
TEST_F(ScreenshotTest, HeadlessRunCanDrawEveryFrame) {
    // The round without a picture has to come first: both use one path, and a file left by the
    // other would break the last check.
    for (const bool withShot : {false, true}) {
        const fs::path shot = dir_ / "every.png";
        std::string out;
        const int code = Run("--headless --render-every-frame --scene Showcase --frames 5" +
                                 (withShot ? " --screenshot '" + shot.string() + "'" : ""),
                             out);
        if (code == 3 && out.find("cannot render") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL ES 3 context: " << out;
        ASSERT_EQ(code, 0) << out;
        EXPECT_NE(out.find("played Showcase"), std::string::npos) << out;
        EXPECT_NE(out.find("5 frames"), std::string::npos) << out;
        EXPECT_EQ(fs::exists(shot), withShot) << out;
    }
}

TEST_F(ScreenshotTest, WithoutADisplayPlayRunsHeadlessAndRendersAScreenshotInTheDataDir) {
    std::string out;
    const int code = Run("--scene Showcase --frames 5", out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_NE(out.find("played Showcase"), std::string::npos) << out;
    // Here a failed rendering still exits with 0, so the skip can wait until the checks that hold
    // either way are done.
    if (out.find("cannot render a screenshot") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context: " << out;
    EXPECT_EQ(PngSize(dir_ / "data" / "screenshot.png"), std::make_pair(540, 960)) << out;
}

TEST_F(ScreenshotTest, UnwritableScreenshotIsAFailureNotASuccess) {
    std::string out;
    const int code = Run("--headless --scene Showcase --frames 2 --screenshot '" +
                             (dir_ / "missing-folder" / "x.png").string() + "'",
                         out);
    if (out.find("cannot render the screenshot") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context: " << out;
    EXPECT_EQ(code, 3) << out;
    EXPECT_NE(out.find("cannot write screenshot"), std::string::npos) << out;

    // A FIFO at the target would block the write until someone reads it.
    const auto fifo = dir_ / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(
        Run("--headless --scene Showcase --frames 2 --screenshot '" + fifo.string() + "'", out), 3)
        << out;
    // The text of the first run is still in out, so the FIFO's own path ties this message to the
    // second.
    EXPECT_NE(out.find(fifo.string() + " is not a regular file"), std::string::npos) << out;
}

}  // namespace
