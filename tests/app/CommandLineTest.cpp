// The command line of the real executable: every bad input is refused before anything plays,
// with a message that names the flag, its rule and the value given, and exit code 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

using testsupport::RunResult;

class CommandLineTest : public testsupport::ExecutableRun {
protected:
    // Replaces {dir} in an argument list with the test's own folder.
    std::string Expand(std::string text) const {
        // Each search starts again from the front, so the loop ends only because the folder's own
        // path does not contain the placeholder. The 5 is the placeholder's length.
        for (size_t at; (at = text.find("{dir}")) != std::string::npos;)
            text.replace(at, 5, dir_.string());
        return text;
    }
};

TEST_F(CommandLineTest, BadInputsAreRefusedWithTheirRuleAndExitCodeTwo) {
    // Each file is written through a temporary stream, which is closed at the end of its
    // statement, so the content is on disk before the executable reads it.
    std::ofstream(dir_ / "list.json") << "[1, 2]";
    std::ofstream(dir_ / "broken.json") << "{\"game_speed\": ";
    // The fault sits on the third line, after a blank one, and the expected message says 3: blank
    // lines count towards the line number.
    std::ofstream(dir_ / "bad.input") << "frame 1 0 began 1 1\n\nframe x 0 moved 1 2\n";
    // Well-formed as JSON grammar, but 1e999 is beyond the range of a double; the file must be
    // refused rather than read as infinity.
    std::ofstream(dir_ / "huge_number.json") << "{\"game_speed\": 1e999}";
    // The object is level 1 and its text before the first bracket takes 6 columns. The 64th
    // bracket therefore opens level 65 at column 6 + 64 = 70, which is the column the expected
    // message gives for the limit of 64.
    std::ofstream(dir_ / "deep.json")
        << "{\"a\": " << std::string(5000, '[') << std::string(5000, ']') << "}";
    fs::create_directories(dir_ / "folder.input");
    // Opening a fifo for reading normally blocks until a writer appears, and none ever does here,
    // so the file's type has to be checked before it is opened or the run would hang.
    ASSERT_EQ(mkfifo((dir_ / "fifo.input").c_str(), 0600), 0);
    struct Case {
        std::string args;
        std::string message;
    };
    // Each message is the start of the expected complaint, not always all of it. A number that is
    // malformed or too small gets the plain rule, one too large for an int gets the full range,
    // and an overlong value is quoted cut short. A flag followed by another flag counts as having
    // no value.
    const std::vector<Case> cases = {
        {"--level 0", "--level: must be a whole number ≥ 1 (got '0')"},
        {"--level two", "--level: must be a whole number ≥ 1 (got 'two')"},
        {"--level 1.5", "--level: must be a whole number ≥ 1 (got '1.5')"},
        {"--level 1000000000000000000000000000000000000000",
         "--level: must be a whole number from 1 to 2147483647 (got '100000000000000000000...')"},
        {"--level", "--level: needs a value"},
        {"--frames -1", "--frames: must be a whole number ≥ 0 (got '-1')"},
        {"--seconds soon", "--seconds: must be a number ≥ 0 (got 'soon')"},
        {"--seconds nan", "--seconds: must be a number ≥ 0 (got 'nan')"},
        {"--seconds inf", "--seconds: must be a number ≥ 0 (got 'inf')"},
        {"--seconds 1e999", "--seconds: must be a number ≥ 0 (got '1e999')"},
        {"--seed -1", "--seed: must be a whole number from 0 to 4294967295 (got '-1')"},
        {"--trace-every 0", "--trace-every: must be a whole number ≥ 1 (got '0')"},
        {"--width 8", "--width: must be a whole number from 16 to 8192 (got '8')"},
        {"--height 9000", "--height: must be a whole number from 16 to 8192 (got '9000')"},
        {"--render-scale 0.5",
         "--render-scale: must be auto, off or a number from 0.6 to 1 (got '0.5')"},
        {"--render-scale 1.2",
         "--render-scale: must be auto, off or a number from 0.6 to 1 (got '1.2')"},
        {"--render-scale Auto",
         "--render-scale: must be auto, off or a number from 0.6 to 1 (got 'Auto')"},
        {"--input ''", "--input: needs a value"},
        {"--input '{dir}/missing.input'", "--input: cannot read '{dir}/missing.input'"},
        {"--input '{dir}/folder.input'", "--input: '{dir}/folder.input' is not a regular file"},
        {"--input '{dir}/fifo.input'", "--input: '{dir}/fifo.input' is not a regular file"},
        {"--input /dev/zero", "--input: '/dev/zero' is not a regular file"},
        {"--input '{dir}/bad.input'", "{dir}/bad.input:3: frame number 'x' is not a whole number"},
        {"--scene playground",
         "no scene 'playground' in the build; did you mean 'Playground'? The build's scenes: "
         "Start, "},
        {"--scene Nowhere",
         "no scene 'Nowhere' in the build. The build's scenes: Start, Level1 to Level30, "
         "ScreensFixture,"},
        {"--screenshot '{dir}/shot.gif'",
         "--screenshot: '{dir}/shot.gif' must end in .png, .jpg (or .jpeg) or .bmp"},
        {"--remote-config '{dir}/missing.json'",
         "--remote-config: cannot read '{dir}/missing.json'"},
        {"--remote-config '{dir}/list.json'",
         "--remote-config: '{dir}/list.json' must hold one JSON object of key: value"},
        {"--remote-config '{dir}/broken.json'",
         "--remote-config: '{dir}/broken.json' is not valid JSON"},
        {"--remote-config '{dir}/huge_number.json'",
         "--remote-config: '{dir}/huge_number.json' is not valid JSON: malformed JSON at line 1"},
        {"--remote-config '{dir}/deep.json'",
         "--remote-config: '{dir}/deep.json' is not valid JSON: malformed JSON at line 1, "
         "column 70: nested deeper than 64 levels"},
        {"--input --seconds 1", "--input: needs a value (got the flag '--seconds')"},
        {"--scene --level 2", "--scene: needs a value (got the flag '--level')"},
        {"--fly", "unknown option or argument --fly (maskrun --help"},
        {"--headles", "unknown option --headles; did you mean '--headless'? (maskrun --help"},
        {"--Seed 3", "unknown option --Seed; did you mean '--seed'?"},
        {"validate --asets x", "unknown option --asets; did you mean '--assets'?"},
        {"stray", "unknown option or argument stray"},
        {"validate --strict", "unknown option or argument --strict"},
        {"validate --assets", "--assets: needs a value"},
        {"notifications --data-dir ''", "--data-dir: needs a value"},
    };
    for (const Case& c : cases) {
        // The leading frame limit keeps a wrongly accepted case short instead of letting it play
        // on. It also means that subcommands such as validate come after a flag here, and that the
        // case with --frames -1 is a repeated flag whose later value must still be checked.
        const RunResult r = Run("--frames 5 " + Expand(c.args));
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        // The prefix is joined to the message so that the complaint must begin with the flag or
        // fault itself. Both the arguments and the message are expanded, since the output quotes
        // the real path.
        EXPECT_NE(r.output.find("maskrun: " + Expand(c.message)), std::string::npos)
            << c.args << "\n"
            << r.output;
        // A run that goes through prints this word, as the tests below check, so its absence shows
        // that the refusal came first.
        EXPECT_EQ(r.output.find("played"), std::string::npos) << c.args << ": nothing plays";
        // Falling back to defaults is only for the data directory's own config; a file named by
        // flag must be refused instead.
        EXPECT_EQ(r.output.find("using defaults"), std::string::npos) << c.args;
        // Counted in bytes over the whole output, including the folder's path, so neither the
        // 40-digit level nor the list of scenes may be printed at full length.
        EXPECT_LT(r.output.size(), 400u) << c.args << ": one short message\n" << r.output;
    }
}

