// maskrun: plays the game from the stored level, or checks the build's scenes.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "app/GameApp.h"
#include "app/LevelMap.h"
#include "app/Soak.h"
#include "engine/core/CloseMatch.h"

#ifndef MASKRUN_DEFAULT_ASSETS
// Used when the build defines no path of its own. It is a relative path, so it resolves against
// the working directory, and it is the starting value of --assets for the play and for the
// subcommands that take that flag.
#define MASKRUN_DEFAULT_ASSETS "assets"
#endif

namespace {

// A flag's value that breaks the flag's rule; the message names the flag, the rule and the
// value given.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A value as shown in a message: a pasted wall of digits is cut.
std::string Shown(const std::string& text) {
    // Up to 24 bytes are shown whole. From 25 on, the first 21 plus the three dots are kept, so
    // the result is never longer than 24.
    return text.size() > 24 ? text.substr(0, 21) + "..." : text;
}

// A whole number within [min, max]. The rule names the upper end only when it is one of the
// flag's own (showMax) or the value given lies above it.
long long WholeNumber(const std::string& flag, const std::string& text, long long min,
                      long long max, bool showMax = false) {
    long long value = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no leading space and takes no plus sign, so " 5" and "+5" are refused. It
    // stops at the first character that does not fit, so "12x" leaves ptr short of end and fails
    // the check below.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // With an empty text ptr equals end although nothing was read, hence the second test. A number
    // too long for long long still moves ptr to the end, so it counts as digits here and is told
    // apart by ec.
    const bool digits = ptr == end && !text.empty();
    const bool tooLarge = digits && (ec == std::errc::result_out_of_range || value > max);
    if (ec == std::errc() && digits && value >= min && value <= max) return value;
    // For --level (minimum 1, no showMax) a 0 gives "≥ 1", while 3000000000 is above the int limit
    // and gives "from 1 to 2147483647". For --seeds a 0 already gives "from 1 to 10000", because
    // showMax is set.
    const std::string rule = showMax || tooLarge
                                 ? "from " + std::to_string(min) + " to " + std::to_string(max)
                                 : "≥ " + std::to_string(min);
    throw UsageError(flag + ": must be a whole number " + rule + " (got '" + Shown(text) + "')");
}

// A finite number ≥ 0.
double NonNegativeNumber(const std::string& flag, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan" as numbers, which is why isfinite is needed. A value
    // beyond the range of double, such as 1e999, is caught by ec instead.
    if (ec == std::errc() && ptr == end && std::isfinite(value) && value >= 0) return value;
    throw UsageError(flag + ": must be a number ≥ 0 (got '" + Shown(text) + "')");
}

// --render-scale: "auto" (adaptive), "off" (full resolution) or a fixed scale from 0.6 to 1.
void ParseRenderScale(const std::string& text, app::GameOptions& options) {
    // Both fields are set before the text is checked, so "off" needs nothing more: not adaptive,
    // at scale 1. With "auto" the scale is 1 as well and only the adaptive flag differs.
    options.adaptiveScale = text == "auto";
    options.renderScale = 1.0f;
    if (text == "auto" || text == "off") return;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The lower end has a slack of 1e-9, so 0.5999999995 still passes and 0.59 does not; the upper
    // end is exact. A "nan" fails both comparisons, so it needs no test of its own.
    if (ec == std::errc() && ptr == end && value >= 0.6 - 1e-9 && value <= 1.0) {
        options.renderScale = static_cast<float>(value);
        return;
    }
    throw UsageError("--render-scale: must be auto, off or a number from 0.6 to 1 (got '" +
                     Shown(text) + "')");
}

// The flag that CLI11 names at the start of its message ("--level: ..."), or empty.
std::string FlagOf(const std::string& message) {
    const auto colon = message.find(':');
    // rfind with position 0 looks only at the start of the text, so this is a prefix test. A
    // message that does not begin with a long flag gives an empty result even when it has a colon
    // further on.
    if (colon == std::string::npos || message.rfind("--", 0) != 0) return {};
    return message.substr(0, colon);
}

// Every option of the command line and of its subcommands that has a long name.
std::vector<const CLI::Option*> AllOptions(const CLI::App& cli) {
    std::vector<const CLI::Option*> all;
    // An empty filter makes CLI11 return every subcommand, whereas the call without an argument
    // returns just those already parsed. This matters because the list is also needed before the
    // line is parsed.
    for (const CLI::App* app : cli.get_subcommands({}))
        for (const CLI::Option* opt : app->get_options())
            all.push_back(opt);
    // The main command's options come after those of the subcommands, so a search by name meets a
    // subcommand's --assets first. Positional options such as N are in the list too, but have no
    // long name and so never match one.
    for (const CLI::Option* opt : cli.get_options())
        all.push_back(opt);
    return all;
}

// Finds the first option whose long name is exactly the word, dashes included, or null. A word
// with its value attached, such as "--frames=5", matches nothing, so callers that want it found
// must cut it at the equals sign first.
const CLI::Option* OptionNamed(const CLI::App& cli, const std::string& word) {
    for (const CLI::Option* opt : AllOptions(cli))
        for (const std::string& name : opt->get_lnames())
            if (word == "--" + name) return opt;
    return nullptr;
}

// A flag that needs a value followed by another flag ("--input --frames 5") is missing its
// value: the next flag is never taken for it. Returns the message, or empty.
std::string FlagTakenAsValue(const CLI::App& cli, int argc, char** argv) {
    // Index 0 is the program's name. The loop ends one word early because it looks at the next
    // one; a flag left without its value at the very end of the line is reported by the parse
    // itself.
    for (int i = 1; i + 1 < argc; ++i) {
        const CLI::Option* opt = OptionNamed(cli, argv[i]);
        const std::string next = argv[i + 1];
        // Flags without a value, and --autoplay whose value is optional, have a minimum of 0, so
        // "--autoplay --headless" passes. Only a double dash counts as a flag: in "--frames -5"
        // the -5 goes on as a value and is refused by WholeNumber.
        if (opt && opt->get_expected_min() > 0 && next.rfind("--", 0) == 0)
            return std::string(argv[i]) + ": needs a value (got the flag '" + Shown(next) + "')";
    }
    return {};
}

// "unknown option --x; did you mean '--y'?" for the first unknown flag that is close to a
// known one, or empty.
std::string MistypedFlag(const CLI::App& cli, int argc, char** argv) {
    std::vector<std::string> names;
    for (const CLI::Option* opt : AllOptions(cli))
        for (const std::string& name : opt->get_lnames())
            names.push_back("--" + name);
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0) continue;
        // Compares the flag without its value: "--fames=5" is looked up as "--fames". Without an
        // equals sign find returns npos and substr keeps the whole word.
        word = word.substr(0, word.find('='));
        if (OptionNamed(cli, word)) continue;
        // An unknown flag with no close match does not end the search; a later word may still give
        // a suggestion.
        if (const std::string best = engine::CloseMatch(word, names); !best.empty())
            return "unknown option " + Shown(word) + "; did you mean '" + best + "'?";
    }
    return {};
}

