#pragma once
// The ad network seen from the game: requests to show an interstitial or a rewarded ad, and
// the reports a network sends back (displayed, closed, failed, rewarded, cancelled) to one
// listener, the game's ad pacing. None is connected by default.
//
// TestAdNetwork is the desktop stand-in behind `--test-ads`: each ad shows a full-screen
// "Test ad" panel for 2 s of real time (a rewarded one with a close button), then reports back.
// Drawing the panel belongs to the canvas: it reaches it through AdPanel.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// The reports, in the order a network raises them.
class AdNetworkListener {
public:
    virtual ~AdNetworkListener() = default;
    virtual void OnInterstitialDisplay() {}
    virtual void OnInterstitialClose() {}
    virtual void OnInterstitialFail() {}
    virtual void OnRewardedDisplay() {}
    virtual void OnRewardedSuccess() {}
    virtual void OnRewardedFailed() {}
    virtual void OnRewardedCancelled() {}
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::string Name() const = 0;
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowRewarded(const std::string& placement) = 0;
    virtual bool IsShowing() const = 0;
    // The one receiver of the reports (null: reports go nowhere).
    void SetListener(AdNetworkListener* listener) { listener_ = listener; }
    AdNetworkListener* Listener() const { return listener_; }

private:
    AdNetworkListener* listener_ = nullptr;
};

// Shows and hides the full-screen ad panel (the canvas implements it).
class AdPanel {
public:
    virtual ~AdPanel() = default;
    // `onClose` is called when the player presses the close button (rewarded ads only).
    virtual void Show(const std::string& title, bool withCloseButton,
                      std::function<void()> onClose) = 0;
    virtual void Hide() = 0;
};

class TestAdNetwork final : public AdNetwork {
public:
    static constexpr double kShowSeconds = 2.0;

    // `panel` may be null (headless runs): the timing and reports are the same.
    explicit TestAdNetwork(std::shared_ptr<AdPanel> panel = nullptr);
    // Connects a test network that advances on the runtime's unscaled clock (ads stop the
    // game's time) every frame for as long as the returned pointer is held.
    static std::shared_ptr<TestAdNetwork> Connect(Runtime& runtime,
                                                  std::shared_ptr<AdPanel> panel = nullptr);

    std::string Name() const override { return "test"; }
    // A request while an ad is showing fails at once (reported as a failure of the new ad).
    void ShowInterstitial(const std::string& placement) override;
    void ShowRewarded(const std::string& placement) override;
    bool IsShowing() const override { return showing_ != Kind::None; }

    // The player's close button on a rewarded ad before its 2 s are up: cancelled, no reward.
    void PressClose();
    // The next request fails instead of showing (to play the failure paths).
    void FailNextRequest() { failNext_ = true; }
    // Advances the panel's clock by real seconds.
    void Advance(double realSeconds);

    const std::string& Placement() const { return placement_; }
    // Every report sent, in order ("InterstitialDisplay", "InterstitialClose", ...).
    const std::vector<std::string>& Reports() const { return reports_; }

private:
    enum class Kind { None, Interstitial, Rewarded };
    void Report(const char* name, void (AdNetworkListener::*report)());
    void Finish();

    std::shared_ptr<AdPanel> panel_;
    Kind showing_ = Kind::None;
    double elapsed_ = 0.0;
    std::string placement_;
    bool failNext_ = false;
    std::vector<std::string> reports_;
};

}  // namespace engine
