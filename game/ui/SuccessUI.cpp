/*
 * Takes a level's outcome to the screen: the first end or fail event wins, and after uiShowDelay a
 * second call shows the matching screen. The success bonus is worked out at the event, kept in
 * waitingCoins through the delay and credited when the screen appears. While the get-more button
 * is up, the needle's angle is turned into a label and a pay every frame; GetRewarded reads the
 * same angle, locks the button and pays from the ad's callback. Apart from this, a panel covers
 * the time while the game is stopped for an ad.
 */
#include "game/ui/SuccessUI.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "framework/EventName.h"
#include "framework/RunState.h"
#include "game/flow/Ads.h"
#include "game/flow/CommonAudio.h"
#include "game/flow/GameLoop.h"
#include "game/flow/ReviewPopUp.h"

namespace game {

using engine::Arg;
using OrvGameBase::EventName;

// StartUp sets it at the end of the first frame. It is static so that the rewind callback can read
// it after the screen is gone.
int SuccessUI::CurrentLoadedLevel = 0;

namespace {
using OrvGameBase::RunState;
// The array exists for the call in its initializer, which runs during static initialization and
// hands RunState the variable with its value 0. Nothing reads the array itself, hence
// maybe_unused.
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("SuccessUI::CurrentLoadedLevel", SuccessUI::CurrentLoadedLevel, 0),
};
}  // namespace
// Receives a screen's name and whether it is now shown; Notify skips it while it is empty.
std::function<void(const char*, bool)> SuccessUI::ScreenObserver;

namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr const char* kLevelSuccessPlacement = "level_success";
constexpr const char* kRewindPlacement = "rewind";

// Callers multiply in long long first, so a product too large for int stops at the int limits
// instead of overflowing.
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

engine::CanvasGroup* GroupOf(const engine::Ref<engine::SceneObject>& object) {
    engine::SceneObject* o = object.Alive();
    return o ? o->GetComponent<engine::CanvasGroup>() : nullptr;
}

}  // namespace

// ---- the multiplier bands ------------------------------------------------------------------

float SuccessUI::NeedleAngle(float localZDegrees) {
    // Folds the angle into -180 to 180 and drops the sign, so both sides of upright count alike:
    // 350 becomes -10 and then 10, and -370 also ends at 10.
    float a = std::fmod(localZDegrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a > 180.0f) a -= 360.0f;
    return std::fabs(a);
}

// The limits belong to the next band: exactly 6.3 reads "GET x4". FactorFor repeats the same
// limits, and the two must change together or the label will promise something other than the pay.
const char* SuccessUI::LabelFor(float angle) {
    if (angle < 6.3f) return "GET x5";
    if (angle < 13.0f) return "GET x4";
    if (angle < 19.5f) return "GET x3";
    return "GET x2";
}

// Each factor is 100 for every step of the label above x1, so "GET x5" goes with 400 and "GET x2"
// with 100.
int SuccessUI::FactorFor(float angle) {
    if (angle < 6.3f) return 400;
    if (angle < 13.0f) return 300;
    if (angle < 19.5f) return 200;
    return 100;
}

// On false, `angle` is left untouched. OnFrame calls this every frame, so the missing needle is
// logged only once per screen.
bool SuccessUI::ReadNeedle(float& angle) {
    engine::SceneObject* needle = tapTimingIndicator.Alive();
    if (!needle) {
        if (!warnedNoNeedle_) {
            warnedNoNeedle_ = true;
            engine::Log::Error("SuccessUI on '" + Owner()->Name() +
                               "': tapTimingIndicator is not set; the multiplier cannot be read");
        }
        return false;
    }
    angle = NeedleAngle(needle->LocalEuler().z);
    return true;
}

// With a base of 3 and the needle at 10 degrees the factor is 300 and the pay 900.
int SuccessUI::PayFor(float angle) const {
    return ClampToInt(static_cast<long long>(coinMultiplyWithSomeGameShit) * FactorFor(angle));
}

std::string SuccessUI::SignedCoins(int coins) {
    // Thousands grouped with commas, as the coin counters read at a glance.
    const long long magnitude = coins < 0 ? -static_cast<long long>(coins) : coins;
    std::string digits = std::to_string(magnitude);
    // Works from the right so that the positions still to come stay valid: 1234567 first becomes
    // 1234,567 and then 1,234,567.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return (coins < 0 ? "-" : "+") + digits;
}

