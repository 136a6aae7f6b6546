#pragma once
// Shared by the benchmark programs: baseline and subject run in turns within one process (so
// that drift in the machine's load hits both alike), medians, and the rows of the summary table
// that `make bench` prints at the end (lines starting "TABLE|").
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace benchtable {

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

template <class Fn>
double SecondsOf(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Interleaved {
    double subject = 0.0;   // median seconds of one subject run
    double baseline = 0.0;  // median seconds of one baseline run
    double ratio = 0.0;     // median of the per-turn ratios subject / baseline
    int turns = 0;
};

// Runs subject and baseline in turns, `turns` times each, swapping which goes first every
// turn.
template <class Subject, class Baseline>
Interleaved RunInterleaved(Subject&& subject, Baseline&& baseline, int turns) {
    std::vector<double> s, b, r;
    for (int i = 0; i < turns; ++i) {
        double ts = 0.0, tb = 0.0;
        if (i % 2 == 0) {
            ts = SecondsOf(subject);
            tb = SecondsOf(baseline);
        } else {
            tb = SecondsOf(baseline);
            ts = SecondsOf(subject);
        }
        s.push_back(ts);
        b.push_back(tb);
        r.push_back(tb > 0.0 ? ts / tb : 0.0);
    }
    return Interleaved{Median(s), Median(b), Median(r), turns};
}

// One row of the summary table: what, the target, the measured median (with its unit and the
// number of runs) and measured / target (or the interleaved ratio where the target is one).
inline void Row(const std::string& figure, const std::string& target, const std::string& measured,
                double ratio) {
    std::printf("TABLE|%s|%s|%s|%.2f\n", figure.c_str(), target.c_str(), measured.c_str(), ratio);
    std::fflush(stdout);
}

inline std::string Format(const char* fmt, double value, int runs) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, value);
    return std::string(buf) + " (median of " + std::to_string(runs) + ")";
}

}  // namespace benchtable
