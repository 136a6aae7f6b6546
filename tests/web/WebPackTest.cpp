// What the web page's data file is packed from (scripts/web-pack): JSON assets without
// whitespace but with their strings and numbers as written, other files unchanged, no touch
// scripts, the interface font cut to the characters the interface draws, and a broken file
// refused by name (tests/scripts/web_pack_check.py).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExecutableRun.h"

TEST(WebPack, PacksTheAssetsLeanAndRefusesBrokenFiles) {
    const std::string check = std::string(MASKRUN_SOURCE_DIR) + "/tests/scripts/web_pack_check.py";
    const testsupport::RunResult r = testsupport::RunCommand("python3 '" + check + "' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