std::string SuccessUI::MultiplierLine(int multiplier, int bonus) {
    return "x" + std::to_string(multiplier) + " = " + SignedCoins(bonus);
}

const char* SuccessUI::FailLine(FailCause cause) {
    // There is no default label, so a compiler that checks enum switches can point out a cause
    // added without a line. Unknown falls through to the general line below.
    switch (cause) {
        case FailCause::HigherMask:
            return "A higher mask broke yours!";
        case FailCause::Blade:
            return "A blade cut your mask down!";
        case FailCause::Fall:
            return "Your mask fell off the track!";
        case FailCause::Unknown:
            break;
    }
    return "Your mask fell apart!";
}

// ---- lifecycle ------------------------------------------------------------------------------

void SuccessUI::OnEnabled() {
    AddEvent(EventName::LevelEnd, ORV_LISTENER(&SuccessUI::ShowSuccessUI));
    AddEvent(EventName::LevelFail, ORV_LISTENER(&SuccessUI::ShowFailUI));
    AddEvent(EventName::AdGameStop, ORV_LISTENER(&SuccessUI::ActivateAdSafety));
    AddEvent(EventName::AdGameResume, ORV_LISTENER(&SuccessUI::DeactivateAdSafety));
    // The stop event may have been raised before this listener existed, so the stopped clock is
    // checked directly. StartUp repeats the check twice for the same reason.
    if (GetTime().scale == 0.0f) ActivateAdSafety(Arg());
}

void SuccessUI::OnStart() {
    StartTask(StartUp());
}

engine::TimedTask SuccessUI::StartUp() {
    if (GetTime().scale == 0.0f) ActivateAdSafety(Arg());
    // Code running earlier in this frame still sees GameLoop::Rewind as the previous screen left
    // it; it is cleared only after the wait.
    co_await engine::EndOfFrame();
    CurrentLoadedLevel = GameLoop::Level();
    GameLoop::Rewind = false;
    if (GetTime().scale == 0.0f) ActivateAdSafety(Arg());
}

void SuccessUI::OnFrame() {
    engine::SceneObject* button = getMoreBtn.Alive();
    // With the button hidden there is nothing to label, and a missing needle is not reported.
    if (!button || !button->ActiveInScene()) return;
    float angle = 0.0f;
    if (!ReadNeedle(angle)) return;
    if (engine::TextLabel* label = getText.Alive()) label->SetText(LabelFor(angle));
    if (engine::TextLabel* label = payText.Alive()) {
        const int pay = PayFor(angle);
        // The pay changes only when the needle crosses a band, so the text is rebuilt then and not
        // every frame.
        if (pay != shownPay_) {
            shownPay_ = pay;
            label->SetText(SignedCoins(pay) + " coins");
        }
    }
}

// ---- success ---------------------------------------------------------------------------------

void SuccessUI::ShowSuccessUI(const Arg& o) {
    // ShowFailUI shares this flag, so a level that has ended can't fail afterwards, nor the other
    // way round. It is set before the early returns, so silent and UI-less outcomes count too.
    if (outcomeTaken_) return;
    outcomeTaken_ = true;
    ReviewPopUp::AskReview(CurrentLoadedLevel);
    if (silentSuccess) {
        Ads::ShowInterstitialAd(kLevelSuccessPlacement, nullptr);
        return;
    }
    if (GameLoop::PassWithoutUI) return;
    // An event argument that holds no int counts as a multiplier of 1.
    const int m = o.As<int>().value_or(1);
    // With 40 collected coins, a multiplier of 3 gives 2 * 40 = 80; multipliers of 2, 1 or less
    // give 40.
    waitingCoins = ClampToInt(static_cast<long long>(GameLoop::CoinsCollectedInLevel) *
                              std::max(static_cast<long long>(m) - 1, 1LL));
    // A multiplier of 1 or less multiplies nothing: the line stays empty rather than read "x1".
    if (engine::TextLabel* label = multiplierText.Alive())
        label->SetText(m > 1 ? MultiplierLine(m, waitingCoins) : std::string());
    CallLater("ShowSuccessUICall", uiShowDelay);
}

