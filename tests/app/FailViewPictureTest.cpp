// A lost level seen as the player sees it, through the real executable: the bad bot runs into
// a higher mask in Level3, and half a second after the fail screen shows, the picture behind it
// is the dimmed course with the crash in view (not a flat fill from a camera that sank into the
// track), and nothing of the head-up display shows through.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <set>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

class FailViewPicture : public testsupport::ExecutableRun {};

TEST_F(FailViewPicture, TheCrashStaysInViewBehindTheFailScreen) {
    const std::string base = "--level 3 --autoplay=bad --keep-running ";
    const auto first = Run(base + "--seconds 30");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_TRUE(first.report.is_object()) << first.output;
    double shownAt = -1.0;
    for (const auto& s : first.report["screens"])
        if (s["screen"] == "fail" && s["shown"] == true && shownAt < 0) shownAt = s["time"];
    ASSERT_GT(shownAt, 0.0) << "the bad bot did not lose";

    const std::string file = (dir_ / "fail.png").string();
    const auto shot =
        Run(base + "--seconds " + std::to_string(shownAt + 0.5) + " --screenshot '" + file + "'");
    ASSERT_EQ(shot.exitCode, 0) << shot.output;
    if (shot.output.find("cannot render") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context";
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 540);
    // The middle of the picture, between the fail text and the button, where the camera holds
    // the runner and the mask that beat it: the course's many colours, not one fill.
    std::set<int> colours;
    for (int y = 330; y < 700; y += 2)
        for (int x = 0; x < w; x += 2) {
            const unsigned char* p = px + (y * w + x) * 3;
            colours.insert((p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16));
        }
    // The head-up display's level label (white text on its dark pill) has faded away.
    int white = 0;
    for (int y = 14; y < 64; ++y)
        for (int x = 200; x < 340; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    stbi_image_free(px);
    EXPECT_GT(colours.size(), 40u) << colours.size();
    EXPECT_EQ(white, 0);
}

}  // namespace
