#pragma once
// Runs the real maskrun executable headless in a fresh data directory and reads its report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace testsupport {

struct RunResult {
    int exitCode = -1;
    std::string output;
    nlohmann::json report;
};

// Runs a shell command and keeps what it printed and how it exited (-1: it did not start or
// did not exit by itself).
inline RunResult RunCommand(const std::string& cmd) {
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        r.output.append(buf, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ExecutableRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ =
            std::filesystem::temp_directory_path() / ("maskrun-scenario-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    RunResult Run(const std::string& args, const std::string& assets = MASKRUN_ASSETS_DIR) {
        const std::filesystem::path report = dir_ / "report.json";
        std::filesystem::remove(report);
        const std::string cmd = std::string(MASKRUN_EXECUTABLE) + " --headless --data-dir '" +
                                (dir_ / "data").string() + "' --assets '" + assets +
                                "' --report '" + report.string() + "' " + args + " 2>&1";
        RunResult r = RunCommand(cmd);
        std::ifstream in(report);
        if (in) r.report = nlohmann::json::parse(in, nullptr, false);
        return r;
    }
    static int Count(const nlohmann::json& report, const std::string& event) {
        int n = 0;
        for (const auto& e : report["events"])
            n += e["name"] == event;
        return n;
    }
    std::filesystem::path dir_;
};

}  // namespace testsupport
