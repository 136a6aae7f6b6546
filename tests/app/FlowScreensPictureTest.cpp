// Renders the ScreensFixture scene offscreen before and after its end and checks the pictures: the
// success screen (gold title, blue NEXT button and, without an ad network, the note that no ad
// is available in place of the green GET button) and the fail screen (red title, orange RETRY
// button) are on screen only once the level is over, and the head-up label is gone.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

using Pixel = std::function<bool(int, int, int)>;

// Share of the pixels of a region (x0, y0, x1, y1 from the top left, 540 x 960) that match.
double Share(const std::string& file, int x0, int y0, int x1, int y1, const Pixel& pred) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!px) return -1.0;
    int count = 0, total = 0;
    for (int y = y0; y < std::min(y1, h); ++y)
        for (int x = x0; x < std::min(x1, w); ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            count += pred(p[0], p[1], p[2]);
            ++total;
        }
    stbi_image_free(px);
    return total ? static_cast<double>(count) / total : 0.0;
}

const Pixel kGold = [](int r, int g, int b) { return r > 200 && g > 160 && b < 110; };
const Pixel kGreen = [](int r, int g, int b) { return g > 150 && r < 110 && b < 120; };
const Pixel kBlue = [](int r, int g, int b) { return b > 190 && r < 110 && g > 90 && g < 160; };
const Pixel kRed = [](int r, int g, int b) { return r > 200 && g < 120 && b < 110; };
const Pixel kOrange = [](int r, int g, int b) { return r > 210 && g > 90 && g < 150 && b < 70; };
const Pixel kWhite = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
const Pixel kPale = [](int r, int g, int b) { return r > 150 && g > 150 && b > 190 && b - r > 15; };

class FlowScreensPicture : public testsupport::ExecutableRun {
protected:
    // Renders ScreensFixture after `seconds`; false (and the test skipped) without an offscreen
    // context.
    bool Render(double seconds, const std::string& file, const std::string& assets) {
        const auto r = Run("--scene ScreensFixture --level 3 --keep-running --seconds " +
                               std::to_string(seconds) + " --screenshot '" + file + "'",
                           assets);
        if (r.exitCode == 3 && r.output.find("cannot render") != std::string::npos) return false;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return true;
    }
    std::string FailingAssets() {
        const fs::path assets = dir_ / "assets";
        fs::copy(MASKRUN_ASSETS_DIR, assets, fs::copy_options::recursive);
        const fs::path scene = assets / "scenes" / "ScreensFixture.scene";
        std::ifstream in(scene);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "\"seconds\": 5}";
        text.replace(text.find(from), from.size(), "\"seconds\": 5, \"fail\": true}");
        std::ofstream(scene) << text;
        return assets.string();
    }
};

// Regions of the 540 x 960 picture (top left origin).
constexpr int kTitle[] = {60, 130, 480, 175};
constexpr int kGet[] = {120, 530, 420, 600};
constexpr int kNoAd[] = {110, 550, 430, 580};
constexpr int kNext[] = {140, 655, 400, 715};
constexpr int kFailTitle[] = {100, 145, 440, 190};
constexpr int kRetry[] = {130, 755, 410, 825};
constexpr int kHudLabel[] = {170, 45, 370, 90};

TEST_F(FlowScreensPicture, SuccessScreenAppearsOnlyAfterTheLevelEnds) {
    const std::string during = (dir_ / "during.png").string();
    const std::string after = (dir_ / "after.png").string();
    if (!Render(3.0, during, MASKRUN_ASSETS_DIR)) GTEST_SKIP() << "no offscreen GL ES 3 context";
    ASSERT_TRUE(Render(7.0, after, MASKRUN_ASSETS_DIR));
    auto share = [](const std::string& f, const int* r, const Pixel& p) {
        return Share(f, r[0], r[1], r[2], r[3], p);
    };
    EXPECT_LT(share(during, kTitle, kGold), 0.01);
    EXPECT_LT(share(during, kNext, kBlue), 0.01);
    EXPECT_GT(share(during, kHudLabel, kWhite), 0.05);  // the level label while playing
    EXPECT_GT(share(after, kTitle, kGold), 0.08);       // text strokes, not a filled box
    EXPECT_LT(share(after, kGet, kGreen), 0.01);        // no ad network: no ad button
    EXPECT_GT(share(after, kNoAd, kPale), 0.05);
    EXPECT_GT(share(after, kNext, kBlue), 0.6);
    EXPECT_LT(share(after, kHudLabel, kWhite), 0.01);  // the head-up display is hidden
}

TEST_F(FlowScreensPicture, FailScreenShowsRetry) {
    const std::string assets = FailingAssets();
    const std::string after = (dir_ / "fail.png").string();
    if (!Render(7.0, after, assets)) GTEST_SKIP() << "no offscreen GL ES 3 context";
    EXPECT_GT(Share(after, kFailTitle[0], kFailTitle[1], kFailTitle[2], kFailTitle[3], kRed), 0.08);
    EXPECT_GT(Share(after, kRetry[0], kRetry[1], kRetry[2], kRetry[3], kOrange), 0.6);
    EXPECT_LT(Share(after, kTitle[0], kTitle[1], kTitle[2], kTitle[3], kGold), 0.01);
}

}  // namespace
