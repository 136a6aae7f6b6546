#pragma once
// What the tests that play the game in a real window share: a private virtual X server with a
// display number of its own, a way to start the game (or a window tool) on it, and waiting for
// a child process with a time limit.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace testsupport {

// Whether `name` is a program on the PATH.
bool HasTool(const char* name);
// Starts `command` with /bin/sh -c; -1 when it could not be started.
pid_t SpawnShell(const std::string& command);
// The exit code of a child, or -1 when it has not ended within the time (it is then killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit);
std::string ReadFile(const std::filesystem::path& file);

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { Stop(); }

    // Starts the server, which picks a free display number; false when it did not start.
    bool Start();
    // Shuts the server down (what every window on it then loses); nothing when it is not running.
    void Stop();
    bool Running() const { return server_ > 0; }
    const std::string& Name() const { return name_; }
    // `command` run on this display. Under the leak checker, the desktop message bus connection
    // that a visible window opens lives until the process ends, and is not the game's to release.
    std::string WithDisplay(const std::string& command) const;

private:
    pid_t server_ = -1;
    std::string name_;
};

}  // namespace testsupport