// Prints to stderr, so a report on stdout is not mixed with it, and returns 2, the exit code of a
// command line that cannot be used. Parse and Run both end their errors here.
int UsageFailure(const std::string& message) {
    std::fprintf(stderr, "maskrun: %s\n", message.c_str());
    return 2;
}

// Declared ahead because main stands before the definition. The unnamed namespace opened again
// below main is the same one, so this is the function defined there.
int Run(int argc, char** argv);

}  // namespace

// Memory running out anywhere (a tight address-space limit, a huge file) ends the run with a
// plain message instead of an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // The text is a fixed literal written as it is, so reporting the lack of memory does not
        // need to build a string. The exit code is 1, apart from the 2 of a usage error.
        std::fputs("maskrun: out of memory\n", stderr);
        return 1;
    }
}

namespace {

// The flags of a play: numbers are read as text and checked once the line is parsed, so each
// error names its flag and its rule.
struct PlayCommand {
    app::GameOptions options;
    // Add gives CLI11 references to these members and the parse writes through them, so the object
    // must stay in place from Add until the parse is done. Copying it in between would leave the
    // flags writing to the old one.
    std::string frames, seconds, seed, level, traceEvery, width, height, autoplay;
    bool autoplayBad = false;
    // These point to options owned by the CLI::App, so they are null before Add and valid only
    // while that app lives. Check and Run use them to tell a flag that was given from one left
    // out.
    CLI::Option *framesOpt = nullptr, *secondsOpt = nullptr, *inputOpt = nullptr,
                *autoplayOpt = nullptr, *seedOpt = nullptr, *dataDirOpt = nullptr,
                *levelOpt = nullptr, *sceneOpt = nullptr, *reportOpt = nullptr,
                *assetsOpt = nullptr, *remoteOpt = nullptr, *screenshotOpt = nullptr,
                *traceEveryOpt = nullptr, *widthOpt = nullptr, *heightOpt = nullptr,
                *renderScaleOpt = nullptr;
    std::string renderScale;

