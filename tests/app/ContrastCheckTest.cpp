// The contrast rule of `maskrun validate`: the luminance ratio itself, and a copy of the assets
// with Level1's colours changed one way at a time so that something a player must see vanishes
// into the track or the sky. Each is reported naming the object, what it is and the backdrop.
#include "app/ContrastCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ExecutableRun.h"
#include "tests/support/PlantedAssets.h"

namespace {

namespace fs = std::filesystem;

TEST(ContrastRatio, RunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
    const float white = app::RelativeLuminance(1, 1, 1);
    const float black = app::RelativeLuminance(0, 0, 0);
    EXPECT_NEAR(white, 1.0f, 1e-5f);
    EXPECT_NEAR(black, 0.0f, 1e-5f);
    EXPECT_NEAR(app::ContrastRatio(white, black), 21.0f, 1e-3f);
    EXPECT_NEAR(app::ContrastRatio(black, white), 21.0f, 1e-3f) << "in either order";
    const float grey = app::RelativeLuminance(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(app::ContrastRatio(grey, grey), 1.0f, 1e-5f);
    // Green weighs most, blue least: a full green is far brighter than a full blue.
    EXPECT_GT(app::RelativeLuminance(0, 1, 0), 5.0f * app::RelativeLuminance(0, 0, 1));
    // Values beyond the display's range are taken as its ends.
    EXPECT_NEAR(app::RelativeLuminance(2, 2, 2), white, 1e-5f);
}

class ContrastCheck : public testsupport::ExecutableRun {
protected:
    // Copies the shipped assets with `from` replaced by `to` in Level1's scene file.
    fs::path Planted(const std::string& from, const std::string& to) {
        return testsupport::PlantedAssets(dir_, "scenes/Level1.scene", from, to);
    }
};

TEST_F(ContrastCheck, WhatVanishesIntoTheTrackOrTheSkyIsNamedWithItsRatio) {
    const std::string track = R"("name": "Track", "baseColor": [0.3, 0.45, 0.78])";
    const std::string sky = R"("skyHorizon": [0.64, 0.8, 0.97])";
    const std::string level = "scenes/Level1.scene: object '";
    const struct {
        const char* fault;
        std::string from, to;
        std::vector<std::string> lines;  // each is the start of a line of the output
    } cases[] = {
        {"a track of the head-up panels' own navy",
         track,
         R"("name": "Track", "baseColor": [0.1, 0.12, 0.22])",
         {level + "Settings Button': head-up panel (colour 0.08, 0.10, 0.18 at 60%) stands only "}},
        {"a night sky of that navy",
         sky,
         R"("skyHorizon": [0.1, 0.12, 0.22])",
         {level + "Settings Button': head-up panel (colour 0.08, 0.10, 0.18 at 60%) stands only "}},
        {"a track as pale as the masks",
         track,
         R"("name": "Track", "baseColor": [1.0, 1.0, 0.96])",
         {level + "Runner Mask': mask face (material 'MaskBody') stands only "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const testsupport::RunResult r =
            testsupport::RunCommand(std::string(MASKRUN_EXECUTABLE) + " validate --assets '" +
                                    Planted(c.from, c.to).string() + "' 2>&1");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        for (const std::string& line : c.lines)
            EXPECT_NE(("\n" + r.output).find("\n" + line), std::string::npos) << line << "\n"
                                                                              << r.output;
        EXPECT_NE(r.output.find("(needs "), std::string::npos) << "the rule's ratio is stated";
    }
}

}  // namespace
