// Plays the ScreensFixture scene (a placeholder level outside the level list that ends on a
// timer, with the success and fail screens) through the real executable: the screens appear,
// scripted taps on their buttons load the stored level (the fixture moves no level on), and
// with the test ad network an interstitial follows a won level when the pacing allows and a
// rewind replays the level after its rewarded ad.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/ExecutableRun.h"

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Button centres in pixels from the bottom left of the 540 x 960 screen.
constexpr const char* kNext = "270 275";
constexpr const char* kRewind = "270 180";
constexpr const char* kRetry = "270 170";
constexpr const char* kGetMore = "270 395";

class FlowScenario : public testsupport::ExecutableRun {
protected:
    // A tap at `time` seconds on `where`.
    std::string Tap(double time, const char* where) {
        const fs::path script = dir_ / "taps.input";
        std::ofstream(script) << "time " << time << " 0 began " << where << "\n"
                              << "time " << time + 0.1 << " 0 ended " << where << "\n";
        return " --input '" + script.string() + "'";
    }
    // A copy of the assets whose ScreensFixture fails instead of ending.
    std::string FailingAssets() {
        const fs::path assets = dir_ / "assets";
        fs::copy(MASKRUN_ASSETS_DIR, assets, fs::copy_options::recursive);
        const fs::path scene = assets / "scenes" / "ScreensFixture.scene";
        std::ifstream in(scene);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = "\"seconds\": 5}";
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, from.size(), "\"seconds\": 5, \"fail\": true}");
        std::ofstream(scene) << text;
        return assets.string();
    }
    // Stores an interstitial interval before the run, as a previous run would have.
    void StoreInterstitialInterval(int seconds) {
        fs::create_directories(dir_ / "data");
        auto prefs = engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dir_ / "data"));
        prefs->SetInt("interstitial_time_interval", seconds);
    }
    static std::vector<int> LevelBegins(const json& report) {
        std::vector<int> out;
        for (const auto& e : report["events"])
            if (e["name"] == "LevelBegin") out.push_back(e["arg"].get<int>());
        return out;
    }
    static std::vector<std::string> Shown(const json& report) {
        std::vector<std::string> out;
        for (const auto& s : report["screens"])
            out.push_back(s["screen"].get<std::string>() + (s["shown"] ? " shown" : " hidden"));
        return out;
    }
    static std::vector<std::string> AdLog(const json& report) {
        std::vector<std::string> out;
        for (const auto& a : report["ads"]) {
            std::string line =
                a["what"].get<std::string>() + " " + a["placement"].get<std::string>();
            if (a.contains("pending")) line += a["pending"] ? " pending" : " refused";
            out.push_back(line);
        }
        return out;
    }
    std::vector<json> AnalyticsFile() {
        std::vector<json> out;
        std::ifstream in(dir_ / "data" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(json::parse(line));
        return out;
    }
    static const std::string kFixture;
};

const std::string FlowScenario::kFixture = "--scene ScreensFixture --level 3 --keep-running";

TEST_F(FlowScenario, WonLevelShowsSuccessAndNextLoadsTheStoredLevel) {
    const auto r = Run(kFixture + " --seconds 8" + Tap(6.5, kNext));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["outcome"], "success");
    EXPECT_EQ(Shown(rep), (std::vector<std::string>{"success shown"}));
    EXPECT_NEAR(rep["screens"][0]["time"].get<double>(), 5.5, 0.05);
    ASSERT_EQ(rep["scenes"].size(), 2u);
    EXPECT_EQ(rep["scenes"], json::array({"ScreensFixture", "Level3"}));
    // The fixture is played for itself: its end moves no level on, NEXT plays the stored one.
    EXPECT_EQ(LevelBegins(rep), (std::vector<int>{3, 3}));
    EXPECT_EQ(rep["levelAfter"], 3);
    ASSERT_FALSE(rep["sounds"].empty());
    EXPECT_EQ(rep["sounds"][0]["clip"], "success");
    // Without --test-ads the pacing still counts the interstitial; the default 30 s refuse it.
    EXPECT_EQ(AdLog(rep), (std::vector<std::string>{"interstitial request level_success refused"}));
    // The level's start and complete lines are in the analytics log of the data directory.
    std::vector<std::string> progression;
    for (const json& l : AnalyticsFile()) {
        if (l["event"] == "progression")
            progression.push_back(l["status"].get<std::string>() + " " +
                                  l["progression"].get<std::string>());
    }
    ASSERT_GE(progression.size(), 2u);
    EXPECT_EQ(progression[0], "start 00003");
    EXPECT_EQ(progression[1], "complete 00003");
}