    void Add(CLI::App& cli) {
        // Set before the parse, so it holds unless --assets overwrites it.
        options.assetsDir = MASKRUN_DEFAULT_ASSETS;
        cli.add_flag("--headless", options.headless, "Run without a window");
        framesOpt = cli.add_option("--frames", frames, "Frames to play (whole number >= 0)")
                        ->type_name("N");
        secondsOpt =
            cli.add_option("--seconds", seconds, "Seconds of game time to play (number >= 0)")
                ->type_name("S");
        cli.add_flag("--keep-running", options.keepRunning,
                     "Play on after the level ends or fails");
        inputOpt = cli.add_option("--input", options.inputFile, "Touch script (see the README)")
                       ->type_name("FILE");
        // The value may be left out, which expected(0, 1) allows. Check settles what the bare flag
        // means and which styles are accepted.
        autoplayOpt =
            cli.add_option(
                   "--autoplay", autoplay,
                   "Let the bot play: --autoplay (or =good) to win, --autoplay=bad to steer "
                   "into the highest mask, --autoplay=player to play as a person (its "
                   "habits drawn from --seed)")
                ->type_name("STYLE")
                ->expected(0, 1)
                ->default_str("good");
        cli.add_flag("--autoplay-bad", autoplayBad, "Same as --autoplay=bad");
        seedOpt =
            cli.add_option("--seed", seed, "Seed of the random source (default 1)")->type_name("S");
        dataDirOpt =
            cli.add_option("--data-dir", options.dataDir, "Directory of the stored progress")
                ->type_name("DIR");
        levelOpt = cli.add_option("--level", level, "Start at this level (whole number >= 1)")
                       ->type_name("N");
        sceneOpt = cli.add_option("--scene", options.scene, "Play this scene of the build instead")
                       ->type_name("NAME");
        reportOpt = cli.add_option("--report", options.reportFile, "Write a JSON report of the run")
                        ->type_name("FILE");
        assetsOpt =
            cli.add_option("--assets", options.assetsDir, "Assets folder")->type_name("DIR");
        cli.add_flag("--test-ads", options.testAds,
                     "Connect a test ad network that shows a 'Test ad' panel for 2 s");
        cli.add_flag("--render-every-frame", options.renderEveryFrame,
                     "With --headless: draw every frame offscreen, as a window would");
        remoteOpt = cli.add_option("--remote-config", options.remoteConfigFile,
                                   "Remote configuration values (JSON); default: "
                                   "remote_config.json in the data directory")
                        ->type_name("FILE");
        screenshotOpt =
            cli.add_option("--screenshot", options.screenshotFile,
                           "Write the last frame after the run as .png, .jpg or .bmp (works with "
                           "--headless)")
                ->type_name("FILE");
        cli.add_flag("--debug-draw", options.debugDraw, "Draw the physics colliders");
        // TakeAll replaces the take-last policy that Run sets as the default, so repeated flags
        // add up: "--trace A,B --trace C" samples all three, where the default would keep only
        // part of them.
        cli.add_option("--trace", options.trace,
                       "Objects (by name) whose positions the report samples")
            ->type_name("A,B")
            ->delimiter(',')
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        traceEveryOpt = cli.add_option("--trace-every", traceEvery,
                                       "Frames between position samples (whole number >= 1)")
                            ->type_name("N");
        renderScaleOpt =
            cli.add_option(
                   "--render-scale", renderScale,
                   "Resolution of the 3D picture: auto (follows the frame budget), off, or "
                   "a fixed fraction from 0.6 to 1; the interface stays sharp (default off)")
                ->type_name("S");
        widthOpt =
            cli.add_option("--width", width, "Window width in pixels (16 to 8192)")->type_name("N");
        heightOpt = cli.add_option("--height", height, "Window height in pixels (16 to 8192)")
                        ->type_name("N");
    }

