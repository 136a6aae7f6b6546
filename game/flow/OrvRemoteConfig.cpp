#include "game/flow/OrvRemoteConfig.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/PublisherSdk.h"
#include "framework/Events.h"
#include "framework/RunState.h"

namespace game {

int OrvRemoteConfig::InterstitialTimeInterval = 30;
int OrvRemoteConfig::InterstitialFrequency = 1;
OrvRemoteConfig::AdDependency OrvRemoteConfig::InterstitialDependency =
    OrvRemoteConfig::AdDependency::AND;
int OrvRemoteConfig::InterstitialFirstShowAt = 0;
bool OrvRemoteConfig::InterstitialResetOnRewardedShow = true;
bool OrvRemoteConfig::AdsEnabled = true;
bool OrvRemoteConfig::ReviewMode = false;
int OrvRemoteConfig::RequestReviewLevel = 2147483647;
bool OrvRemoteConfig::SendNotification1Day = true;
float OrvRemoteConfig::GlobalGameSpeed = 1.0f;
bool OrvRemoteConfig::UseCustomVirtualCam = false;
std::optional<std::string> OrvRemoteConfig::VirtualCamAngles;
std::optional<std::string> OrvRemoteConfig::VirtualCamOffset;
std::optional<std::string> OrvRemoteConfig::VirtualCamOtherValues;
bool OrvRemoteConfig::isConstructed = false;
const bool OrvRemoteConfig::runStateOwned = [] {
    using OrvGameBase::RunState;
    RunState::Owns("OrvRemoteConfig::InterstitialTimeInterval", InterstitialTimeInterval, 30);
    RunState::Owns("OrvRemoteConfig::InterstitialFrequency", InterstitialFrequency, 1);
    RunState::Owns("OrvRemoteConfig::InterstitialDependency", InterstitialDependency,
                   AdDependency::AND);
    RunState::Owns("OrvRemoteConfig::InterstitialFirstShowAt", InterstitialFirstShowAt, 0);
    RunState::Owns("OrvRemoteConfig::InterstitialResetOnRewardedShow",
                   InterstitialResetOnRewardedShow, true);
    RunState::Owns("OrvRemoteConfig::AdsEnabled", AdsEnabled, true);
    RunState::Owns("OrvRemoteConfig::ReviewMode", ReviewMode, false);
    RunState::Owns("OrvRemoteConfig::RequestReviewLevel", RequestReviewLevel, 2147483647);
    RunState::Owns("OrvRemoteConfig::SendNotification1Day", SendNotification1Day, true);
    RunState::Owns("OrvRemoteConfig::GlobalGameSpeed", GlobalGameSpeed, 1.0f);
    RunState::Owns("OrvRemoteConfig::UseCustomVirtualCam", UseCustomVirtualCam, false);
    RunState::OwnsEmpty("OrvRemoteConfig::VirtualCamAngles", VirtualCamAngles);
    RunState::OwnsEmpty("OrvRemoteConfig::VirtualCamOffset", VirtualCamOffset);
    RunState::OwnsEmpty("OrvRemoteConfig::VirtualCamOtherValues", VirtualCamOtherValues);
    RunState::Owns("OrvRemoteConfig::isConstructed", isConstructed, false);
    return true;
}();

namespace {

engine::PrefsStore& Prefs() {
    return engine::Runtime::Active().Prefs();
}

std::optional<std::string> StoredString(const char* key) {
    std::string s = Prefs().GetString(key, "");
    if (s.empty()) return std::nullopt;
    return s;
}

}  // namespace

void OrvRemoteConfig::LoadConfig() {
    engine::PrefsStore& p = Prefs();
    // The pacing read back within what the game can use: at most a day between interstitials,
    // at most 1000 levels between them, a dependency of 0 or 1, a first level from 0. A value
    // outside (a damaged or tampered store) reads as its default; switches are on only at 1.
    InterstitialTimeInterval = p.GetIntInRange("interstitial_time_interval", 30, 0, 86400);
    InterstitialFrequency = p.GetIntInRange("interstitial_frequency", 1, 0, 1000);
    const int dependency = p.GetIntInRange("interstitial_dependency", 0, 0, 1);
    InterstitialDependency = dependency == 1 ? AdDependency::OR : AdDependency::AND;
    InterstitialFirstShowAt =
        p.GetIntInRange("interstitial_first_show_at", 0, 0, std::numeric_limits<int>::max());
    InterstitialResetOnRewardedShow = p.GetInt("interstitial_reset_on_rewarded_show", 1) == 1;
    AdsEnabled = p.GetInt("ads_enabled", 1) == 1;
    SendNotification1Day = p.GetInt("SendNotification1Day", 1) == 1;
    UseCustomVirtualCam = p.GetInt("UseCustomVirtualCam", 0) == 1;
    VirtualCamAngles = StoredString("VirtualCamAngles");
    VirtualCamOffset = StoredString("VirtualCamOffset");
    VirtualCamOtherValues = StoredString("VirtualCamOtherValues");
}

void OrvRemoteConfig::SaveConfig() {
    engine::PrefsStore& p = Prefs();
    p.SetInt("interstitial_time_interval", InterstitialTimeInterval);
    p.SetInt("interstitial_frequency", InterstitialFrequency);
    p.SetInt("interstitial_dependency", static_cast<int>(InterstitialDependency));
    p.SetInt("interstitial_first_show_at", InterstitialFirstShowAt);
    p.SetInt("interstitial_reset_on_rewarded_show", InterstitialResetOnRewardedShow ? 1 : 0);
    p.SetInt("ads_enabled", AdsEnabled ? 1 : 0);
    p.SetInt("SendNotification1Day", SendNotification1Day ? 1 : 0);
    p.SetFloat("GlobalGameSpeed", GlobalGameSpeed);
    p.SetInt("UseCustomVirtualCam", UseCustomVirtualCam ? 1 : 0);
    p.SetString("VirtualCamAngles", VirtualCamAngles.value_or(""));
    p.SetString("VirtualCamOffset", VirtualCamOffset.value_or(""));
    p.SetString("VirtualCamOtherValues", VirtualCamOtherValues.value_or(""));
}

void OrvRemoteConfig::ApplyPelkoConfig() {
    engine::PublisherSdk& sdk = GetRuntime().Service<engine::PublisherSdk>();
    const float speed = sdk.GetFloat("game_speed", 1.0f);
    // Durations are divided by the speed and motion multiplied by it. Outside a range a player
    // can still play (see docs/reliability.md) the value is treated as not delivered: zero,
    // negative or non-finite values would divide by zero or run the game backwards, a tiny one
    // leaves the runner standing and a huge one carries it past every obstacle in one frame.
    if (std::isfinite(speed) && speed >= kMinGameSpeed && speed <= kMaxGameSpeed) {
        GlobalGameSpeed = speed;
    } else {
        engine::Log::Warning("remote config: game_speed " + std::to_string(speed) + " is outside " +
                             std::to_string(kMinGameSpeed) + " to " +
                             std::to_string(kMaxGameSpeed) + "; keeping 1");
        GlobalGameSpeed = 1.0f;
    }
    UseCustomVirtualCam = sdk.GetBool("custom_camera_use", false);
    VirtualCamAngles = sdk.FindString("custom_camera_angles");
    VirtualCamOffset = sdk.FindString("custom_camera_offset");
    VirtualCamOtherValues = sdk.FindString("custom_camera_values");
    SaveConfig();
    OrvGameBase::Events::InvokeEvent(OrvGameBase::EventName::ConfigFetched, engine::Arg());
}

void OrvRemoteConfig::OnCreate() {
    if (!isConstructed) LoadConfig();
}

void OrvRemoteConfig::OnStart() {
    if (isConstructed) {
        GetRuntime().Destroy(this);
        return;
    }
    isConstructed = true;
    isFirst_ = true;
    engine::PublisherSdk& sdk = GetRuntime().Service<engine::PublisherSdk>();
    // Held outside the bus, so it survives disabling like the SDK's own callback list would;
    // removed when this instance goes.
    listenerId_ = sdk.AddValuesLoadedListener([this] { ApplyPelkoConfig(); });
    if (sdk.IsReady()) ApplyPelkoConfig();
}

void OrvRemoteConfig::OnDestroyed() {
    ScriptBase::OnDestroyed();
    if (!isFirst_) return;
    if (auto* sdk = GetRuntime().FindService<engine::PublisherSdk>())
        sdk->RemoveValuesLoadedListener(listenerId_);
    // The instance of this runtime is gone: a later runtime starts its own.
    isConstructed = false;
}

}  // namespace game
