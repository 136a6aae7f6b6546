/*
 * Plays out one test ad at a time against a clock and tells the listener how it ended. A show
 * request opens the panel and reports the display; then either accumulated frame time or the close
 * button ends the ad. Both endings reset the state before reporting, so the listener already finds
 * the network idle.
 */
#include "engine/services/AdNetwork.h"

#include "engine/runtime/Runtime.h"

namespace engine {

TestAdNetwork::TestAdNetwork(std::shared_ptr<AdPanel> panel) : panel_(std::move(panel)) {}

std::shared_ptr<TestAdNetwork> TestAdNetwork::Connect(Runtime& runtime,
                                                      std::shared_ptr<AdPanel> panel) {
    auto network = std::make_shared<TestAdNetwork>(std::move(panel));
    // The system holds only a weak pointer, so once the last owner lets go it does nothing each
    // frame instead of keeping the network alive.
    std::weak_ptr<TestAdNetwork> weak = network;
    Runtime* rt = &runtime;
    runtime.AddSystem(FrameSlot::FrameUpdate, [weak, rt] {
        if (auto n = weak.lock()) n->Advance(rt->GetTime().unscaledFrameTime);
    });
    return network;
}

void TestAdNetwork::Report(const char* name, void (AdNetworkListener::*report)()) {
    reports_.emplace_back(name);
    if (AdNetworkListener* l = Listener()) (l->*report)();
}

void TestAdNetwork::ShowInterstitial(const std::string& placement) {
    if (IsShowing() || failNext_) {
        // One refusal uses up a requested failure, even when the overlap alone would have refused;
        // the running ad keeps its placement and elapsed time.
        failNext_ = false;
        Report("InterstitialFail", &AdNetworkListener::OnInterstitialFail);
        return;
    }
    placement_ = placement;
    showing_ = Kind::Interstitial;
    elapsed_ = 0.0;
    if (panel_) panel_->Show("Test ad", false, nullptr);
    Report("InterstitialDisplay", &AdNetworkListener::OnInterstitialDisplay);
}

void TestAdNetwork::ShowRewarded(const std::string& placement) {
    if (IsShowing() || failNext_) {
        failNext_ = false;
        Report("RewardedFailed", &AdNetworkListener::OnRewardedFailed);
        return;
    }
    placement_ = placement;
    showing_ = Kind::Rewarded;
    elapsed_ = 0.0;
    if (panel_) panel_->Show("Test ad", true, [this] { PressClose(); });
    Report("RewardedDisplay", &AdNetworkListener::OnRewardedDisplay);
}

void TestAdNetwork::Finish() {
    showing_ = Kind::None;
    elapsed_ = 0.0;
    if (panel_) panel_->Hide();
}

void TestAdNetwork::PressClose() {
    if (showing_ != Kind::Rewarded) return;
    Finish();
    Report("RewardedCancelled", &AdNetworkListener::OnRewardedCancelled);
}

void TestAdNetwork::Advance(double realSeconds) {
    if (!IsShowing() || realSeconds <= 0.0) return;
    elapsed_ += realSeconds;
    // The tolerance absorbs rounding in the sum: 120 steps of 1/60 s may land a hair under 2.0 and
    // still end the ad on that frame.
    if (elapsed_ + 1e-6 < kShowSeconds) return;
    // Copied first because Finish resets showing_ to None.
    const Kind kind = showing_;
    // The panel closes before the report, so a listener that asks for the next ad at once
    // is not refused as overlapping.
    Finish();
    if (kind == Kind::Interstitial) {
        Report("InterstitialClose", &AdNetworkListener::OnInterstitialClose);
    } else {
        Report("RewardedSuccess", &AdNetworkListener::OnRewardedSuccess);
    }
}

}  // namespace engine
