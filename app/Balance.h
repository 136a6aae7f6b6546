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
    int lowestAfterFall = -1;  // the lowest level a fall of the runner's level left, -1: none
};

// How one level plays for the player bot over its seeds.
struct BalanceLevel {
    int level = 0;
    std::string scene;
    int playerRuns = 0;
    int playerWins = 0;
    double winRate = 0.0;          // percent of the player bot's runs won
    double meanRunnerLevel = 0.0;  // over the player bot's won runs
    int closestCall = -1;          // the lowest level a fall left a won run at, -1: none fell
    uint32_t closestCallSeed = 0;
    double goodMin = 0.0, goodMax = 0.0;  // the good bot's durations
    int goodWins = 0, goodRuns = 0, badWins = 0, badRuns = 0;
};

std::vector<BalanceLevel> SummariseLevels(const std::vector<BalanceRun>& runs);
// The curve of the player bot's win rate (and mean final level) over the levels as an SVG
// picture.
std::string CurveSvg(const std::vector<BalanceLevel>& levels);

struct BalanceOptions {
    std::string assetsDir;
    int firstLevel = 1;
    int lastLevel = 0;  // 0: every level of the build's list
    int seeds = 3;
    bool bad = true;  // also play each run with the bad bot
    bool json = false;
    int playerSeeds = 20;   // seeds 1 to N played with the player bot (0: none)
    std::string curvePath;  // where to write the curve picture, empty: nowhere
};

// Plays one level with the bot in a fresh runtime; throws on a scene that cannot be loaded.
BalanceRun PlayWithBot(const std::string& assetsDir, int level, uint32_t seed,
                       AutoplayInput::Style style);
// Prints the table (or JSON) to stdout; returns the exit code: 0, or 2 for bad assets.
int RunBalance(const BalanceOptions& options);

}  // namespace app
