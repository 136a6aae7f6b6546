#pragma once
// The maskrun executable's two jobs: playing the game (in a window, or headless with an
// optional offscreen screenshot) and checking the scenes of the build.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct GameOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    bool keepRunning = false;  // play on after the level's outcome
    std::string inputFile;
    uint32_t seed = 1;
    std::string dataDir;
    std::optional<int> level;
    std::string scene;
    std::string reportFile;
    std::string assetsDir;
    double frameSeconds = 1.0 / 60.0;  // per frame of a headless run
    std::string screenshotFile;        // PNG of the last frame, written after the run
    bool renderEveryFrame = false;     // headless: draw every frame offscreen (benchmarks, capture)
    bool debugDraw = false;            // draw physics colliders
    // The 3D picture's resolution as a fraction of the window's, or adaptive (follows the frame
    // budget); the interface is drawn at the window's resolution either way.
    float renderScale = 1.0f;
    bool adaptiveScale = false;
    int width = 540;  // window (or offscreen picture) size in pixels
    int height = 960;
    std::string remoteConfigFile;    // remote values; default: remote_config.json in the data dir
    bool testAds = false;            // connect the test ad network
    std::vector<std::string> trace;  // objects whose positions the report samples
    int traceEvery = 5;              // frames between samples
    // The autoplay bot steers instead of the window or a script: "good" plays to win, "bad"
    // steers into the highest mask it can reach; empty: no bot.
    std::string autoplay;
};

// Returns the process exit code: 0 played, 2 bad input (files, flags), 3 failure while playing.
int RunGame(const GameOptions& options);
// Loads every scene of the build and every animation file and prints every problem; 0 when
// there is none.
int RunValidate(const std::string& assetsDir);
// Prints the local notifications scheduled in the data directory's store.
int RunListNotifications(const std::string& dataDir);

}  // namespace app
