/*
 * Starts child processes, waits for them with a time limit, and runs a private X server for
 * windowed tests. Start launches the server and learns its display number through a pipe,
 * WithDisplay builds a command line aimed at that display, and Stop ends the server. The server's
 * pid doubles as the running flag: -1 means there is none.
 */
#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testsupport {

bool HasTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t SpawnShell(const std::string& command) {
    pid_t pid = -1;
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    return pid;
}

int WaitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // The child is polled every 50 ms because waitpid has no time limit of its own. A child ended
    // by a signal gives -1, the same as a timeout.
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    // This wait blocks until the killed child is collected, so no zombie is left behind.
    waitpid(pid, &status, 0);
    return -1;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool VirtualDisplay::Start() {
    // The server picks a free display number and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server needs just the write end, which it inherits under the number given to -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                          "720x1100x24", "-nolisten",  "tcp",      nullptr};
    if (posix_spawnp(&server_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        server_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that dies early shows up as end of file instead
    // of a ten-second wait.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads byte by byte up to the newline, waiting at most 10 seconds for each byte; "12" and a
    // newline give the name ":12".
    while (server_ > 0 && poll(&p, 1, 10000) == 1) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // No digits means the spawn failed, the server exited or the wait ran out; Stop then cleans up
    // whatever was started.
    if (number.empty()) {
        Stop();
        return false;
    }
    name_ = ":" + number;
    return true;
}

void VirtualDisplay::Stop() {
    // The guard matters: kill with pid -1 would signal every process the user may signal.
    if (server_ <= 0) return;
    kill(server_, SIGTERM);
    WaitForExit(server_, std::chrono::seconds(10));
    server_ = -1;
}

std::string VirtualDisplay::WithDisplay(const std::string& command) const {
    const std::filesystem::path suppressions =
        std::filesystem::path(MASKRUN_ASSETS_DIR).parent_path() / "tests" / "support" /
        "WindowedRun.supp";
    // The two variables are unset so that an inherited setting cannot steer SDL away from this X
    // display. The env prefix covers just the first simple command in the given text.
    return "env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + name_ +
           " LSAN_OPTIONS=suppressions='" + suppressions.string() + "' " + command;
}

}  // namespace testsupport
