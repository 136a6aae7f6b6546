/*
 * Connects a test ad network to a fresh world, shows an ad through a panel object in the scene,
 * and checks both the object tree and the reports sent to the network's listener. The recorder is
 * set before an ad is shown, so it catches the display report too, and stepping the world is what
 * lets time pass. The interstitial ends by itself when its time is up, while the rewarded ad is
 * ended early through its close button. The recorded strings pin down the order of the reports.
 */
#include "engine/ui/TestAdPanel.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "tests/support/TestWorld.h"

namespace {

struct Reports final : engine::AdNetworkListener {
    std::vector<std::string> seen;
    void OnRewardedDisplay() override { seen.push_back("display"); }
    void OnRewardedSuccess() override { seen.push_back("success"); }
    void OnRewardedCancelled() override { seen.push_back("cancelled"); }
    void OnInterstitialDisplay() override { seen.push_back("interstitial display"); }
    void OnInterstitialClose() override { seen.push_back("interstitial close"); }
};

engine::SceneObject* Panel(engine::Runtime& rt) {
    return rt.FindByName("Test Ad Panel");
}

TEST(TestAdPanel, ShowsTheTestAdUntilItsTimeIsUpAndSurvivesSceneLoads) {
    testsupport::TestWorld world;
    Reports reports;
    auto network = engine::TestAdNetwork::Connect(
        world.Rt(), std::make_shared<engine::TestAdPanel>(world.Rt()));
    network->SetListener(&reports);
    network->ShowInterstitial("level_success");
    // This pointer is for the checks before the steps; afterwards the panel is looked up by name
    // again, because the object is expected to be gone.
    engine::SceneObject* panel = Panel(world.Rt());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsPersistent());
    ASSERT_NE(panel->Find("Backdrop/Title"), nullptr);
    EXPECT_EQ(panel->Find("Backdrop/Title")->GetComponent<engine::TextLabel>()->text, "Test ad");
    EXPECT_EQ(panel->Find("Backdrop/Close"), nullptr) << "interstitials have no close button";
    world.Step(121);  // a little over 2 s of real time
    EXPECT_EQ(Panel(world.Rt()), nullptr);
    EXPECT_EQ(reports.seen,
              (std::vector<std::string>{"interstitial display", "interstitial close"}));
}

TEST(TestAdPanel, TheCloseButtonCancelsARewardedAd) {
    testsupport::TestWorld world;
    Reports reports;
    auto network = engine::TestAdNetwork::Connect(
        world.Rt(), std::make_shared<engine::TestAdPanel>(world.Rt()));
    network->SetListener(&reports);
    network->ShowRewarded("rewind");
    // If 121 steps are a little over 2 s, 30 are about half a second, and the panel is still found
    // after them.
    world.Step(30);
    engine::SceneObject* close = Panel(world.Rt())->Find("Backdrop/Close");
    ASSERT_NE(close, nullptr);
    close->GetComponent<engine::Button>()->onClick();  // what a tap on it does
    // The checks wait for one more step, so the panel need not vanish inside the click call
    // itself.
    world.Step();
    EXPECT_EQ(Panel(world.Rt()), nullptr);
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"display", "cancelled"}));
}

}  // namespace
