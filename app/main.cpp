// maskrun: plays the game from the stored level, or checks the build's scenes.
#include <CLI/CLI.hpp>

#include "app/GameApp.h"

#ifndef MASKRUN_DEFAULT_ASSETS
#define MASKRUN_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    CLI::App cli{"maskrun - a one-finger runner game"};
    app::GameOptions options;
    options.assetsDir = MASKRUN_DEFAULT_ASSETS;
    long frames = 0;
    double seconds = 0;
    int level = 0;

    cli.add_flag("--headless", options.headless, "Run without a window");
    auto* framesOpt =
        cli.add_option("--frames", frames, "Frames to play")->check(CLI::NonNegativeNumber);
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Seconds of game time to play")
                           ->check(CLI::NonNegativeNumber);
    cli.add_flag("--keep-running", options.keepRunning, "Play on after the level ends or fails");
    cli.add_option("--input", options.inputFile, "Touch script (see the README)");
    cli.add_option("--seed", options.seed, "Seed of the random source");
    cli.add_option("--data-dir", options.dataDir, "Directory of the stored progress");
    auto* levelOpt =
        cli.add_option("--level", level, "Start at this level")->check(CLI::PositiveNumber);
    cli.add_option("--scene", options.scene, "Play this scene of the build instead");
    cli.add_option("--report", options.reportFile, "Write a JSON report of the run");
    cli.add_option("--assets", options.assetsDir, "Assets folder");
    cli.add_flag("--test-ads", options.testAds,
                 "Connect a test ad network that shows a 'Test ad' panel for 2 s");
    cli.add_option(
        "--remote-config", options.remoteConfigFile,
        "Remote configuration values (JSON); default: remote_config.json in the data directory");
    cli.add_flag("--render-every-frame", options.renderEveryFrame,
                 "With --headless: draw every frame offscreen, as a window would");
    cli.add_option("--screenshot", options.screenshotFile,
                   "Write a PNG of the last frame after the run (works with --headless)");
    cli.add_flag("--debug-draw", options.debugDraw, "Draw the physics colliders");
    cli.add_option("--trace", options.trace, "Objects (by name) whose positions the report samples")
        ->delimiter(',');
    cli.add_option("--trace-every", options.traceEvery, "Frames between position samples")
        ->check(CLI::PositiveNumber);
    cli.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(16, 8192));
    cli.add_option("--height", options.height, "Window height in pixels")
        ->check(CLI::Range(16, 8192));

    auto* validate =
        cli.add_subcommand("validate", "Load every scene of the build and report problems");
    std::string validateAssets = MASKRUN_DEFAULT_ASSETS;
    validate->add_option("--assets", validateAssets, "Assets folder");

    auto* notifications =
        cli.add_subcommand("notifications", "List the local notifications the game has scheduled");
    std::string notificationsDataDir;
    notifications->add_option("--data-dir", notificationsDataDir,
                              "Directory of the stored progress");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (validate->parsed()) return app::RunValidate(validateAssets);
    if (notifications->parsed()) return app::RunListNotifications(notificationsDataDir);
    if (*framesOpt) options.frames = frames;
    if (*secondsOpt) options.seconds = seconds;
    if (*levelOpt) options.level = level;
    return app::RunGame(options);
}