void SuccessUI::ShowSuccessUICall() {
    Ads::ShowInterstitialAd(kLevelSuccessPlacement, nullptr);
    InvokeEvent(EventName::SuccessUIShow, Arg());
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::Success,
                          GetTime().unscaledTime);
    ShowScreen(successObj.Alive(), "success");
    // Without ad choices the button stays null, and the block below cannot switch back on what
    // ShowAdChoices has just hidden.
    engine::SceneObject* button = ShowAdChoices() ? getMoreBtn.Alive() : nullptr;
    if (button) {
        button->SetActive(true);
        if (engine::CanvasGroup* group = button->GetComponent<engine::CanvasGroup>()) {
            // GetRewarded turns this off when the player takes the offer.
            group->interactable = true;
        } else if (!warnedNoGroup_) {
            warnedNoGroup_ = true;
            engine::Log::Error("SuccessUI on '" + Owner()->Name() + "': getMoreBtn '" +
                               button->Name() + "' has no CanvasGroup");
        }
    }
    HideInGameUI();
    if (engine::SceneObject* b = settingsButton.Alive()) b->SetActive(false);
    if (engine::SceneObject* b = arcadeButton.Alive()) b->SetActive(false);
    // Must come before the coins text below, which reads the level's total with this bonus in it.
    GameLoop::AddCoin(waitingCoins, false);
    // The player reads this as what the level won: its pay-outs (bills, sold and worn masks,
    // the tower's score) with the bonus just added, not the bonus alone, which is 0 in a level
    // without single coins.
    UpdateCoinsText(GameLoop::CoinsEarnedInLevel);
    if (CommonAudio::IsActive()) CommonAudio::PlaySuccess();
}

bool SuccessUI::ShowAdChoices() {
    // The offline state needs a note to show: with no noAdNote set, the ad controls stay on even
    // without a network.
    const bool ads = Ads::NetworkConnected() || !noAdNote.Alive();
    if (engine::SceneObject* note = noAdNote.Alive()) note->SetActive(!ads);
    if (engine::SceneObject* b = rewindBtn.Alive()) b->SetActive(ads);
    if (engine::SceneObject* bar = tapTimingBar.Alive()) bar->SetActive(ads);
    if (!ads) {
        // Only hiding is done here; switching the button on is left to the caller.
        if (engine::SceneObject* b = getMoreBtn.Alive()) b->SetActive(false);
    }
    return ads;
}

void SuccessUI::Notify(const char* screen, bool shown) {
    if (ScreenObserver) ScreenObserver(screen, shown);
}

// A screen without a canvas group appears at once. With one, it blocks input from the first moment
// of the fade, while still transparent.
void SuccessUI::ShowScreen(engine::SceneObject* screen, const char* name) {
    if (!screen) return;
    screen->SetActive(true);
    Notify(name, true);
    if (auto* group = screen->GetComponent<engine::CanvasGroup>()) {
        group->alpha = 0.0f;
        group->blocksRaycasts = true;
        GetRuntime().Tweens().Fade(group, 1.0f, kFadeSeconds);
    }
}

void SuccessUI::HideInGameUI() {
    engine::SceneObject* hud = inGameUI.Alive();
    if (!hud) return;
    if (auto* group = hud->GetComponent<engine::CanvasGroup>()) {
        GetRuntime().Tweens().Fade(group, 0.0f, kFadeSeconds);
    } else {
        // Without a group there is no alpha to fade, so the whole object goes.
        hud->SetActive(false);
    }
}

void SuccessUI::UpdateCoinsText(int coins) {
    if (engine::TextLabel* label = coinsText.Alive()) label->SetText("+" + std::to_string(coins));
}

// ---- fail ----------------------------------------------------------------------------------

void SuccessUI::ShowFailUI(const Arg&) {
    if (outcomeTaken_) return;
    outcomeTaken_ = true;
    if (GameLoop::PassWithoutUI) return;
    CallLater("ShowFailUICall", uiShowDelay);
}

void SuccessUI::ShowFailUICall() {
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::Failure,
                          GetTime().unscaledTime);
    // The cause is read now, after the delay, not when the fail event arrived.
    if (engine::TextLabel* label = failText.Alive())
        label->SetText(FailLine(MaskLevelController::PlayerFailCause));
    ShowScreen(failObj.Alive(), "fail");
    HideInGameUI();
    if (engine::SceneObject* b = settingsButton.Alive()) b->SetActive(false);
    if (engine::SceneObject* b = arcadeButton.Alive()) b->SetActive(false);
    if (CommonAudio::IsActive()) CommonAudio::PlayFail();
}

// ---- controls ------------------------------------------------------------------------------

void SuccessUI::NextLevel() {
    GameLoop::LoadLevel();
}