TEST_F(CommandLineTest, ValidateExitsOneOnProblems) {
    // The folder is never created. Problems found in the assets give exit code 1, which keeps them
    // apart from the 2 of a bad command line.
    const RunResult r = Run("validate --assets '" + (dir_ / "no-assets").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("problem(s)"), std::string::npos) << r.output;
}

TEST_F(CommandLineTest, TheDataDirectorysBadRemoteConfigIsLoggedAndPlayGoesOn) {
    fs::create_directories(dir_ / "data");
    // Valid JSON but an array, the same fault that is refused with code 2 when the file is given
    // by --remote-config. Found in the data directory, it must not stop the game from starting.
    std::ofstream(dir_ / "data" / "remote_config.json") << "[\"not an object\"]";
    const RunResult r = Run("--frames 5");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("remote_config.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("using defaults"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("played"), std::string::npos) << r.output;
}

TEST_F(CommandLineTest, AGoodRemoteConfigFileAndRepeatedFlagsAreAccepted) {
    std::ofstream(dir_ / "remote.json") << "{\"game_speed\": 1.5}";
    // The frame limit is given twice, 5 and then 7, and the report must show 7 frames.
    const RunResult r = Run("--frames 5 --frames 7 --level 2 --remote-config '" +
                            (dir_ / "remote.json").string() + "'");
    // Stops here on failure, because the checks below read the report of a finished run.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["frames"], 7) << "the last value of a repeated flag counts";
    EXPECT_EQ(r.report["levelBefore"], 2);
    // A config that loads is taken silently; these words in the output would mean that it was
    // complained about.
    EXPECT_EQ(r.output.find("remote config"), std::string::npos) << r.output;
}

}  // namespace