    // Throws UsageError for a value that breaks its flag's rule.
    void Check() {
        // Held as long long, the type WholeNumber compares in. Each cast below is preceded by a
        // check against the limit of its target type or a smaller one, so no value is cut.
        constexpr long long kIntMax = std::numeric_limits<int>::max();
        // An option converts to true when it was given on the line. Without the flag the text is
        // empty, which WholeNumber would refuse, and the default in GameOptions has to stay.
        if (*framesOpt)
            options.frames = static_cast<long>(
                WholeNumber("--frames", frames, 0, std::numeric_limits<long>::max()));
        if (*secondsOpt) options.seconds = NonNegativeNumber("--seconds", seconds);
        // The seed is 32 bits wide, so 4294967295 is the largest accepted and 4294967296 is an
        // error instead of wrapping round to 0.
        if (*seedOpt)
            options.seed = static_cast<uint32_t>(WholeNumber(
                "--seed", seed, 0, std::numeric_limits<uint32_t>::max(), /*showMax=*/true));
        if (*levelOpt) options.level = static_cast<int>(WholeNumber("--level", level, 1, kIntMax));
        if (*traceEveryOpt)
            options.traceEvery =
                static_cast<int>(WholeNumber("--trace-every", traceEvery, 1, kIntMax));
        if (*widthOpt)
            options.width = static_cast<int>(WholeNumber("--width", width, 16, 8192, true));
        if (*autoplayOpt) {
            // An empty text and "true" both stand for the flag given without a style, so they
            // become "good" before the list of styles is checked.
            if (autoplay.empty() || autoplay == "true") autoplay = "good";
            if (autoplay != "good" && autoplay != "bad" && autoplay != "player")
                throw UsageError("--autoplay: must be good, bad or player (got '" +
                                 Shown(autoplay) + "')");
            options.autoplay = autoplay;
        }
        // Comes after the block for --autoplay, so it wins when both are given: "--autoplay=player
        // --autoplay-bad" plays as bad.
        if (autoplayBad) options.autoplay = "bad";
        // Tested once both autoplay flags have been merged into options.autoplay, so
        // --autoplay-bad together with --input is refused as well.
        if (!options.autoplay.empty() && !options.inputFile.empty())
            throw UsageError("--autoplay: cannot be combined with --input");
        if (*renderScaleOpt) ParseRenderScale(renderScale, options);
        if (*heightOpt)
            options.height = static_cast<int>(WholeNumber("--height", height, 16, 8192, true));
    }
};

// Each subcommand struct follows the same pattern: Add registers the flags and keeps the
// subcommand's pointer, the outer Run asks that pointer whether the subcommand was parsed, and the
// struct's own Run turns the texts into options and returns the exit code.
struct ValidateCommand {
    CLI::App* command = nullptr;
    std::string assets = MASKRUN_DEFAULT_ASSETS;
    CLI::Option* assetsOpt = nullptr;

    void Add(CLI::App& cli) {
        command =
            cli.add_subcommand("validate", "Load every scene of the build and report problems");
        assetsOpt = command->add_option("--assets", assets, "Assets folder")->type_name("DIR");
    }
    int Run() const { return app::RunValidate(assets); }
};

struct BalanceCommand {
    CLI::App* command = nullptr;
    // The numbers stay texts until Run checks them. An empty curve is passed on as it is when
    // --curve is not given.
    std::string assets = MASKRUN_DEFAULT_ASSETS, levels, seeds, playerSeeds, curve;
    bool json = false;
    CLI::Option *assetsOpt = nullptr, *levelsOpt = nullptr, *seedsOpt = nullptr,
                *playerSeedsOpt = nullptr;

    void Add(CLI::App& cli) {
        command = cli.add_subcommand(
            "balance", "Play each level with the bot over several seeds and print how it plays");
        assetsOpt = command->add_option("--assets", assets, "Assets folder")->type_name("DIR");
        levelsOpt =
            command->add_option("--levels", levels, "Levels to play (default: the level list)")
                ->type_name("A-B");
        seedsOpt = command
                       ->add_option("--seeds", seeds,
                                    "Seeds per level for the good and bad bots (default 3)")
                       ->type_name("N");
        playerSeedsOpt =
            command
                ->add_option("--player-seeds", playerSeeds,
                             "Seeds per level for the player bot (default 20; 0: none)")
                ->type_name("N");
        command->add_option("--curve", curve, "Write the player bot's curve as an SVG picture")
            ->type_name("FILE");
        command->add_flag("--json", json, "Print JSON for machines");
    }

