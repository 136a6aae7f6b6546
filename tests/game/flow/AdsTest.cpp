/*
 * Checks when an interstitial request may become the pending ad, and what is reported back once an
 * ad ends. With ads enabled, a request raises a static pass count and is weighed against the time
 * since the last reset, the remote config and the loaded level; if it passes, its placement and
 * callback become the pending ones. Reports of the ad then reach that callback, and some of them
 * reset the queue. The first fixture calls the report methods by hand, while the second connects a
 * test network that sends them itself. All this state is static, so it is reset around each test.
 */
#include "game/flow/Ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AdNetwork.h"
#include "engine/services/ConnectedAdNetwork.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "game/flow/OrvRemoteConfig.h"
#include "game/ui/SuccessUI.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/TestWorld.h"

namespace {

using game::AdDependency;
using game::Ads;
using game::OrvRemoteConfig;
using OrvGameBase::EventName;

class AdPacing : public ::testing::Test {
protected:
    AdPacing() { Reset(); }
    ~AdPacing() override { Reset(); }
    // Tests that loop over cases call this too, so that counts do not carry over from one round to
    // the next.
    static void Reset() {
        OrvGameBase::RunState::ResetAll();
        game::SuccessUI::CurrentLoadedLevel = 0;
    }
    // Unscaled, because an ad stops the game by setting the time scale to 0 and the waiting time
    // needs a clock that keeps running.
    double Now() { return world.Rt().GetTime().unscaledTime; }
    // A request `elapsed` seconds after the last reset of the queue.
    bool RequestAt(double elapsed, const std::string& placement = "level_success",
                   Ads::CallBack cb = nullptr) {
        // Moves the last reset back instead of the clock forward, so no frame has to run. A test
        // that cares about InterstitialLastShown must set or read it after this call.
        Ads::InterstitialLastShown = Now() - elapsed;
        const auto before = Ads::LastPlacement;
        // Emptied so that a value found afterwards can only come from this request. After a
        // refusal the earlier placement is put back.
        Ads::LastPlacement.reset();
        Ads::ShowInterstitialAd(placement, std::move(cb));
        const bool pending = Ads::LastPlacement.has_value();
        if (!pending) Ads::LastPlacement = before;
        return pending;
    }
    Ads* MakeAds() { return world.Create("Orv Extensions")->AddComponent<Ads>(); }
    testsupport::TestWorld world;
    testsupport::EventRecorder events;
};

struct Request {
    // Counted from the last reset and not from the request before, since RequestAt moves the reset
    // anew each time.
    double elapsed;
    int count;     // InterstitialPassCount after the request
    bool pending;  // the request became the pending interstitial
};
struct PacingCase {
    const char* name;
    AdDependency dependency;
    int interval;
    int frequency;
    int firstShowAt;
    int loadedLevel;
    std::vector<Request> requests;
};

// The time must be more than the interval: with 30, a request at 30 s is refused and one at 30.5 s
// passes. The count need only reach the frequency: with 3, the third request passes. AND wants
// both and OR either, but below the first show level a request is counted and refused whatever
// they say. The row with dependency 7 meets both time and count, so its refusal comes from the
// unknown value alone.
TEST_F(AdPacing, InterstitialRequestsFollowTheRule) {
    const std::vector<PacingCase> cases = {
        {"defaults: only past 30 s",
         AdDependency::AND,
         30,
         1,
         0,
         1,
         {{10, 1, false}, {30, 2, false}, {30.5, 3, true}}},
        {"AND needs time and count",
         AdDependency::AND,
         30,
         3,
         0,
         1,
         {{40, 1, false}, {41, 2, false}, {42, 3, true}}},
        {"AND refuses a full count too early",
         AdDependency::AND,
         30,
         2,
         0,
         1,
         {{5, 1, false}, {6, 2, false}, {7, 3, false}}},
        {"OR passes on the count alone",
         AdDependency::OR,
         30,
         3,
         0,
         1,
         {{10, 1, false}, {11, 2, false}, {12, 3, true}}},
        {"OR passes on the time alone", AdDependency::OR, 30, 3, 0, 1, {{31, 1, true}}},
        {"first show level not reached: counted, refused",
         AdDependency::OR,
         30,
         1,
         3,
         2,
         {{40, 1, false}, {50, 2, false}}},
        {"first show level reached", AdDependency::AND, 30, 1, 3, 3, {{40, 1, true}}},
        {"unknown dependency never passes",
         static_cast<AdDependency>(7),
         0,
         0,
         0,
         1,
         {{100, 1, false}}},
    };
    for (const PacingCase& c : cases) {
        // Has to come before the assignments, as it sets CurrentLoadedLevel back to 0.
        Reset();
        OrvRemoteConfig::InterstitialDependency = c.dependency;
        OrvRemoteConfig::InterstitialTimeInterval = c.interval;
        OrvRemoteConfig::InterstitialFrequency = c.frequency;
        OrvRemoteConfig::InterstitialFirstShowAt = c.firstShowAt;
        game::SuccessUI::CurrentLoadedLevel = c.loadedLevel;
        for (size_t i = 0; i < c.requests.size(); ++i) {
            const Request& r = c.requests[i];
            EXPECT_EQ(RequestAt(r.elapsed), r.pending) << c.name << ", request " << i + 1;
            EXPECT_EQ(Ads::InterstitialPassCount, r.count) << c.name << ", request " << i + 1;
        }
    }
}

TEST_F(AdPacing, DisabledAdsAreNeitherCountedNorPending) {
    OrvRemoteConfig::AdsEnabled = false;
    EXPECT_FALSE(RequestAt(100));
    // Other refusals still raise the count; with ads disabled it stays at 0.
    EXPECT_EQ(Ads::InterstitialPassCount, 0);
    EXPECT_FALSE(Ads::LastPlacement.has_value());
}

TEST_F(AdPacing, RefusedRequestKeepsThePendingOne) {
    int calls = 0;
    ASSERT_TRUE(RequestAt(40, "first", [&](bool) { ++calls; }));
    EXPECT_FALSE(RequestAt(1, "second"));
    EXPECT_EQ(Ads::LastPlacement, "first");
    // The refused request came with a null callback, so a call that reaches the counter shows that
    // the first callback is still stored.
    ASSERT_TRUE(Ads::InterstitialCallBack);
    Ads::InterstitialCallBack(true);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdPacing, ClosedInterstitialCallsBackBeforeTheResetAndTheEvent) {
    Ads* ads = MakeAds();
    world.Step(1);
    std::vector<std::string> order;
    // The callback notes what it sees while it runs: a count that is still 1 and no event yet.
    ASSERT_TRUE(RequestAt(40, "level_success", [&](bool shown) {
        order.push_back(shown ? "callback true" : "callback false");
        order.push_back("count " + std::to_string(Ads::InterstitialPassCount));
        order.push_back(std::string("event ") +
                        (events.Count(EventName::AdSuccess_INTERSTITIAL) ? "raised" : "not yet"));
    }));
    // No network is connected here to stop the game, so the test sets the scale itself to see the
    // close bring it back to 1.
    world.Rt().GetTime().scale = 0.0f;
    ads->OnInterstitialClose();
    EXPECT_EQ(order, (std::vector<std::string>{"callback true", "count 1", "event not yet"}));
    // The close resets the queue, not the request that passed: the count was still 1 until now.
    EXPECT_EQ(Ads::InterstitialPassCount, 0);
    EXPECT_DOUBLE_EQ(Ads::InterstitialLastShown, Now());
    EXPECT_EQ(world.Rt().GetTime().scale, 1.0f);
    ASSERT_EQ(events.ArgsOf(EventName::AdSuccess_INTERSTITIAL).size(), 1u);
    EXPECT_EQ(events.ArgsOf(EventName::AdSuccess_INTERSTITIAL)[0].As<std::string>(),
              "level_success");
}

TEST_F(AdPacing, FailedInterstitialLeavesTheQueueForTheNextRequest) {
    Ads* ads = MakeAds();
    int falses = 0;
    ASSERT_TRUE(RequestAt(40, "level_success", [&](bool shown) { falses += !shown; }));
    ads->OnInterstitialFail();
    EXPECT_EQ(falses, 1);
    // Without a reset the next request counts on to 2 instead of starting over at 1.
    EXPECT_EQ(Ads::InterstitialPassCount, 1);
    EXPECT_EQ(events.Count(EventName::AdSuccess_INTERSTITIAL), 0);
    Ads::InterstitialLastShown = Now() - 40;  // no reset happened
    Ads::ShowInterstitialAd("level_success", nullptr);
    EXPECT_EQ(Ads::InterstitialPassCount, 2);
}

TEST_F(AdPacing, RewardedSuccessResetsTheQueueToMinusOneWhenAsked) {
    for (bool resetOn : {true, false}) {
        Reset();
        OrvRemoteConfig::InterstitialResetOnRewardedShow = resetOn;
        Ads* ads = MakeAds();
        Ads::InterstitialPassCount = 5;
        Ads::InterstitialLastShown = Now() - 100;
        bool rewarded = false;
        // A rewarded request skips the pacing: it takes the placement at once and leaves the
        // interstitial count at 5.
        Ads::ShowRewardedAd("rewind", [&](bool ok) { rewarded = ok; });
        EXPECT_EQ(Ads::LastPlacement, "rewind");
        ads->OnRewardedSuccess();
        EXPECT_TRUE(rewarded);
        // After a reset to 0, as a closed interstitial makes, the very next request would count 1
        // and could pass. Starting from -1 puts one refused request in between.
        EXPECT_EQ(Ads::InterstitialPassCount, resetOn ? -1 : 5) << resetOn;
        if (resetOn) {
            // The first interstitial request afterwards counts 0 and is refused; the next passes
            // once the time has passed too.
            EXPECT_FALSE(RequestAt(40));
            EXPECT_EQ(Ads::InterstitialPassCount, 0);
            EXPECT_TRUE(RequestAt(40));
        }
    }
}

TEST_F(AdPacing, FailedOrCancelledRewardedReportsFalseWithThePlacement) {
    Ads* ads = MakeAds();
    std::vector<bool> results;
    Ads::ShowRewardedAd("rewind", [&](bool ok) { results.push_back(ok); });
    // The first report leaves callback and placement stored, so one request is enough to check
    // both methods. Both raise the same event.
    ads->OnRewardedFailed();
    ads->OnRewardedCancelled();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    const auto args = events.ArgsOf(EventName::AdFail_REWARDED);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[1].As<std::string>(), "rewind");
}

