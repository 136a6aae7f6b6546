// The balance report against real time: `maskrun balance` over the whole level list, one seed,
// both bots, as a whole process (start-up, every fresh runtime and scene load, every frame).
// The figure is the game seconds the report played over the processor seconds (user and
// system) the process used, the median of several runs: the speed on one core, which a shared
// machine's wall clock overstates by whatever the other work on it takes; the wall-clock
// figure is printed beside it. The executable is the one built next to the benchmarks
// (../maskrun). A balance report opens no sound device (its runs go many times faster than
// real time), so the sound driver chosen here changes nothing in what is measured.
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchTable.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 5;

struct Report {
    double gameSeconds = 0.0;
    double reportedThroughput = 0.0;  // the report's own figure: its runs without start-up
    size_t runs = 0;
    size_t levels = 0;
};

// User and system seconds of the finished child processes so far.
double ChildrenSeconds() {
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

Report RunBalance(const std::string& command) {
    Report r;
    std::string text;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return r;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0)
        text.append(buf, n);
    pclose(out);
    const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    if (!report.is_object()) return r;
    r.gameSeconds = report.value("gameSeconds", 0.0);
    r.reportedThroughput = report.value("throughput", 0.0);
    if (report.contains("runs") && report["runs"].is_array()) r.runs = report["runs"].size();
    if (report.contains("levels") && report["levels"].is_array())
        r.levels = report["levels"].size();
    return r;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    const fs::path exe = fs::absolute(fs::path(argv[0])).parent_path().parent_path() / "maskrun";
    const std::string command = "ALSOFT_DRIVERS=null '" + exe.string() + "' balance --assets '" +
                                MASKRUN_ASSETS_DIR + "' --seeds 1 --json 2>/dev/null";
    std::vector<double> perCore, wallClock, inReport;
    size_t shippedLevels = 0;
    for (int i = 0; i < kRuns; ++i) {
        Report r;
        const double cpuBefore = ChildrenSeconds();
        const double wall = benchtable::SecondsOf([&] { r = RunBalance(command); });
        const double cpu = ChildrenSeconds() - cpuBefore;
        if (r.gameSeconds <= 0.0 || wall <= 0.0 || cpu <= 0.0) {
            std::printf("balance: the report could not be read (%s)\n", command.c_str());
            return 1;
        }
        shippedLevels = r.levels;
        perCore.push_back(r.gameSeconds / cpu);
        wallClock.push_back(r.gameSeconds / wall);
        inReport.push_back(r.reportedThroughput);
        std::printf(
            "balance run %d: %zu runs, %.1f game seconds, %.3f processor seconds "
            "(%.0fx), %.3f wall seconds (%.0fx), the report's own figure %.0fx\n",
            i + 1, r.runs, r.gameSeconds, cpu, r.gameSeconds / cpu, wall, r.gameSeconds / wall,
            r.reportedThroughput);
    }
    const double speed = benchtable::Median(perCore);
    std::printf(
        "balance: %.0fx real time per processor second, %.0fx by the wall clock, %.0fx "
        "in the report's own timing (medians of %d)\n",
        speed, benchtable::Median(wallClock), benchtable::Median(inReport), kRuns);
    benchtable::Row("maskrun balance, every level, one seed, both bots, whole process, one core",
                    ">= 500x", benchtable::Format("%.0fx", speed, kRuns), speed / 500.0);

    // The frame loop level by level: each level alone, one seed, both bots; the report's own
    // figure (game seconds over the wall seconds of its runs, start-up and the process's set-up
    // left out), the median of three runs a level. The row is the slowest of the first twelve
    // levels; a second row gives the slowest of every level the build ships.
    double worst = 0.0, worstOfAll = 0.0;
    int worstLevel = 0, worstOfAllLevel = 0;
    const int lastLevel = std::max(12, static_cast<int>(shippedLevels));
    for (int level = 1; level <= lastLevel; ++level) {
        const std::string one = "ALSOFT_DRIVERS=null '" + exe.string() + "' balance --assets '" +
                                MASKRUN_ASSETS_DIR + "' --levels " + std::to_string(level) + "-" +
                                std::to_string(level) + " --seeds 1 --json 2>/dev/null";
        std::vector<double> speeds;
        for (int i = 0; i < 3; ++i)
            speeds.push_back(RunBalance(one).reportedThroughput);
        const double s = benchtable::Median(speeds);
        std::printf("frame loop, Level%d with the bots: %.0fx real time (median of 3)\n", level, s);
        if (level <= 12 && (worstLevel == 0 || s < worst)) {
            worst = s;
            worstLevel = level;
        }
        if (worstOfAllLevel == 0 || s < worstOfAll) {
            worstOfAll = s;
            worstOfAllLevel = level;
        }
    }
    benchtable::Row("frame loop with the bots, worst of the twelve levels (Level" +
                        std::to_string(worstLevel) + "), vs real time",
                    ">= 1,500x", benchtable::Format("%.0fx", worst, 3), worst / 1500.0);
    benchtable::Row("frame loop with the bots, worst of all " + std::to_string(lastLevel) +
                        " levels (Level" + std::to_string(worstOfAllLevel) + "), vs real time",
                    ">= 1,500x", benchtable::Format("%.0fx", worstOfAll, 3), worstOfAll / 1500.0);
    return 0;
}