void SuccessUI::Rewind() {
    // The callback may come after this screen is gone: it only uses process-wide values and
    // what the screen ended (a level, or the cycle's bonus stage) as it was asked.
    const bool bonusStage = GameLoop::InCycleBonus();
    Ads::ShowRewardedAd(kRewindPlacement, [bonusStage](bool shown) {
        // If no ad was shown, nothing changes and the fail or success screen stays usable.
        if (!shown) return;
        GameLoop::Rewind = true;
        GameLoop::ReplayStop(CurrentLoadedLevel, bonusStage);
    });
}

void SuccessUI::GetRewarded(float) {
    // One request at a time: the flag is cleared only when the ad reports failure, so after a
    // pay-out the button stays spent.
    if (rewardRequested_) return;
    float angle = 0.0f;
    if (!ReadNeedle(angle)) return;
    // The pay is fixed at the press; the ad's length and later needle movement don't alter it.
    rewardedWaitingCoin = PayFor(angle);
    engine::CanvasGroup* group = GroupOf(getMoreBtn);
    // This also halts a MultiplierNeedle whose `group` is this one, keeping the chosen band in
    // view.
    if (group) group->interactable = false;
    if (engine::SceneObject* bar = tapTimingBar.Alive()) {
        // Two yoyo loops make one pulse: up to 1.15 in 0.15 seconds and back in another 0.15.
        GetRuntime().Tweens().ScaleUniform(bar, 1.15f, 0.15f).SetLoops(2, engine::LoopType::Yoyo);
    }
    rewardRequested_ = true;
    // The reward is paid after the rewarded ad, once, even when the screen is gone by then
    // and however often the network reports.
    auto granted = std::make_shared<bool>(false);
    rewardGranted_ = granted;
    const int amount = rewardedWaitingCoin;
    engine::Ref<SuccessUI> self(this);
    // The amount is captured by value because the screen, and its rewardedWaitingCoin with it, may
    // no longer exist when the ad reports.
    Ads::ShowRewardedAd(kGetMorePlacement, [granted, amount, self](bool shown) {
        SuccessUI* screen = self.Alive();
        if (!shown) {
            // No ad, no reward; the player may try again.
            if (screen && !*granted) {
                // Reached only while nothing has been granted, so a late failure report after the
                // payment can't open the offer again.
                screen->rewardRequested_ = false;
                if (engine::CanvasGroup* g = GroupOf(screen->getMoreBtn)) g->interactable = true;
            }
            return;
        }
        if (*granted) return;
        *granted = true;
        // The coins are credited with or without the screen; only the text update needs it.
        GameLoop::AddCoin(amount, true);
        if (screen) screen->UpdateCoinsText(GameLoop::CoinsEarnedInLevel);
    });
}

void SuccessUI::HideSuccessUI(float waitTime) {
    engine::SceneObject* screen = successObj.Alive();
    if (!screen) return;
    auto* group = screen->GetComponent<engine::CanvasGroup>();
    Notify("success", false);
    if (!group) {
        screen->SetActive(false);
        return;
    }
    // Input is released at once, even while waitTime runs. The object stays active after the fade,
    // merely transparent.
    group->blocksRaycasts = false;
    GetRuntime().Tweens().Fade(group, 0.0f, kFadeSeconds).SetDelay(waitTime);
}

void SuccessUI::HideSuccessUICustomCall() {
    HideSuccessUI(0.2f);
}

void SuccessUI::AdResume() {
    Ads::ResumeGame();
    // If a resume event has already closed the panel, this call finds it inactive and returns
    // without a second notice.
    DeactivateAdSafety(Arg());
}

// ---- ad safety -----------------------------------------------------------------------------

void SuccessUI::ActivateAdSafety(const Arg&) {
    engine::SceneObject* panel = adSafety.Alive();
    if (!panel) return;
    // Several paths may call this during one stop, so the observer hears only of the change from
    // hidden to shown, while the panel is moved to the last place each time.
    const bool wasShown = panel->ActiveSelf();
    panel->SetActive(true);
    panel->MoveToLastSibling();
    if (!wasShown) Notify("adSafety", true);
}

void SuccessUI::DeactivateAdSafety(const Arg&) {
    engine::SceneObject* panel = adSafety.Alive();
    if (!panel || !panel->ActiveSelf()) return;
    panel->SetActive(false);
    Notify("adSafety", false);
}

}  // namespace game