TEST_F(FlowScenario, FailedLevelShowsRetryAndATapReplaysTheSameLevel) {
    const std::string assets = FailingAssets();
    const auto r = Run(kFixture + " --seconds 8" + Tap(6.5, kRetry), assets);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(rep["outcome"], "fail");
    EXPECT_EQ(Shown(rep), (std::vector<std::string>{"fail shown"}));
    // The retry plays the stored level 3, from its own scene.
    EXPECT_EQ(rep["scenes"], json::array({"ScreensFixture", "Level3"}));
    EXPECT_EQ(LevelBegins(rep), (std::vector<int>{3, 3}));
    EXPECT_EQ(rep["levelAfter"], 3);
    EXPECT_TRUE(rep["ads"].empty());
    EXPECT_EQ(Count(rep, "SuccessUIShow"), 0);
    ASSERT_FALSE(rep["sounds"].empty());
    EXPECT_EQ(rep["sounds"][0]["clip"], "fail");
}

TEST_F(FlowScenario, InterstitialFollowsAWonLevelWhenThePacingAllows) {
    StoreInterstitialInterval(1);
    const auto r = Run(kFixture + " --test-ads --seconds 9");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(AdLog(rep), (std::vector<std::string>{"interstitial request level_success pending",
                                                    "InterstitialDisplay level_success",
                                                    "InterstitialClose level_success"}));
    // The ad stops the game: two seconds of real time pass, no game time.
    const json& display = rep["ads"][1];
    const json& close = rep["ads"][2];
    EXPECT_NEAR(close["realTime"].get<double>() - display["realTime"].get<double>(), 2.0, 0.05);
    EXPECT_NEAR(close["time"].get<double>() - display["time"].get<double>(), 0.0, 0.05);
    // The blocking panel covers the interface meanwhile.
    EXPECT_EQ(Shown(rep),
              (std::vector<std::string>{"adSafety shown", "success shown", "adSafety hidden"}));
    EXPECT_EQ(Count(rep, "AdShown_INTERSTITIAL"), 1);
    EXPECT_EQ(Count(rep, "AdSuccess_INTERSTITIAL"), 1);
    bool adLine = false;
    for (const json& l : rep["analytics"]) {
        adLine = adLine || (l["event"] == "ad" && l["adType"] == "interstitial" &&
                            l["action"] == "show" && l["placement"] == "level_success");
    }
    EXPECT_TRUE(adLine);
}

TEST_F(FlowScenario, RewindReplaysTheLevelAfterItsRewardedAd) {
    const auto r = Run(kFixture + " --test-ads --seconds 10" + Tap(6.5, kRewind));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(AdLog(rep),
              (std::vector<std::string>{"interstitial request level_success refused",
                                        "rewarded request rewind pending", "RewardedDisplay rewind",
                                        "RewardedSuccess rewind"}));
    EXPECT_EQ(rep["scenes"], json::array({"ScreensFixture", "Level3"}));  // level 3 again
    EXPECT_EQ(LevelBegins(rep), (std::vector<int>{3, 3}));
    EXPECT_EQ(rep["levelAfter"], 3);
    EXPECT_EQ(Count(rep, "AdSuccess_REWARDED"), 1);
}

TEST_F(FlowScenario, GetMoreRewardIsAddedOnceAfterItsRewardedAd) {
    const auto r = Run(kFixture + " --test-ads --seconds 10" + Tap(6.0, kGetMore));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const json& rep = r.report;
    EXPECT_EQ(AdLog(rep),
              (std::vector<std::string>{"interstitial request level_success refused",
                                        "rewarded request get_more pending",
                                        "RewardedDisplay get_more", "RewardedSuccess get_more"}));
    // No coins were collected in the fixture, so the whole balance is the reward: the screen's
    // base of 1 times the factor of the band the needle was in (100 to 400).
    const int coins = rep["coins"].get<int>();
    EXPECT_TRUE(coins == 100 || coins == 200 || coins == 300 || coins == 400) << coins;
    EXPECT_EQ(Count(rep, "CoinEarned"), 1);
    EXPECT_EQ(rep["scenes"], json::array({"ScreensFixture"}));  // the screen stays
}

}  // namespace
