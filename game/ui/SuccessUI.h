#pragma once
// SuccessUI: ends every level on screen. On LevelEnd it pays the level's coin bonus and, after
// a short delay, fades in the success screen (with the get-more multiplier choice and the
// interstitial that follows a won level); on LevelFail it fades in the fail screen. Both hide
// the head-up display and the side buttons and play their haptic pattern and sound. Its
// buttons go on to the next level, replay the level after a rewarded ad (rewind) and take the
// get-more reward after a rewarded ad. While an ad has stopped the game it puts a blocking
// panel above the whole interface.
//
// CurrentLoadedLevel is the number of the level the scene on screen was loaded for; the ad
// pacing reads it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "framework/ScriptBase.h"
#include "game/course/MaskLevelController.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class SuccessUI : public OrvGameBase::ScriptBase {
public:
    engine::Ref<engine::SceneObject> successObj;
    engine::Ref<engine::SceneObject> failObj;
    float uiShowDelay = 0.5f;
    engine::Ref<engine::SceneObject> tapTimingBar;
    engine::Ref<engine::SceneObject> getMoreBtn;
    engine::Ref<engine::SceneObject> tapTimingIndicator;
    engine::Ref<engine::TextLabel> getText;
    int rewardedWaitingCoin = 0;
    engine::Ref<engine::SceneObject> inGameUI;
    engine::Ref<engine::SceneObject> settingsButton;
    engine::Ref<engine::SceneObject> arcadeButton;
    engine::Ref<engine::TextLabel> multiplierText;
    int coinMultiplyWithSomeGameShit = 0;
    int waitingCoins = 0;
    static int CurrentLoadedLevel;
    bool silentSuccess = false;
    engine::Ref<engine::SceneObject> adSafety;
    // Optional: shows the coins the success screen pays ("+12"), and the get-more reward
    // added to them once it was granted.
    engine::Ref<engine::TextLabel> coinsText;
    // Optional: the fail screen's line that names what ended the run.
    engine::Ref<engine::TextLabel> failText;
    // Optional: the replay button (behind a rewarded ad), and the note shown in place of the
    // ad buttons and the multiplier bar when no ad network is connected. Without the note the
    // ad buttons are always shown.
    engine::Ref<engine::SceneObject> rewindBtn;
    engine::Ref<engine::SceneObject> noAdNote;
    // Optional: beside the get-more label, what the choice at the needle pays ("+1,200 coins"),
    // following the needle as the label does.
    engine::Ref<engine::TextLabel> payText;

    // Placement of the rewarded ad behind the get-more reward.
    static constexpr const char* kGetMorePlacement = "get_more";

    // ---- bus handlers ----
    void ShowSuccessUI(const engine::Arg& o);
    void ShowFailUI(const engine::Arg& o);
    void ActivateAdSafety(const engine::Arg& o);
    void DeactivateAdSafety(const engine::Arg& o);

    // ---- delayed steps ----
    void ShowSuccessUICall();
    void ShowFailUICall();

    // ---- the screen's controls ----
    void NextLevel();
    void Rewind();
    void GetRewarded(float val);
    // The same from a button or an event, whatever it carries.
    void GetRewardedFromButton(const engine::Arg&) { GetRewarded(0.0f); }
    void HideSuccessUI(float waitTime);
    void HideSuccessUICustomCall();
    void AdResume();

    // The needle's angle read symmetrically about upright (0-180), and the label and rewarded
    // factor of the band it falls in.
    static float NeedleAngle(float localZDegrees);
    static const char* LabelFor(float angle);
    static int FactorFor(float angle);
    // The coins the get-more reward pays for the band of `angle`.
    int PayFor(float angle) const;
    // A coin amount with its sign and its thousands grouped with commas ("+1,324", "-20").
    static std::string SignedCoins(int coins);
    // What the level end's multiplier pays, as the success screen shows it ("x4 = +1,324").
    static std::string MultiplierLine(int multiplier, int bonus);
    // The fail screen's line for what took the runner's mask to level 0.
    static const char* FailLine(FailCause cause);

    // Told whenever a screen is shown or hidden ("success", "fail", "adSafety"): run reports.
    static std::function<void(const char* screen, bool shown)> ScreenObserver;

    // Whether the get-more reward was added to the coins.
    bool RewardGranted() const { return rewardGranted_ && *rewardGranted_; }

    void OnEnabled() override;
    void OnStart() override;
    void OnFrame() override;

private:
    engine::TimedTask StartUp();
    void ShowScreen(engine::SceneObject* screen, const char* name);
    static void Notify(const char* screen, bool shown);
    void HideInGameUI();
    // Without an ad network, swaps the ad buttons and the bar for the note (when there is one).
    bool ShowAdChoices();
    void UpdateCoinsText(int coins);
    bool ReadNeedle(float& angle);

    // A level ends once: a second LevelEnd or LevelFail of the same scene is ignored, so its
    // bonus is not paid twice and a fail after a win does not replace the success screen.
    bool outcomeTaken_ = false;
    bool rewardRequested_ = false;
    std::shared_ptr<bool> rewardGranted_;
    bool warnedNoGroup_ = false;
    bool warnedNoNeedle_ = false;
    int shownPay_ = -1;  // the amount payText shows; -1: none yet
};

}  // namespace game
