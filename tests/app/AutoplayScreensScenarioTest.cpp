// The autoplay bot goes on through the screens that end a level by tapping their buttons
// through the same touches a player gives: NEXT after a win loads the next level of the list,
// RETRY after a fail plays the same level again.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

class AutoplayScreensScenario : public testsupport::ExecutableRun {
protected:
    // The frame at which a screen was first shown, -1 when never.
    static long ShownAt(const json& report, const std::string& screen) {
        for (const auto& s : report["screens"])
            if (s["screen"] == screen && s["shown"].get<bool>()) return s["frame"].get<long>();
        return -1;
    }
};

TEST_F(AutoplayScreensScenario, AWonLevelGoesOnToTheNextThroughTheSuccessScreen) {
    // The good bot wins level 1 and, given time, taps NEXT: level 2 loads and is begun.
    const testsupport::RunResult r = Run("--autoplay --keep-running --seconds 75");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& scenes = r.report["scenes"];
    ASSERT_GE(scenes.size(), 3u) << r.report["scenes"].dump();
    EXPECT_EQ(scenes[1], "Level1");
    EXPECT_EQ(scenes[2], "Level2") << "NEXT loads the next level";
    EXPECT_GT(ShownAt(r.report, "success"), 0);
    EXPECT_EQ(r.report["levelAfter"], 2);
    // The next level was started by the bot's first touch there, after the tap.
    int touches = 0;
    for (const auto& e : r.report["events"])
        touches += e["name"] == "TouchBegin";
    EXPECT_GE(touches, 2) << "the bot did not start the next level";
}

TEST_F(AutoplayScreensScenario, ALostLevelIsPlayedAgainThroughTheFailScreen) {
    const testsupport::RunResult r = Run("--autoplay=bad --keep-running --seconds 45");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(r.report.is_object()) << r.output;
    const json& scenes = r.report["scenes"];
    ASSERT_GE(scenes.size(), 3u) << scenes.dump();
    EXPECT_EQ(scenes[1], "Level1");
    EXPECT_EQ(scenes[2], "Level1") << "RETRY plays the lost level again";
    EXPECT_GT(ShownAt(r.report, "fail"), 0);
    EXPECT_EQ(r.report["levelAfter"], 1) << "a lost level keeps the stored level";
}

}  // namespace
