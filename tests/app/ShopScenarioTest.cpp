// The shop played through the real executable and its touches: on the first level's start
// screen a tap on SHOP opens it, taps buy a character and a look and try one too dear, CLOSE
// shuts it; the runner never started meanwhile. The store keeps what was bought, and the next
// run of the level has the bought character running under the bought look.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/DataDirectory.h"
#include "engine/platform/PrefsStore.h"
#include "tests/support/ExecutableRun.h"

namespace {

using nlohmann::json;

const std::string kTrace = " --trace Runner,Scout,Sprinter,Dancer,Bare,'Party Hat' --trace-every 5";

class ShopScenario : public testsupport::ExecutableRun {
protected:
    std::unique_ptr<engine::PrefsStore> Store() {
        std::filesystem::create_directories(dir_ / "data");
        return engine::PrefsStore::Open(engine::DataDirectory::PrefsFile(dir_ / "data"));
    }
    static std::set<std::string> Shown(const json& report) {
        std::set<std::string> out;
        for (const auto& t : report["trace"])
            out.insert(t["name"].get<std::string>());
        return out;
    }
    static std::set<double> RunnerZ(const json& report) {
        std::set<double> out;
        for (const auto& t : report["trace"])
            if (t["name"] == "Runner") out.insert(t["position"][2].get<double>());
        return out;
    }
};

TEST_F(ShopScenario, TouchesBuyACharacterAndALookThatRunTheNextLevel) {
    Store()->SetInt("CurrentCoin", 1300);
    // 540 x 960, y from the bottom: SHOP under the gem counter; the rows of SPRINTER (4th),
    // PARTY HAT (3rd) and DANCER (6th) have their buttons at the right; CLOSE at the bottom.
    const auto script = dir_ / "shop.input";
    std::ofstream(script) << "frame 10 0 began 77 732\nframe 12 0 ended 77 732\n"
                             "frame 20 0 began 450 525\nframe 22 0 ended 450 525\n"
                             "frame 30 0 began 450 595\nframe 32 0 ended 450 595\n"
                             "frame 40 0 began 450 385\nframe 42 0 ended 450 385\n"
                             "frame 50 0 began 270 67\nframe 52 0 ended 270 67\n";
    const auto shop = Run("--frames 80 --input '" + script.string() + "'" + kTrace);
    ASSERT_EQ(shop.exitCode, 0) << shop.output;
    EXPECT_EQ(shop.report["scene"], "Level1");
    EXPECT_EQ(Count(shop.report, "ShopOpened"), 1);
    EXPECT_EQ(Count(shop.report, "ShopClosed"), 1);
    EXPECT_EQ(Count(shop.report, "CoinSpent"), 2);
    EXPECT_EQ(Count(shop.report, "TouchBegin"), 0) << "the shop's touches reached the course";
    EXPECT_EQ(RunnerZ(shop.report).size(), 1u) << "the runner moved while shopping";
    EXPECT_EQ(shop.report["coinsAfter"], 1300 - 650 - 550);

    auto store = Store();
    EXPECT_EQ(store->GetInt("OwnedSprinter", 0), 1);
    EXPECT_EQ(store->GetInt("OwnedPartyHat", 0), 1);
    EXPECT_FALSE(store->HasKey("OwnedDancer")) << "bought with too few coins";
    EXPECT_EQ(store->GetInt("LastSelectedCharacter", -1), 1);
    EXPECT_EQ(store->GetInt("LastSelectedLook", -1), 1);
    store.reset();

    const auto next = Run("--seconds 1" + kTrace);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(next.report["scene"], "Level1");
    EXPECT_EQ(Shown(next.report), (std::set<std::string>{"Runner", "Sprinter", "Party Hat"}));
}

TEST_F(ShopScenario, TheFirstTouchOnTheCourseStartsTheRunAndTakesTheShopButtonAway) {
    // A tap on the course, then a tap where SHOP was: the run goes on, no shop opens.
    const auto script = dir_ / "run.input";
    std::ofstream(script) << "frame 10 0 began 270 300\nframe 12 0 ended 270 300\n"
                             "frame 30 0 began 77 732\nframe 32 0 ended 77 732\n";
    const auto run = Run("--frames 60 --input '" + script.string() + "'" + kTrace);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Count(run.report, "ShopOpened"), 0);
    EXPECT_GT(RunnerZ(run.report).size(), 1u) << "the runner did not start";
}

}  // namespace
