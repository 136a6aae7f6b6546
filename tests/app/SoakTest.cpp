// The soak through the real executable, briefly: levels follow one another in one process
// through the level flow (wins move on, losses are retried), and the figures are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

testsupport::RunResult Soak(const std::string& args) {
    const std::string cmd = std::string(MASKRUN_EXECUTABLE) + " soak --assets '" +
                            MASKRUN_ASSETS_DIR + "' " + args + " 2>&1";
    return testsupport::RunCommand(cmd);
}

TEST(Soak, LevelsFollowOneAnotherInOneProcessAndNothingGrows) {
    const testsupport::RunResult r = Soak("--levels 8");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        r.output, m, std::regex(R"(soak: 8 levels \((\d+) won, (\d+) lost, 0 unended\))")))
        << r.output;
    EXPECT_GE(std::stoi(m[1]), 4) << "the good bot wins its levels";
    EXPECT_GE(std::stoi(m[2]), 2) << "every fourth level is played to lose";
    EXPECT_NE(r.output.find("soak: objects "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stayed flat"), std::string::npos) << r.output;
}

TEST(Soak, ABadLevelCountIsRefused) {
    const testsupport::RunResult r = Soak("--levels 0");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--levels"), std::string::npos) << r.output;
}

}  // namespace
