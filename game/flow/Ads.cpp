/*
 * Paces interstitials, passes ad requests to the connected network and turns its reports into
 * callbacks and bus events. A request stores its placement and callback in the statics, and the
 * report that arrives later on the listening component reads them from there. A display report
 * stops the game; the reports that end an ad resume it before they run the callback. The first
 * component to start becomes the listener.
 */
#include "game/flow/Ads.h"

#include "engine/core/Log.h"
#include "engine/platform/MasterVolume.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/ConnectedAdNetwork.h"
#include "framework/Events.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"
#include "game/ui/SuccessUI.h"

namespace game {

using OrvGameBase::EventName;
using OrvGameBase::Events;

int Ads::InterstitialPassCount = 0;
double Ads::InterstitialLastShown = 0.0;
Ads::CallBack Ads::InterstitialCallBack;
Ads::CallBack Ads::RewardedCallBack;
std::optional<std::string> Ads::LastPlacement;
bool Ads::isConstructed = false;
Ads* Ads::instance = nullptr;
// Initialising this constant runs the registrations, each with the value the static starts from.
// It stands after the statics it names because those of one source file are initialised in order
// of definition.
const bool Ads::runStateOwned = [] {
    using OrvGameBase::RunState;
    RunState::Owns("Ads::InterstitialPassCount", InterstitialPassCount, 0);
    RunState::Owns("Ads::InterstitialLastShown", InterstitialLastShown, 0.0);
    RunState::OwnsEmpty("Ads::InterstitialCallBack", InterstitialCallBack);
    RunState::OwnsEmpty("Ads::RewardedCallBack", RewardedCallBack);
    RunState::OwnsEmpty("Ads::LastPlacement", LastPlacement);
    RunState::Owns("Ads::isConstructed", isConstructed, false);
    RunState::Owns("Ads::instance", instance, nullptr);
    return true;
}();
std::function<void(const std::string&, const std::string&, bool)> Ads::Observer;

namespace {
engine::Runtime& Rt() {
    return engine::Runtime::Active();
}
}  // namespace

// Looked up anew for each use and null when there is no active runtime, no such service or no
// network in it. The caller does not own the pointer.
engine::AdNetwork* Ads::Network() {
    engine::Runtime* rt = engine::Runtime::ActiveOrNull();
    if (!rt) return nullptr;
    auto* connected = rt->FindService<engine::ConnectedAdNetwork>();
    return connected ? connected->network.get() : nullptr;
}

bool Ads::InterstitialAllowed(double now) {
    const double elapsed = now - InterstitialLastShown;
    // The interval must be exceeded, while the count need only be reached. With an interval of 30,
    // a frequency of 3, 40 seconds elapsed and 2 requests, OR lets the ad through and AND does
    // not.
    const bool timeOk = elapsed > static_cast<double>(OrvRemoteConfig::InterstitialTimeInterval);
    const bool countOk = InterstitialPassCount >= OrvRemoteConfig::InterstitialFrequency;
    switch (OrvRemoteConfig::InterstitialDependency) {
        case AdDependency::AND:
            return timeOk && countOk;
        case AdDependency::OR:
            return timeOk || countOk;
    }
    return false;  // a stored dependency that is neither
}

namespace {
void Tell(const char* what, const std::string& placement, bool pending) {
    if (Ads::Observer) Ads::Observer(what, placement, pending);
}
}  // namespace

void Ads::ShowInterstitialAd(const std::string& placement, CallBack interstitialCallBack) {
    if (!OrvRemoteConfig::AdsEnabled) return;
    // Counted before the pacing is asked, so a request includes itself: with a frequency of 3 the
    // third one meets the count. Refused requests count too.
    InterstitialPassCount += 1;
    engine::AdNetwork* network = Network();
    // An ad already on screen keeps its placement and callback: the network would refuse the
    // new one, and that refusal must not resume the game under the ad that still shows.
    const bool allowed =
        InterstitialAllowed(Rt().GetTime().unscaledTime) &&
        SuccessUI::CurrentLoadedLevel >= OrvRemoteConfig::InterstitialFirstShowAt &&
        !(network && network->IsShowing());
    Tell("interstitial request", placement, allowed);
    // A refused interstitial drops its callback without calling it, unlike a refused rewarded ad,
    // whose callback gets false.
    if (!allowed) return;
    // Stored before the network is asked, so that a report made during that call would already
    // find them.
    InterstitialCallBack = std::move(interstitialCallBack);
    LastPlacement = placement;
    if (network) network->ShowInterstitial(placement);
}

// Neither the pacing nor the AdsEnabled switch applies here; only an ad already showing refuses
// the request.
void Ads::ShowRewardedAd(const std::string& placement, CallBack rewardedCallBack) {
    engine::AdNetwork* network = Network();
    if (network && network->IsShowing()) {
        // Refused while another ad shows; the pending ad keeps its callback.
        Tell("rewarded request", placement, false);
        if (rewardedCallBack) rewardedCallBack(false);
        return;
    }
    Tell("rewarded request", placement, true);
    RewardedCallBack = std::move(rewardedCallBack);
    LastPlacement = placement;
    if (network) network->ShowRewarded(placement);
}

void Ads::ResetInterstitialQueue() {
    // Takes unscaled time, the same clock ShowInterstitialAd passes to the pacing, since StopGame
    // sets the time scale to 0.
    InterstitialLastShown = Rt().GetTime().unscaledTime;
    InterstitialPassCount = 0;
}

void Ads::StopGame() {
    engine::Runtime& rt = Rt();
    rt.GetPlatform().Volume().Set(0.0f);
    rt.GetTime().scale = 0.0f;
    Events::InvokeEvent(EventName::AdGameStop, engine::Arg());
}

void Ads::ResumeGame() {
    engine::Runtime& rt = Rt();
    // The scale becomes 1 whatever it was before the ad. The volume comes back only when the sound
    // setting is on, so a muted game stays muted.
    rt.GetTime().scale = 1.0f;
    if (GameLoop::SoundEnabled()) rt.GetPlatform().Volume().Set(1.0f);
    Events::InvokeEvent(EventName::AdGameResume, engine::Arg());
}

void Ads::RaiseWithPlacement(EventName name) {
    Events::InvokeEvent(name, LastPlacement ? engine::Arg(*LastPlacement) : engine::Arg());
}

// The game is stopped when an ad begins to show, so nothing of the level runs under it.
void Ads::OnInterstitialDisplay() {
    Tell("InterstitialDisplay", LastPlacement.value_or(""), false);
    StopGame();
    RaiseWithPlacement(EventName::AdShown_INTERSTITIAL);
}

// The game runs again before the callback does, so the callback may act on a live level. A
// completed interstitial restarts both the time and the count.
void Ads::OnInterstitialClose() {
    Tell("InterstitialClose", LastPlacement.value_or(""), false);
    ResumeGame();
    if (InterstitialCallBack) InterstitialCallBack(true);
    ResetInterstitialQueue();
    RaiseWithPlacement(EventName::AdSuccess_INTERSTITIAL);
}

// The pacing state is left as it is, so the next request can pass at once. No bus event is raised.
void Ads::OnInterstitialFail() {
    Tell("InterstitialFail", LastPlacement.value_or(""), false);
    ResumeGame();
    if (InterstitialCallBack) InterstitialCallBack(false);
}

void Ads::OnRewardedDisplay() {
    Tell("RewardedDisplay", LastPlacement.value_or(""), false);
    StopGame();
    RaiseWithPlacement(EventName::AdShown_REWARDED);
}

void Ads::OnRewardedSuccess() {
    Tell("RewardedSuccess", LastPlacement.value_or(""), false);
    ResumeGame();
    if (RewardedCallBack) RewardedCallBack(true);
    if (OrvRemoteConfig::InterstitialResetOnRewardedShow) {
        ResetInterstitialQueue();
        // One below the usual 0, so a rewarded ad costs one request more: with a frequency of 3
        // the count is met by the fourth request, not the third.
        InterstitialPassCount = -1;
    }
    RaiseWithPlacement(EventName::AdSuccess_REWARDED);
}

void Ads::OnRewardedFailed() {
    Tell("RewardedFailed", LastPlacement.value_or(""), false);
    RewardedNotShown();
}

// The common end of failed and cancelled rewarded ads; listeners on the bus get the same event for
// both.
void Ads::RewardedNotShown() {
    ResumeGame();
    if (RewardedCallBack) RewardedCallBack(false);
    RaiseWithPlacement(EventName::AdFail_REWARDED);
}

void Ads::OnRewardedCancelled() {
    Tell("RewardedCancelled", LastPlacement.value_or(""), false);
    RewardedNotShown();
}

void Ads::SetAdEvents() {
    // Does nothing without a network, so one connected after OnStart needs this called again.
    if (engine::AdNetwork* network = Network()) network->SetListener(this);
}

void Ads::OnStart() {
    // Nothing here clears the flag when the first instance goes, so a later one still destroys
    // itself.
    if (isConstructed) {
        GetRuntime().Destroy(this);
        return;
    }
    isConstructed = true;
    instance = this;
    SetAdEvents();
}

void Ads::OnDestroyed() {
    // A duplicate passes through here too and must not disconnect the first instance. The listener
    // is cleared only if it is this object, so the network keeps no pointer to a destroyed
    // component and another listener is left in place.
    if (instance == this) {
        instance = nullptr;
        if (engine::AdNetwork* network = Network(); network && network->Listener() == this)
            network->SetListener(nullptr);
    }
    ScriptBase::OnDestroyed();
}

}  // namespace game
