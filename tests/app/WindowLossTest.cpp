// A real window on a private virtual X server, taken away from outside while the game plays:
// destroyed by another program, its connection killed, the server shut down. Each must end
// the run as a close does (exit 0, screenshot and summary written). Skipped where no virtual
// X server or window tool is installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::string& command) {
    pid_t pid = -1;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    return pid;
}

// The exit code of a child, or -1 when it has not ended within the time (it is then killed).
int WaitFor(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

enum class Loss { WindowDestroyed, ConnectionKilled, ServerShutDown };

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
        // The server picks a free display number and writes it to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "720x1100x24", "-nolisten",  "tcp",      nullptr};
        const int spawned =
            posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) server_ = -1;
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (server_ > 0 && poll(&p, 1, 10000) == 1) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) GTEST_SKIP() << "the virtual X server did not start";
        display_ = ":" + number;
    }
    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            WaitFor(server_, std::chrono::seconds(10));
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string WithDisplay(const std::string& command) const {
        // Under the leak checker: the desktop message bus connection that a visible window
        // opens lives until the process ends, and is not the game's to release.
        const fs::path suppressions =
            fs::path(MASKRUN_ASSETS_DIR).parent_path() / "tests" / "support" / "WindowedRun.supp";
        return "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display_ +
               " LSAN_OPTIONS=suppressions='" + suppressions.string() + "' " + command;
    }

    fs::path dir_;
    pid_t server_ = -1;
    std::string display_;
};

TEST_P(WindowLossTest, TheRunEndsAsIfClosedAndKeepsItsScreenshotAndSummary) {
    const fs::path shot = dir_ / "last.png";
    const fs::path out = dir_ / "out.txt";
    // Bounded, so a run that misses the loss ends by itself and fails below.
    const pid_t game =
        Spawn("exec " + WithDisplay(std::string(MASKRUN_EXECUTABLE) + " --data-dir '" +
                                    (dir_ / "data").string() + "' --assets '" + MASKRUN_ASSETS_DIR +
                                    "' --scene Showcase --seconds 40" + " --screenshot '" +
                                    shot.string() + "' > '" + out.string() + "' 2>&1"));
    ASSERT_GT(game, 0);
    const fs::path id = dir_ / "window.txt";
    const int found =
        std::system(WithDisplay("timeout 20 xdotool search --sync --name '^maskrun$' > '" +
                                id.string() + "' 2>/dev/null")
                        .c_str());
    if (found != 0) {
        WaitFor(game, std::chrono::seconds(1));
        FAIL() << "no game window appeared\n" << ReadAll(out);
    }
    // A few frames drawn, so there is a picture to keep.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::string window = ReadAll(id);
    window = window.substr(0, window.find('\n'));
    switch (GetParam()) {
        case Loss::WindowDestroyed:
            std::system(WithDisplay("xdotool windowclose " + window).c_str());
            break;
        case Loss::ConnectionKilled:
            std::system(WithDisplay("xdotool windowkill " + window).c_str());
            break;
        case Loss::ServerShutDown:
            kill(server_, SIGTERM);
            WaitFor(server_, std::chrono::seconds(10));
            server_ = -1;
            break;
    }
    const int code = WaitFor(game, std::chrono::seconds(20));
    const std::string output = ReadAll(out);
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("the window went away"), std::string::npos) << output;
    EXPECT_NE(output.find("screenshot written to " + shot.string()), std::string::npos) << output;
    EXPECT_NE(output.find("played Showcase"), std::string::npos) << output;
    std::ifstream png(shot, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << "the last frame drawn is kept";
}

INSTANTIATE_TEST_SUITE_P(Ways, WindowLossTest,
                         ::testing::Values(Loss::WindowDestroyed, Loss::ConnectionKilled,
                                           Loss::ServerShutDown),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             return std::string(NameOf(info.param));
                         });

}  // namespace
