// The web page's server (scripts/web-serve) sends the program and its data gzip-compressed to
// a browser that accepts it and raw to one that does not (tests/scripts/web_serve_check.py).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExecutableRun.h"

TEST(WebServe, CompressesForClientsThatAcceptItAndNotForOthers) {
    const std::string check = std::string(MASKRUN_SOURCE_DIR) + "/tests/scripts/web_serve_check.py";
    const testsupport::RunResult r = testsupport::RunCommand("python3 '" + check + "' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