    // Throws UsageError for a value that breaks its flag's rule.
    int Run() const {
        app::BalanceOptions bo;
        bo.assetsDir = assets;
        bo.json = json;
        // A flag left out keeps the value that BalanceOptions starts with. The lower limits
        // differ: at least one seed is needed here, while 0 player seeds is accepted below and
        // turns that bot off.
        if (*seedsOpt) bo.seeds = static_cast<int>(WholeNumber("--seeds", seeds, 1, 10000, true));
        if (*playerSeedsOpt)
            bo.playerSeeds =
                static_cast<int>(WholeNumber("--player-seeds", playerSeeds, 0, 10000, true));
        bo.curvePath = curve;
        if (*levelsOpt) {
            // "3-7" splits into "3" and "7". "5" has no dash, so substr keeps it whole and it
            // serves as both ends. "3-" and "-3" leave one part empty and "3-7-9" leaves "7-9" as
            // the last; WholeNumber refuses all of these.
            const auto dash = levels.find('-');
            const std::string first = levels.substr(0, dash);
            const std::string last = dash == std::string::npos ? first : levels.substr(dash + 1);
            bo.firstLevel = static_cast<int>(WholeNumber("--levels", first, 1, 100000));
            bo.lastLevel = static_cast<int>(WholeNumber("--levels", last, 1, 100000));
            // Equal ends are fine and mean one level; only a range such as "7-3" is refused. Both
            // parts are known to be valid numbers by now.
            if (bo.lastLevel < bo.firstLevel)
                throw UsageError("--levels: the first level must not come after the last (got '" +
                                 Shown(levels) + "')");
        }
        return app::RunBalance(bo);
    }
};

struct SoakCommand {
    CLI::App* command = nullptr;
    std::string assets = MASKRUN_DEFAULT_ASSETS, levels;
    bool strictTime = false;
    CLI::Option *assetsOpt = nullptr, *levelsOpt = nullptr;

    void Add(CLI::App& cli) {
        command = cli.add_subcommand(
            "soak", "Play the level list many times in one process and check nothing grows");
        assetsOpt = command->add_option("--assets", assets, "Assets folder")->type_name("DIR");
        levelsOpt =
            command->add_option("--levels", levels, "Levels to play (default 300)")->type_name("N");
        command->add_flag("--strict-time", strictTime,
                          "Also fail when the frame time drifts (for a quiet machine)");
    }

    // Throws UsageError for a value that breaks its flag's rule.
    int Run() const {
        app::SoakOptions so;
        so.assetsDir = assets;
        so.strictTime = strictTime;
        // Without --levels the count in SoakOptions, 300, stays in force.
        if (*levelsOpt)
            so.levels = static_cast<int>(WholeNumber("--levels", levels, 1, 1000000, true));
        return app::RunSoak(so);
    }
};

struct RenderLevelCommand {
    CLI::App* command = nullptr;
    std::string level, out, assets = MASKRUN_DEFAULT_ASSETS;
    CLI::Option *outOpt = nullptr, *assetsOpt = nullptr;

    void Add(CLI::App& cli) {
        command = cli.add_subcommand("render-level", "Draw a map of a level seen from above");
        // Being required, the number and --out are demanded by the parse once this subcommand is
        // used. That is why Run below converts the level without asking first whether it was
        // given.
        command->add_option("N", level, "Level number (whole number >= 1)")->required();
        outOpt =
            command->add_option("--out", out, "Picture file (.png)")->type_name("FILE")->required();
        assetsOpt = command->add_option("--assets", assets, "Assets folder")->type_name("DIR");
    }

    // Throws UsageError for a value that breaks its flag's rule.
    int Run() const {
        app::LevelMapOptions mo;
        mo.assetsDir = assets;
        mo.outFile = out;
        mo.level = static_cast<int>(WholeNumber("N", level, 1, 100000));
        return app::RunRenderLevel(mo);
    }
};

// Has no number to check: the folder name goes straight to the listing. The option's pointer is
// kept so that Run can refuse an empty name given on the line.
struct NotificationsCommand {
    CLI::App* command = nullptr;
    std::string dataDir;
    CLI::Option* dataDirOpt = nullptr;