TEST_F(AdPacing, StopAndResumeFollowTheSoundSwitch) {
    for (bool sound : {true, false}) {
        game::GameLoop::SetSoundEnabled(sound);
        Ads::StopGame();
        EXPECT_EQ(world.Rt().GetTime().scale, 0.0f);
        EXPECT_EQ(world.Rt().GetPlatform().Volume().Get(), 0.0f);
        Ads::ResumeGame();
        EXPECT_EQ(world.Rt().GetTime().scale, 1.0f);
        // The volume comes back from the sound switch and not simply as 1, so an ad does not turn
        // on sound the player had switched off.
        EXPECT_EQ(world.Rt().GetPlatform().Volume().Get(), sound ? 1.0f : 0.0f) << sound;
    }
    EXPECT_EQ(events.Count(EventName::AdGameStop), 2);
    EXPECT_EQ(events.Count(EventName::AdGameResume), 2);
}

TEST_F(AdPacing, SecondInstanceDestroysItself) {
    // A Ref turns false once its component is destroyed, which a raw pointer could not show. The
    // first instance gets a step before the second is made, so it is already established.
    engine::Ref<Ads> first(MakeAds());
    world.Step(1);
    engine::Ref<Ads> second(MakeAds());
    world.Step(2);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

// With the test network connected the pending ad is shown, the game stops under it and the
// reports come back to the pacing.
class AdPacingWithNetwork : public AdPacing {
protected:
    // The network is in place before Ads is created and takes its first step.
    AdPacingWithNetwork() {
        network = engine::TestAdNetwork::Connect(world.Rt());
        world.Rt().Service<engine::ConnectedAdNetwork>().network = network;
        MakeAds();
        world.Step(1);
    }
    std::shared_ptr<engine::TestAdNetwork> network;
};

TEST_F(AdPacingWithNetwork, InterstitialStopsTheGameUntilItCloses) {
    ASSERT_TRUE(RequestAt(40));
    EXPECT_TRUE(network->IsShowing());
    EXPECT_EQ(world.Rt().GetTime().scale, 0.0f);
    EXPECT_EQ(events.Count(EventName::AdShown_INTERSTITIAL), 1);
    // Seven steps of a third of a second make about 2.3 s, enough for the test ad to end and
    // report by itself.
    world.Step(7, 1.0 / 3.0);
    EXPECT_FALSE(network->IsShowing());
    EXPECT_EQ(world.Rt().GetTime().scale, 1.0f);
    EXPECT_EQ(network->Reports(),
              (std::vector<std::string>{"InterstitialDisplay", "InterstitialClose"}));
    EXPECT_EQ(Ads::InterstitialPassCount, 0);
}

TEST_F(AdPacingWithNetwork, RequestWhileAnAdShowsKeepsThatAdAndTheGameStopped) {
    bool firstResult = false;
    Ads::ShowRewardedAd("rewind", [&](bool ok) { firstResult = ok; });
    ASSERT_TRUE(network->IsShowing());
    // An interstitial asked for meanwhile is counted but does not take over.
    EXPECT_FALSE(RequestAt(40));
    // At 40 s and a count of 1 this request would pass by default, so only the ad on screen holds
    // it back.
    EXPECT_EQ(Ads::InterstitialPassCount, 1);
    // A second rewarded request is answered "not shown" at once.
    int refused = 0;
    Ads::ShowRewardedAd("get_more", [&](bool ok) { refused += !ok; });
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(Ads::LastPlacement, "rewind");
    // Refusing the second request must not set the game running under the ad that is still
    // showing.
    EXPECT_EQ(world.Rt().GetTime().scale, 0.0f);
    world.Step(7, 1.0 / 3.0);
    // The reward reaches the first asker, so neither later request has replaced its callback.
    EXPECT_TRUE(firstResult);
    EXPECT_EQ(network->Reports(), (std::vector<std::string>{"RewardedDisplay", "RewardedSuccess"}));
}

TEST_F(AdPacingWithNetwork, CancelledRewardedGivesNoReward) {
    // Starts as true, so that only a report of false can change it.
    bool result = true;
    Ads::ShowRewardedAd("rewind", [&](bool ok) { result = ok; });
    // Closing the ad before it has run its time counts as a cancel, which also sets the game
    // running again.
    network->PressClose();
    EXPECT_FALSE(result);
    EXPECT_EQ(world.Rt().GetTime().scale, 1.0f);
    EXPECT_EQ(events.Count(EventName::AdFail_REWARDED), 1);
}

}  // namespace
