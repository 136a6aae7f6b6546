// The autoplay bot plays the real levels through the real executable: the good bot wins each
// level for several seeds and the bad bot, steering into the highest mask, loses each; a run is
// repeatable for its seed; the player bot goes where a person would, later and less exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

class AutoplayScenario : public testsupport::ExecutableRun {};

TEST_F(AutoplayScenario, TheBotWinsAndTheBadBotLosesEachLevel) {
    struct Case {
        int level;
        const char* scene;
    };
    for (const Case c : {Case{1, "Level1"}, Case{2, "Level2"}}) {
        for (int seed : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.scene) + " seed " + std::to_string(seed));
            const std::string common =
                "--level " + std::to_string(c.level) + " --seed " + std::to_string(seed);
            const testsupport::RunResult won = Run(common + " --autoplay");
            ASSERT_EQ(won.exitCode, 0) << won.output;
            EXPECT_EQ(won.report["scene"], c.scene);
            EXPECT_EQ(won.report["outcome"], "success");
            EXPECT_EQ(Count(won.report, "LevelFail"), 0);
            EXPECT_GT(won.report["runnerLevel"].get<int>(), 1);
            EXPECT_GT(Count(won.report, "AddCollactableToStack"), 0) << "the bot took nothing";

            const testsupport::RunResult lost = Run(common + " --autoplay=bad");
            ASSERT_EQ(lost.exitCode, 0) << lost.output;
            EXPECT_EQ(lost.report["scene"], c.scene);
            EXPECT_EQ(lost.report["outcome"], "fail");
            EXPECT_EQ(Count(lost.report, "LevelEnd"), 0);
            EXPECT_EQ(lost.report["levelAfter"], c.level) << "a lost level keeps the stored one";
        }
    }
}

TEST_F(AutoplayScenario, TheBotSteersOffTheMiddleAndBack) {
    // Holding the middle also wins; the bot must move to take what the side lanes offer and
    // come back, or it is not steering at all.
    const testsupport::RunResult r = Run("--autoplay --trace Runner --trace-every 10");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    float least = 0, most = 0, last = 1;
    for (const auto& t : r.report["trace"]) {
        const float x = t["position"][0].get<float>();
        least = std::min(least, x);
        most = std::max(most, x);
        last = x;
    }
    EXPECT_LT(least, -1.5f);
    EXPECT_GT(most, 1.5f);
    EXPECT_NEAR(last, 0.0f, 0.3f) << "the bot centres at the finish";
}

// Level3 opens with the face in the right lane and a saw in that lane at 36 m, bills on the
// left beside it. Every player goes right for the face and is on the left at the saw; the
// player bot gets to the right lane later than the good bot (it reacts after a delay), and
// where it runs differs from seed to seed (its aim misses by its own amount).
TEST_F(AutoplayScenario, ThePlayerBotGoesWhereAPersonWouldLaterAndLessExactly) {
    struct Path {
        int firstRight = -1;  // first traced frame with the runner right of x 1
        float atFace = 0.0f;  // x at z 20, among the pieces
        float atSaw = 0.0f;   // x at z 36, beside the saw
    };
    auto play = [&](const std::string& style, int seed) {
        std::filesystem::remove_all(dir_ / "data");
        const testsupport::RunResult r =
            Run("--level 3 --seed " + std::to_string(seed) + " --autoplay=" + style +
                " --seconds 8 --trace Runner --trace-every 2");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Path path;
        bool face = false, saw = false;
        for (const auto& t : r.report["trace"]) {
            const float x = t["position"][0].get<float>(), z = t["position"][2].get<float>();
            if (path.firstRight < 0 && x > 1.0f) path.firstRight = t["frame"].get<int>();
            if (!face && z >= 20.0f) {
                path.atFace = x;
                face = true;
            }
            if (!saw && z >= 36.0f) {
                path.atSaw = x;
                saw = true;
            }
        }
        EXPECT_TRUE(face && saw) << "the run reached the saw";
        return path;
    };
    const Path good = play("good", 1);
    ASSERT_GT(good.firstRight, 0);
    std::set<float> atFace;
    for (int seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Path player = play("player", seed);
        EXPECT_GT(player.firstRight, good.firstRight) << "it reacts later than the good bot";
        EXPECT_GT(player.atFace, 1.2f) << "in the right lane for the face";
        EXPECT_LT(player.atSaw, -1.2f) << "in the left lane beside the saw";
        atFace.insert(player.atFace);
    }
    EXPECT_GE(atFace.size(), 2u) << "every seed runs the same line";
}

TEST_F(AutoplayScenario, ARunIsRepeatableForItsSeed) {
    const testsupport::RunResult a = Run("--level 2 --seed 5 --autoplay");
    std::filesystem::remove_all(dir_ / "data");  // the second run starts from nothing stored too
    const testsupport::RunResult b = Run("--level 2 --seed 5 --autoplay");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    ASSERT_EQ(b.exitCode, 0) << b.output;
    EXPECT_EQ(a.report["frames"], b.report["frames"]);
    EXPECT_EQ(a.report["coins"], b.report["coins"]);
    EXPECT_TRUE(a.report["events"] == b.report["events"]) << "the two runs' events differ";
}

TEST_F(AutoplayScenario, AnUnknownStyleOrAScriptBesideTheBotIsRefused) {
    for (const char* args : {"--autoplay=sideways", "--autoplay --input x.input"}) {
        SCOPED_TRACE(args);
        const testsupport::RunResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find("--autoplay"), std::string::npos) << r.output;
    }
}

}  // namespace
