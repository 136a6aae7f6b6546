// `maskrun render-level` draws Level5 from above: the finish (the white line and the red avenue
// beyond it) in the last strip, and each melter in its own lane in its colour with the other
// lane free of it. Strips are 120 px wide (about 12 m, the track's middle at 60 px).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

using Pixel = std::function<bool(int, int, int)>;

// The melter's dark purple goo.
const Pixel kGoo = [](int r, int g, int b) { return b > 110 && b > g + 25 && r > g && g < 110; };
const Pixel kRed = [](int r, int g, int b) { return r > 200 && g < 100 && b < 130; };
const Pixel kWhite = [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; };

class LevelMap : public testsupport::ExecutableRun {
protected:
    // Share of the pixels of strip `strip` between x0 and x1 (pixels from the strip's left)
    // over its whole height that match.
    double Share(int strip, int x0, int x1, const Pixel& pred) const {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load((dir_ / "map.png").string().c_str(), &w, &h, &n, 3);
        if (!px) return -1.0;
        int count = 0, total = 0;
        for (int y = 0; y < h; ++y)
            for (int x = strip * 120 + x0; x < std::min(strip * 120 + x1, w); ++x) {
                const unsigned char* p = px + (y * w + x) * 3;
                count += pred(p[0], p[1], p[2]);
                ++total;
            }
        stbi_image_free(px);
        return total ? static_cast<double>(count) / total : 0.0;
    }
    int Draw(const std::string& args) {
        const std::string cmd = std::string(MASKRUN_EXECUTABLE) + " render-level " + args +
                                " --assets '" + MASKRUN_ASSETS_DIR + "' >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LevelMap, TheFinishAndTheMeltersShowInTheirColoursAndLanes) {
    ASSERT_EQ(Draw("5 --out '" + (dir_ / "map.png").string() + "'"), 0);
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info((dir_ / "map.png").string().c_str(), &w, &h, &n));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 900);
    // The finish: the avenue's carpet and the finish line across the middle of the last strip.
    EXPECT_GT(Share(3, 45, 75, kRed), 0.1);
    EXPECT_GT(Share(3, 40, 80, kWhite), 0.005);
    EXPECT_LT(Share(0, 45, 75, kRed), 0.01) << "no finish at the start";
    // The first two melters (x 1.9 at z 30, x -1.9 at z 54) in the right and left lanes of the
    // first strip, the third (x -1.9, z 110) in the left lane of the second, its right lane free.
    EXPECT_GT(Share(0, 68, 80, kGoo), 0.02);
    EXPECT_GT(Share(0, 40, 52, kGoo), 0.02);
    EXPECT_GT(Share(1, 40, 52, kGoo), 0.02);
    EXPECT_LT(Share(1, 68, 80, kGoo), 0.005);
}

TEST_F(LevelMap, BadArgumentsAreRefused) {
    for (const std::string& args :
         {std::string("0 --out x.png"), std::string("1 --out x.txt"), std::string("1")}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Draw(args), 2);
    }
}

TEST_F(LevelMap, ALevelOutsideTheBuildIsRefusedWithTheBuildsLevels) {
    // The game would wrap the level round to the list's start; a map must not pass for it.
    const std::string map = (dir_ / "map.png").string();
    const auto r =
        testsupport::RunCommand(std::string(MASKRUN_EXECUTABLE) + " render-level 1000 --out '" +
                                map + "' --assets '" + MASKRUN_ASSETS_DIR + "' 2>&1");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("level 1000 is not in the build: its levels are 1 to "),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("(1 Level1, 2 Level2"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(map));
}

}  // namespace
