// The playground's scripted run through the real executable, seen through the interface: value
// pop-ups show over the masks once the player holds the screen, one per gain, the pool used in
// turn; and the head-up display is on screen during the run.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

const std::string kScript = std::string(MASKRUN_ASSETS_DIR) + "/input/playground.input";

class HudScenario : public testsupport::ExecutableRun {};

TEST_F(HudScenario, EveryGainAfterTheFirstHoldPopsUpOverItsMaskInTurn) {
    const testsupport::RunResult r = Run("--scene Playground --input '" + kScript + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    long firstHold = -1;
    int gains = 0;
    for (const auto& e : r.report["events"]) {
        if (e["name"] == "TouchHold" && firstHold < 0) firstHold = e["frame"];
        if (e["name"] == "ItemCollectText" && firstHold >= 0 && e["frame"] > firstHold &&
            e["arg"].is_number_integer() && e["arg"].get<int>() > 0)
            ++gains;
    }
    const json& popUps = r.report["popUps"];
    ASSERT_GT(gains, 5);
    ASSERT_EQ(static_cast<int>(popUps.size()), gains);
    for (size_t i = 0; i < popUps.size(); ++i) {
        const json& p = popUps[i];
        EXPECT_GT(p["frame"].get<long>(), firstHold);
        EXPECT_EQ(p["object"], "Pop-up " + std::to_string(i % 4)) << "pool used out of turn";
        EXPECT_FALSE(p["text"].get<std::string>().empty());
        // Over the course, above the masks' height.
        EXPECT_GT(p["position"][1].get<float>(), 2.0f);
    }
    EXPECT_TRUE(r.report["coinBursts"].is_array());
}

TEST_F(HudScenario, HeadUpDisplayIsOnScreenDuringTheRun) {
    const std::string shot = (dir_ / "hud.png").string();
    ASSERT_EQ(
        Run("--scene Playground --input '" + kScript + "' --frames 200 --screenshot '" + shot + "'")
            .exitCode,
        0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    if (!px) GTEST_SKIP() << "no screenshot (no offscreen GL ES 3 context)";
    ASSERT_EQ(w, 540);
    // The dark panels of the level label and the coin counter in the top row (14 to 64 px),
    // with light text and a gold coin in them; the sky elsewhere at that height is light blue.
    int dark = 0, light = 0, gold = 0;
    for (int y = 18; y < 60; ++y)
        for (int x = 190; x < 520; ++x) {
            const unsigned char* p = px + (y * w + x) * 3;
            dark += p[0] < 90 && p[1] < 100 && p[2] < 140;
            light += p[0] > 220 && p[1] > 220 && p[2] > 220;
            gold += p[0] > 220 && p[1] > 150 && p[1] < 220 && p[2] < 80;
        }
    stbi_image_free(px);
    EXPECT_GT(dark, 5000);
    EXPECT_GT(light, 400);
    EXPECT_GT(gold, 300);
}

}  // namespace
