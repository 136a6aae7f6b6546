// Plays the bonus stage three times through the real executable, once with each of its input
// scripts, and checks from the reports that a swipe starts the run, the timing bar decides
// green, yellow or red according to when the player tapped (or that they did not), the mask
// lands on that colour's target and the stage pays that target's amount before it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

class BonusScenario : public testsupport::ExecutableRun {
protected:
    // The object's last traced position before `frame` (the whole trace when negative).
    static std::vector<float> LastPosition(const json& report, const std::string& name,
                                           long before = -1) {
        std::vector<float> out;
        for (const auto& t : report["trace"]) {
            if (before >= 0 && t["frame"].get<long>() >= before) break;
            if (t["name"] == name) out = t["position"].get<std::vector<float>>();
        }
        return out;
    }
    static float Across(const std::vector<float>& a, const std::vector<float>& b) {
        return std::hypot(a[0] - b[0], a[2] - b[2]);
    }
    static const json* First(const json& report, const std::string& event) {
        for (const auto& e : report["events"])
            if (e["name"] == event) return &e;
        return nullptr;
    }
};

TEST_F(BonusScenario, EachBarColourThrowsToItsTargetAndPaysItsAmount) {
    struct Case {
        const char* script;
        const char* target;
        float lowest, highest;  // the decision value's band
        int pays;
    };
    const Case cases[] = {
        {"bonus-green.input", "Green Target", 0.886f, 1.0f, 50},
        {"bonus-yellow.input", "Yellow Target", 0.48f, 0.886f, 20},
        {"bonus-red.input", "Red Target", 0.0f, 0.48f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string script = std::string(MASKRUN_ASSETS_DIR) + "/input/" + c.script;
        const testsupport::RunResult r =
            Run("--scene Bonus --input '" + script + "' --trace 'Bonus Mask," + c.target +
                "' --trace-every 1");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        ASSERT_TRUE(r.report.is_object()) << r.output;
        const json& rep = r.report;
        EXPECT_EQ(rep["outcome"], "success");

        // The run starts with a swipe, which the gesture handler reports as such.
        const json* gesture = First(rep, "PlayerInputDecided");
        ASSERT_NE(gesture, nullptr);
        EXPECT_EQ((*gesture)["arg"]["name"], "SwipeRight");

        // One decision, in this colour's band (strictly above its lower edge).
        ASSERT_EQ(Count(rep, "TapTimingDecisionComplete"), 1);
        const float value = First(rep, "TapTimingDecisionComplete")->at("arg").get<float>();
        if (c.lowest > 0.0f) {
            EXPECT_GT(value, c.lowest);
        } else {
            EXPECT_EQ(value, 0.0f);  // no tap: the bar ran out
        }
        EXPECT_LE(value, c.highest);

        // The mask flew onto that target (it was there just before the pay-out), then rests on
        // it; the stage paid once, that target's amount.
        ASSERT_EQ(Count(rep, "CoinEarned"), 1);
        const long paid = First(rep, "CoinEarned")->at("frame").get<long>();
        const std::vector<float> arriving = LastPosition(rep, "Bonus Mask", paid);
        const std::vector<float> padThen = LastPosition(rep, c.target, paid);
        ASSERT_EQ(arriving.size(), 3u);
        ASSERT_EQ(padThen.size(), 3u);
        EXPECT_LT(Across(arriving, padThen), 0.9f);  // over the disc (the smallest has radius 0.9)
        EXPECT_LT(std::abs(arriving[1] - padThen[1]), 0.6f);
        const std::vector<float> mask = LastPosition(rep, "Bonus Mask");
        const std::vector<float> pad = LastPosition(rep, c.target);
        ASSERT_EQ(mask.size(), 3u);
        ASSERT_EQ(pad.size(), 3u);
        EXPECT_LT(Across(mask, pad), 0.2f);
        EXPECT_NEAR(mask[1] - pad[1], 0.4f, 0.1f);  // resting on it
        // The stage is played outside the level cycle: it pays into the run's own balance and
        // leaves the player's stored coins as they were.
        EXPECT_EQ(rep["coins"].get<int>() - rep["coinsBefore"].get<int>(), c.pays);
        EXPECT_EQ(rep["coinsAfter"], rep["coinsBefore"]);
        EXPECT_EQ(Count(rep, "LevelEnd"), 1);
    }
}

TEST_F(BonusScenario, AProcessStoppedBetweenTheLandingAndTheEndIsPaidOnceAndGoesOn) {
    // A player whose cycle owes the bonus stage after level 4.
    const auto seed = [this] {
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
        auto store = engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dir_ / "data"));
        store->SetInt("CurrentLevel", 5);
        store->SetInt("BonusStagesPlayed", 0);
        store->SetInt("CurrentCoin", 100);
    };
    seed();
    const auto whole = Run("--autoplay");
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    ASSERT_EQ(whole.report["scene"], "Bonus");
    ASSERT_EQ(whole.report["outcome"], "success");
    const json* landed = First(whole.report, "OtherCurrencyEarned");
    const json* ended = First(whole.report, "LevelEnd");
    ASSERT_TRUE(landed && ended);
    const long landing = (*landed)["frame"].get<long>();
    ASSERT_GT((*ended)["frame"].get<long>(), landing + 30);

    // The same play stopped half a second after the landing, before the stage's end.
    seed();
    const auto cut = Run("--autoplay --frames " + std::to_string(landing + 30));
    ASSERT_EQ(cut.exitCode, 0) << cut.output;
    ASSERT_EQ(cut.report["scene"], "Bonus");
    EXPECT_NE(cut.report["outcome"], "success");
    EXPECT_EQ(Count(cut.report, "OtherCurrencyEarned"), 1);
    EXPECT_EQ(cut.report["coinsAfter"], 150);

    const auto next = Run("--autoplay --seconds 1");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["scene"], "Level5") << "the bonus stage played again";
    EXPECT_EQ(next.report["levelBefore"], 5);
    EXPECT_EQ(next.report["coinsBefore"], 150);
    EXPECT_EQ(Count(next.report, "OtherCurrencyEarned"), 0);
}

}  // namespace
