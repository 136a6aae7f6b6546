#pragma once
// Ads: the ad pacing of the game. It decides whether a requested interstitial may be shown
// (time since the last reset and number of requests, combined by AND or OR, and a first level
// from which interstitials are allowed), keeps the pending ad's placement and completion
// callback, and turns the ad network's reports into bus events and callback calls. While an ad
// covers the game it stops it (time scale 0, sound muted) and resumes it afterwards.
//
// The pacing state and the operations for the game are static; one Ads component lives on the
// persistent "Orv Extensions" object and receives the network's reports. First wins: a second
// instance destroys itself when it starts. Without a connected network requests are counted
// and become pending, and no report arrives.
#include <functional>
#include <optional>
#include <string>

#include "engine/services/AdNetwork.h"
#include "framework/ScriptBase.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

using AdDependency = OrvRemoteConfig::AdDependency;

class Ads : public OrvGameBase::ScriptBase, public engine::AdNetworkListener {
public:
    using CallBack = std::function<void(bool)>;

    static int InterstitialPassCount;
    // Unscaled seconds since the runtime started at the last reset of the interstitial queue.
    static double InterstitialLastShown;
    static CallBack InterstitialCallBack;
    static CallBack RewardedCallBack;
    // The pending ad's placement (none before the first request).
    static std::optional<std::string> LastPlacement;

    // Counts the request and, when the pacing allows, makes it the pending interstitial (and
    // asks the connected network to show it). The callback may be empty.
    static void ShowInterstitialAd(const std::string& placement, CallBack interstitialCallBack);
    // Makes the rewarded ad pending (and asks the connected network to show it).
    static void ShowRewardedAd(const std::string& placement, CallBack rewardedCallBack);
    // Whether the pacing lets an interstitial through now (the request counted already).
    static bool InterstitialAllowed(double now);
    // Whether an ad network is connected: without one no ad is ever shown, and no report
    // comes back for a request.
    static bool NetworkConnected() { return Network() != nullptr; }
    static void ResetInterstitialQueue();
    static void StopGame();
    static void ResumeGame();

    // ---- the network's reports ----
    void OnInterstitialDisplay() override;
    void OnInterstitialClose() override;
    void OnInterstitialFail() override;
    void OnRewardedDisplay() override;
    void OnRewardedSuccess() override;
    void OnRewardedFailed() override;
    void OnRewardedCancelled() override;

    // Connects the reports of the run's ad network (if one is connected) to this component.
    void SetAdEvents();

    // Told of every request ("interstitial request", "rewarded request", with whether it
    // became pending) and every report of the network ("InterstitialDisplay", ...): run reports.
    static std::function<void(const std::string& what, const std::string& placement, bool pending)>
        Observer;

    void OnStart() override;
    void OnDestroyed() override;

private:
    static engine::AdNetwork* Network();
    static void RaiseWithPlacement(OrvGameBase::EventName name);
    static void RewardedNotShown();

    static bool isConstructed;
    static Ads* instance;
    // Registers the statics above with the run's state (framework/RunState.h).
    static const bool runStateOwned;
};

}  // namespace game
