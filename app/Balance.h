#pragma once
// The balance report: plays levels headless with the autoplay bot over several seeds, each run
// in a fresh runtime with its progress in memory (the stored progress is never touched), and
// sums up how each level plays: won or lost, how long, the runner's final mask level, the coins
// earned and the pieces taken and lost.
#include <cstdint>
#include <string>
#include <vector>

#include "app/AutoplayInput.h"

namespace app {

struct BalanceRun {
    int level = 0;
    std::string scene;
    uint32_t seed = 0;
    AutoplayInput::Style style = AutoplayInput::Style::Good;
    std::string outcome = "none";  // "success", "fail" or "none" (out of time)
    double duration = 0.0;         // game seconds from the first touch to the outcome
    int runnerLevel = 0;
    int coins = 0;  // earned in the run
    int piecesTaken = 0;
    int piecesLost = 0;
    double gameSeconds = 0.0;  // game time simulated, for the throughput
};

struct BalanceOptions {
    std::string assetsDir;
    int firstLevel = 1;
    int lastLevel = 0;  // 0: every level of the build's list
    int seeds = 3;
    bool bad = true;  // also play each run with the bad bot
    bool json = false;
};

// Plays one level with the bot in a fresh runtime; throws on a scene that cannot be loaded.
BalanceRun PlayWithBot(const std::string& assetsDir, int level, uint32_t seed,
                       AutoplayInput::Style style);
// Prints the table (or JSON) to stdout; returns the exit code: 0, or 2 for bad assets.
int RunBalance(const BalanceOptions& options);

}  // namespace app
