/*
 * Checks how game events turn into analytics lines and publisher reports. The format cases call
 * the static text builders directly. The fixture cases put one Analytics component into a test
 * world, raise events or call the component, and compare what the GameAnalytics and PublisherSdk
 * services recorded. The run state outlives a single case, so the cases that depend on it clear it
 * on both sides.
 */
#include "game/flow/Analytics.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/GameAnalytics.h"
#include "engine/services/PublisherSdk.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PublisherSdk;
using game::Analytics;
using nlohmann::json;
using OrvGameBase::EventName;
using OrvGameBase::Events;

TEST(AnalyticsFormat, LevelNumbersArePaddedToFiveDigits) {
    // Five digits is a minimum width, not a limit: 123456 keeps all six. The sign stands outside
    // the padding, so -5 gives "-00005". INT_MIN is here because its magnitude does not fit in an
    // int, so plain negation would overflow.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00000"},
        {7, "00007"},
        {-5, "-00005"},
        {12345, "12345"},
        {123456, "123456"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& [level, text] : cases) {
        EXPECT_EQ(Analytics::GetLevelNumber(level), text) << level;
        EXPECT_EQ(Analytics::GetLevelString(level), "level_" + text) << level;
    }
}

TEST(AnalyticsFormat, ThreeDigitStageAndCombinedForms) {
    testsupport::TestWorld world;
    OrvGameBase::RunState::ResetAll();
    // This form takes no argument but reads activeLevel: 7 is padded to "007", while 1234 is wider
    // than three digits and stays whole.
    Analytics::activeLevel = 7;
    EXPECT_EQ(Analytics::GetLevelString3Digits(), "level_007");
    Analytics::activeLevel = 1234;
    EXPECT_EQ(Analytics::GetLevelString3Digits(), "level_1234");
    EXPECT_EQ(Analytics::GetStageString(), "stage_0");
    // The combined number follows the stored level, not activeLevel, which still holds 1234 here:
    // level 12 gives 12000.
    game::GameLoop::SetLevel(12);
    EXPECT_EQ(Analytics::GetCombinedLevelNumber(), 12000);
    OrvGameBase::RunState::ResetAll();
}

class AnalyticsReports : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world already exists. The reset comes
    // before AddComponent so that the component starts from a cleared state.
    AnalyticsReports() {
        OrvGameBase::RunState::ResetAll();
        analytics = world.Create("Orv Extensions")->AddComponent<Analytics>();
    }
    // A destructor body runs before the members are destroyed, so the state is cleared while the
    // world still stands.
    ~AnalyticsReports() override { OrvGameBase::RunState::ResetAll(); }
    // The analytics lines after the "initialize" line, without seq and time.
    std::vector<json> Lines() {
        std::vector<json> out;
        for (const auto& l : world.Rt().Service<engine::GameAnalytics>().Lines()) {
            json j = json::parse(l);
            // Without these two fields the cases can compare whole objects, so an unexpected extra
            // field fails as well.
            j.erase("seq");
            j.erase("time");
            if (j["event"] != "initialize") out.push_back(j);
        }
        return out;
    }
    const std::vector<PublisherSdk::Report>& Publisher() {
        return world.Rt().Service<PublisherSdk>().Reports();
    }
    testsupport::TestWorld world;
    Analytics* analytics = nullptr;
};

TEST_F(AnalyticsReports, WonLevelReportsStartThenCompleteWithTheBegunNumber) {
    EXPECT_TRUE(world.Rt().Service<engine::GameAnalytics>().IsInitialized());
    Events::InvokeEvent(EventName::LevelBegin, engine::Arg(3));
    game::GameLoop::SetLevel(4);  // the stored level advances before listeners are done
    // The end event carries no number and the stored level is already 4, so the 3 expected below
    // can only come from what LevelBegin left behind.
    Events::InvokeEvent(EventName::LevelEnd, engine::Arg());
    EXPECT_EQ(Lines(),
              (std::vector<json>{
                  {{"event", "progression"}, {"status", "start"}, {"progression", "00003"}},
                  {{"event", "progression"}, {"status", "complete"}, {"progression", "00003"}},
              }));
    EXPECT_EQ(Publisher(),
              (std::vector<PublisherSdk::Report>{{PublisherSdk::LevelReport::Started, 3},
                                                 {PublisherSdk::LevelReport::Completed, 3}}));
}

TEST_F(AnalyticsReports, LevelStartedTwiceThenFailedReportsTwoStartsAndAFail) {
    Events::InvokeEvent(EventName::LevelBegin, engine::Arg(12));
    // A second begin without an end is neither merged nor dropped; it gives a start line of its
    // own.
    Events::InvokeEvent(EventName::LevelBegin, engine::Arg(12));
    Events::InvokeEvent(EventName::LevelFail, engine::Arg(12));
    const auto lines = Lines();
    // An assertion that stops the case, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["status"], "start");
    EXPECT_EQ(lines[1]["status"], "start");
    EXPECT_EQ(lines[2]["status"], "fail");
    EXPECT_EQ(lines[2]["progression"], "00012");
    EXPECT_EQ(Publisher().back(), (PublisherSdk::Report{PublisherSdk::LevelReport::Failed, 12}));
}

TEST_F(AnalyticsReports, AdEventsCarryTypeActionNetworkFieldAndPlacement) {
    struct Case {
        EventName event;
        engine::Arg arg;
        const char* action;
        const char* adType;
        const char* placement;
    };
    // The placement is the event's text argument. An empty argument and the integer 5 both give
    // "undefined".
    const std::vector<Case> cases = {
        {EventName::AdShown_REWARDED, engine::Arg("rewind"), "show", "rewarded_video", "rewind"},
        {EventName::AdShown_INTERSTITIAL, engine::Arg("level_success"), "show", "interstitial",
         "level_success"},
        {EventName::AdSuccess_REWARDED, engine::Arg(), "reward_received", "rewarded_video",
         "undefined"},
        {EventName::AdFail_REWARDED, engine::Arg(5), "failed_show", "rewarded_video", "undefined"},
    };
    for (const Case& c : cases)
        Events::InvokeEvent(c.event, c.arg);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // No stage has started in this case, so the network field holds a padded zero.
        EXPECT_EQ(lines[i], (json{{"event", "ad"},
                                  {"action", cases[i].action},
                                  {"adType", cases[i].adType},
                                  {"network", "00000"},
                                  {"placement", cases[i].placement}}))
            << i;
    }
    // Ad events reach the analytics lines only, never the publisher.
    EXPECT_TRUE(Publisher().empty());
}

TEST_F(AnalyticsReports, StageStartSetsTheNetworkFieldOfLaterAdEvents) {
    // One call has two effects: it writes a progression line for stage 4 and leaves the number
    // that the later ad line carries as its network.
    analytics->LogStageStart(engine::Arg(4));
    Events::InvokeEvent(EventName::AdShown_REWARDED, engine::Arg("rewind"));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["progression"], "00004");
    EXPECT_EQ(lines[1]["network"], "00004");
}

TEST_F(AnalyticsReports, SecondInstanceReportsNothing) {
    // A Ref, unlike a raw pointer, can still be tested after its component is destroyed. The event
    // comes before the step, so the duplicate must already be silent in the frame that creates it.
    engine::Ref<Analytics> second(world.Create("Another")->AddComponent<Analytics>());
    Events::InvokeEvent(EventName::LevelBegin, engine::Arg(2));
    EXPECT_EQ(Lines().size(), 1u);
    world.Step(1);
    EXPECT_FALSE(second);
}

}  // namespace
