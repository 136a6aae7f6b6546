// A real window on a private virtual X server, taken away from outside while the game plays:
// destroyed by another program, its connection killed, the server shut down. Each must end
// the run as a close does (exit 0, screenshot and summary written). Skipped where no virtual
// X server or window tool is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The ways to lose the window, from the mildest to the harshest: the window alone, the client's
// connection, the whole server.
enum class Loss { WindowDestroyed, ConnectionKilled, ServerShutDown };

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must differ from each other.
const char* NameOf(Loss loss) {
    switch (loss) {
        case Loss::WindowDestroyed:
            return "WindowDestroyed";
        case Loss::ConnectionKilled:
            return "ConnectionKilled";
        case Loss::ServerShutDown:
            return "ServerShutDown";
    }
    return "";
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Loss. Failure
// messages then show the name instead of a bare number.
void PrintTo(Loss loss, std::ostream* out) {
    *out << NameOf(loss);
}

class WindowLossTest : public ::testing::TestWithParam<Loss> {
protected:
    void SetUp() override {
        if (!HasTool("Xvfb") || !HasTool("xdotool"))
            GTEST_SKIP() << "no virtual X server (Xvfb) or window tool (xdotool) installed";
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("maskrun-window-" + std::to_string(rd()));
        fs::create_directories(dir_);
        // The directory already exists when this skips; TearDown still runs after a skip and
        // removes it.
        if (!display_.Start()) GTEST_SKIP() << "the virtual X server did not start";
    }
    void TearDown() override {
        // In the ServerShutDown case the test has already stopped the display, so Stop has to bear
        // a second call.
        display_.Stop();
        // The path is still empty when SetUp skipped for want of tools.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string WithDisplay(const std::string& command) const {
        return display_.WithDisplay(command);
    }

    fs::path dir_;
    testsupport::VirtualDisplay display_;
};

TEST_P(WindowLossTest, TheRunEndsAsIfClosedAndKeepsItsScreenshotAndSummary) {
    const fs::path shot = dir_ / "last.png";
    const fs::path out = dir_ / "out.txt";
    // Bounded, so a run that misses the loss ends by itself and fails below.
    const pid_t game = SpawnShell(
        "exec " +
        WithDisplay(std::string(MASKRUN_EXECUTABLE) + " --data-dir '" + (dir_ / "data").string() +
                    "' --assets '" + MASKRUN_ASSETS_DIR + "' --scene Showcase --seconds 40" +
                    " --screenshot '" + shot.string() + "' > '" + out.string() + "' 2>&1"));
    ASSERT_GT(game, 0);
    const fs::path id = dir_ / "window.txt";
    // --sync makes xdotool wait until the window exists, and timeout bounds that wait to 20 s. The
    // anchored pattern matches the exact title only.
    const int found =
        std::system(WithDisplay("timeout 20 xdotool search --sync --name '^maskrun$' > '" +
                                id.string() + "' 2>/dev/null")
                        .c_str());
    if (found != 0) {
        WaitForExit(game, std::chrono::seconds(1));
        FAIL() << "no game window appeared\n" << ReadFile(out);
    }
    // A few frames drawn, so there is a picture to keep.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::string window = ReadFile(id);
    // The search prints one window id per line; the first is used. Without a newline, find gives
    // npos and the whole text is kept.
    window = window.substr(0, window.find('\n'));
    switch (GetParam()) {
        case Loss::WindowDestroyed:
            // Destroys the window but leaves the game's connection to the server open.
            std::system(WithDisplay("xdotool windowclose " + window).c_str());
            break;
        case Loss::ConnectionKilled:
            // Makes the server drop the client that owns the window, so the connection goes too.
            std::system(WithDisplay("xdotool windowkill " + window).c_str());
            break;
        case Loss::ServerShutDown:
            display_.Stop();
            break;
    }
    const int code = WaitForExit(game, std::chrono::seconds(20));
    const std::string output = ReadFile(out);
    EXPECT_EQ(code, 0) << output;
    // Tells a run ended by the loss from one that merely used up its 40 seconds, which could also
    // exit with 0.
    EXPECT_NE(output.find("the window went away"), std::string::npos) << output;
    EXPECT_NE(output.find("screenshot written to " + shot.string()), std::string::npos) << output;
    EXPECT_NE(output.find("played Showcase"), std::string::npos) << output;
    std::ifstream png(shot, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    // The first byte of a PNG is not a letter, so the comparison starts at the second. A missing
    // file leaves the zeros in place and fails.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "the last frame drawn is kept";
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowLossTest,
                         ::testing::Values(Loss::WindowDestroyed, Loss::ConnectionKilled,
                                           Loss::ServerShutDown),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             return std::string(NameOf(info.param));
                         });

// Ctrl-C in the terminal stops a windowed run as a close does; its summary line speaks of the
// level on screen: interrupted while it plays, its own outcome once it ended, never the outcome
// of a level played before it.
using WindowInterruptTest = WindowLossTest;

TEST_F(WindowInterruptTest, TheSummarySaysHowTheLevelOnScreenStood) {
    struct Case {
        const char* moment;
        const char* analyticsLine;  // written when that moment has come
        int times;
        const char* outcome;
    };
    // The screens' fixture ends after 5 s with the success screen; NEXT then loads Level3.
    for (const Case c : {Case{"on the success screen", "\"status\":\"complete\"", 1, "success"},
                         Case{"in the next level", "\"status\":\"start\"", 2, "interrupted"}}) {
        SCOPED_TRACE(c.moment);
        const fs::path data = dir_ / c.outcome;
        const fs::path out = dir_ / (std::string(c.outcome) + ".txt");
        const fs::path taps = dir_ / "next.input";
        std::ofstream(taps) << "time 6.5 0 began 270 275\ntime 6.6 0 ended 270 275\n";
        const pid_t game = SpawnShell(
            "exec " +
            WithDisplay(std::string(MASKRUN_EXECUTABLE) + " --data-dir '" + data.string() +
                        "' --assets '" + MASKRUN_ASSETS_DIR +
                        "' --scene ScreensFixture --level 3 --keep-running --seconds 60 --input '" +
                        taps.string() + "' > '" + out.string() + "' 2>&1"));
        ASSERT_GT(game, 0);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        auto seen = [&] {
            const std::string log = ReadFile(data / "analytics.jsonl");
            int n = 0;
            for (size_t at = log.find(c.analyticsLine); at != std::string::npos;
                 at = log.find(c.analyticsLine, at + 1))
                ++n;
            return n >= c.times;
        };
        while (!seen() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(seen()) << ReadFile(out);
        kill(game, SIGINT);
        const int code = WaitForExit(game, std::chrono::seconds(20));
        const std::string output = ReadFile(out);
        EXPECT_EQ(code, 0) << output;
        EXPECT_NE(output.find(std::string("outcome ") + c.outcome), std::string::npos) << output;
    }
}

}  // namespace