    void Add(CLI::App& cli) {
        command = cli.add_subcommand("notifications",
                                     "List the local notifications the game has scheduled");
        dataDirOpt = command->add_option("--data-dir", dataDir, "Directory of the stored progress")
                         ->type_name("DIR");
    }
    int Run() const { return app::RunListNotifications(dataDir); }
};

// Parses the command line; an exit code when the run ends here (help, or a line that does not
// parse), nothing when it goes on.
std::optional<int> Parse(CLI::App& cli, int argc, char** argv) {
    try {
        // Must come before the parse, which would take the following flag as the value and then
        // complain about something else or not at all.
        if (const std::string taken = FlagTakenAsValue(cli, argc, argv); !taken.empty())
            return UsageFailure(taken);
        // The handlers below go from the special to the general: the help, extras and mismatch
        // errors all derive from ParseError, so that one has to stay last or it would catch them
        // first.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ExtrasError& e) {
        std::string what = e.what();
        // Strips CLI11's own introduction, in the singular or the plural, so that only the
        // unexpected words are left for the message. If neither prefix matches, the whole text is
        // kept.
        for (const char* prefix : {"The following argument was not expected: ",
                                   "The following arguments were not expected: "}) {
            if (what.rfind(prefix, 0) == 0) what = what.substr(std::string(prefix).size());
        }
        std::string mistyped = MistypedFlag(cli, argc, argv);
        return UsageFailure((mistyped.empty() ? "unknown option or argument " + what : mistyped) +
                            " (maskrun --help lists the options)");
    } catch (const CLI::ArgumentMismatch& e) {
        // Replaces the library's wording with the flag and a short rule, for example "--level:
        // needs a value". When the text does not start with a flag it is printed unchanged.
        const std::string flag = FlagOf(e.what());
        return UsageFailure(flag.empty() ? std::string(e.what()) : flag + ": needs a value");
    } catch (const CLI::ParseError& e) {
        return UsageFailure(e.what());
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    CLI::App cli{"maskrun - a one-finger runner game"};
    // A flag given twice takes its last value, as most command lines do.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The default policy above has to be set before any Add: CLI11 copies it into an option or a
    // subcommand when that is created, so a later change would not reach them. The command objects
    // live to the end of Run, as the references and pointers they share with cli require.
    PlayCommand play;
    play.Add(cli);
    ValidateCommand validate;
    validate.Add(cli);
    BalanceCommand balance;
    balance.Add(cli);
    SoakCommand soak;
    soak.Add(cli);
    RenderLevelCommand renderLevel;
    renderLevel.Add(cli);
    NotificationsCommand notifications;
    notifications.Add(cli);

    // Tests whether there is a code, not its value: help ends the run with 0, and that 0 must
    // still return here.
    if (const std::optional<int> code = Parse(cli, argc, argv)) return *code;
    try {
        // Flags that name a file or folder need a name, not an empty word.
        for (const CLI::Option* opt :
             {play.inputOpt, play.dataDirOpt, play.sceneOpt, play.reportOpt, play.assetsOpt,
              play.remoteOpt, play.screenshotOpt, validate.assetsOpt, notifications.dataDirOpt,
              balance.assetsOpt, soak.assetsOpt, renderLevel.outOpt, renderLevel.assetsOpt}) {
            // Looks only at flags that were given, so a --data-dir left out may stay empty while
            // --data-dir="" is an error. The throw is caught below like those from the number
            // checks.
            if (opt->count() > 0 && opt->as<std::string>().empty())
                throw UsageError(opt->get_name() + ": needs a value");
        }
        // The first parsed subcommand in this order decides the run and its exit code. The play's
        // own values are checked only when there is none, so Check comes last.
        if (validate.command->parsed()) return validate.Run();
        if (renderLevel.command->parsed()) return renderLevel.Run();
        if (balance.command->parsed()) return balance.Run();
        if (soak.command->parsed()) return soak.Run();
        if (notifications.command->parsed()) return notifications.Run();
        play.Check();
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    // Reached only without a subcommand and with options that passed Check. Running out of memory
    // here or in a subcommand is not caught in this function and goes up to main.
    return app::RunGame(play.options);
}

}  // namespace
