/*
 * Runs the test ad network through interstitial and rewarded ads and compares the reports its
 * listener gets, and the calls its panel gets, with an expected order. The first test drives it by
 * the frames of a world whose game time is stopped; the second has no world or panel and moves
 * time by hand with Advance. The listener and panel used here only write down what they are told,
 * so each order can be checked as one list.
 */
#include "engine/services/AdNetwork.h"

#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct Recorder : AdNetworkListener {
    std::vector<std::string> got;
    void OnInterstitialDisplay() override { got.push_back("interstitial shown"); }
    void OnInterstitialClose() override { got.push_back("interstitial closed"); }
    void OnInterstitialFail() override { got.push_back("interstitial failed"); }
    void OnRewardedDisplay() override { got.push_back("rewarded shown"); }
    void OnRewardedSuccess() override { got.push_back("rewarded"); }
    void OnRewardedFailed() override { got.push_back("rewarded failed"); }
    void OnRewardedCancelled() override { got.push_back("rewarded cancelled"); }
};

struct FakePanel : AdPanel {
    std::vector<std::string> calls;
    std::function<void()> close;
    void Show(const std::string& title, bool withClose, std::function<void()> onClose) override {
        calls.push_back("show " + title + (withClose ? " with close" : ""));
        // Kept so that the test can press the close button itself. It is empty until the first
        // Show, and calling an empty std::function throws.
        close = std::move(onClose);
    }
    void Hide() override { calls.push_back("hide"); }
};

TEST(TestAdNetwork, ReportsInOrderAfterTwoSecondsOfRealTime) {
    testsupport::TestWorld world;
    auto panel = std::make_shared<FakePanel>();
    auto network = TestAdNetwork::Connect(world.Rt(), panel);
    Recorder listener;
    network->SetListener(&listener);
    world.Rt().GetTime().scale = 0.0f;  // the game is stopped while an ad shows

    network->ShowInterstitial("level_success");
    EXPECT_EQ(network->Placement(), "level_success");
    // The ad lasts 120 steps, two seconds at 60 steps a second, so after 119 it must still be up.
    world.Step(119);
    EXPECT_EQ(listener.got, (std::vector<std::string>{"interstitial shown"}));
    EXPECT_TRUE(network->IsShowing());
    world.Step();
    EXPECT_EQ(listener.got,
              (std::vector<std::string>{"interstitial shown", "interstitial closed"}));
    EXPECT_FALSE(network->IsShowing());

    network->ShowRewarded("rewind");
    network->ShowInterstitial("level_success");  // overlapping: refused at once
    world.Step(120);
    network->ShowRewarded("rewind");
    world.Step(30);
    panel->close();  // the player closes it early
    // 30 + 120 steps run past the moment the cancelled ad would have ended, so a late reward would
    // show up in the list.
    world.Step(120);
    EXPECT_EQ(listener.got,
              (std::vector<std::string>{"interstitial shown", "interstitial closed",
                                        "rewarded shown", "interstitial failed", "rewarded",
                                        "rewarded shown", "rewarded cancelled"}));
    // Three ads ran, so there are three shows and three hides; the refused interstitial did not
    // reach the panel.
    EXPECT_EQ(panel->calls,
              (std::vector<std::string>{"show Test ad", "hide", "show Test ad with close", "hide",
                                        "show Test ad with close", "hide"}));
}

TEST(TestAdNetwork, FailedRequestsAndNoListener) {
    TestAdNetwork network;          // headless: no panel
    network.ShowInterstitial("a");  // no listener: the report goes nowhere
    network.Advance(2.0);
    Recorder listener;
    network.SetListener(&listener);
    network.FailNextRequest();
    network.ShowRewarded("rewind");
    network.PressClose();  // nothing showing: ignored
    network.ShowRewarded("rewind");
    network.Advance(1.0);
    network.Advance(1.0);
    EXPECT_EQ(listener.got,
              (std::vector<std::string>{"rewarded failed", "rewarded shown", "rewarded"}));
    EXPECT_EQ(network.Reports().front(), "InterstitialDisplay");
    // Two come from the interstitial that had no listener, then failed, shown and rewarded; the
    // ignored press adds none.
    EXPECT_EQ(network.Reports().size(), 5u);
}

}  // namespace
