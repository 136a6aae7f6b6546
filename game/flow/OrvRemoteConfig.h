#pragma once
// OrvRemoteConfig: the tuning values the publisher can change without a new build (game speed,
// custom camera set-up; ad, notification and review settings). The values are process-wide
// statics: built-in defaults, then the stored values of the last run, then whatever the
// publisher's SDK delivers, which is stored again and announced with ConfigFetched.
//
// First wins: a second instance destroys itself when it starts. It lives on the persistent
// "Orv Extensions" object made by the game loop.
#include <optional>
#include <string>

#include "framework/ScriptBase.h"

namespace game {

class OrvRemoteConfig : public OrvGameBase::ScriptBase {
public:
    enum class AdDependency : int { AND = 0, OR = 1 };

    static int InterstitialTimeInterval;
    static int InterstitialFrequency;
    static AdDependency InterstitialDependency;
    static int InterstitialFirstShowAt;
    static bool InterstitialResetOnRewardedShow;
    static bool AdsEnabled;
    static bool ReviewMode;
    static int RequestReviewLevel;
    static bool SendNotification1Day;
    static float GlobalGameSpeed;
    // The delivered game speeds that are applied; others keep 1.
    static constexpr float kMinGameSpeed = 0.5f;
    static constexpr float kMaxGameSpeed = 3.0f;
    static bool UseCustomVirtualCam;
    // No value when the SDK did not deliver one; stored as an empty string.
    static std::optional<std::string> VirtualCamAngles;
    static std::optional<std::string> VirtualCamOffset;
    static std::optional<std::string> VirtualCamOtherValues;

    static void LoadConfig();
    static void SaveConfig();
    void ApplyPelkoConfig();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;

private:
    static bool isConstructed;
    // Registers the statics above with the run's state (framework/RunState.h).
    static const bool runStateOwned;
    bool isFirst_ = false;
    int listenerId_ = 0;
};

}  // namespace game
