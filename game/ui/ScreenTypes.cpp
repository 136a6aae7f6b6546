/*
 * Enters the success screen and the multiplier needle in the engine's type registry, binding their
 * fields and methods to name strings. The strings repeat the C++ member names with one exception:
 * "GetRewarded" leads to GetRewardedFromButton. SuccessUI also uses two of these names as plain
 * strings in its CallLater calls, so a rename has to be made in both places.
 */
#include "engine/core/Reflection.h"
#include "engine/ui/AnchoredRect.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "framework/ScriptBase.h"
#include "game/ui/MultiplierNeedle.h"
#include "game/ui/SuccessUI.h"
#include "game/ui/UiAreaTypes.h"

namespace game {

void RegisterScreenTypes() {
    auto& r = engine::TypeRegistry::Get();
    // The calls chain on one entry, and AtLeast(0) belongs to the field named just before it,
    // uiShowDelay. ShowSuccessUICall and ShowFailUICall are the names SuccessUI passes to
    // CallLater; no compiler check ties those strings to these.
    r.Register<SuccessUI>("SuccessUI")
        .Base<OrvGameBase::ScriptBase>()
        .Field("successObj", &SuccessUI::successObj)
        .Field("failObj", &SuccessUI::failObj)
        .Field("uiShowDelay", &SuccessUI::uiShowDelay)
        .AtLeast(0)
        .Field("tapTimingBar", &SuccessUI::tapTimingBar)
        .Field("getMoreBtn", &SuccessUI::getMoreBtn)
        .Field("tapTimingIndicator", &SuccessUI::tapTimingIndicator)
        .Field("getText", &SuccessUI::getText)
        .Field("rewardedWaitingCoin", &SuccessUI::rewardedWaitingCoin)
        .Field("inGameUI", &SuccessUI::inGameUI)
        .Field("settingsButton", &SuccessUI::settingsButton)
        .Field("arcadeButton", &SuccessUI::arcadeButton)
        .Field("multiplierText", &SuccessUI::multiplierText)
        .Field("coinMultiplyWithSomeGameShit", &SuccessUI::coinMultiplyWithSomeGameShit)
        .Field("waitingCoins", &SuccessUI::waitingCoins)
        .Field("silentSuccess", &SuccessUI::silentSuccess)
        .Field("adSafety", &SuccessUI::adSafety)
        .Field("coinsText", &SuccessUI::coinsText)
        .Field("failText", &SuccessUI::failText)
        .Field("rewindBtn", &SuccessUI::rewindBtn)
        .Field("noAdNote", &SuccessUI::noAdNote)
        .Field("payText", &SuccessUI::payText)
        .Method("ShowSuccessUI", &SuccessUI::ShowSuccessUI)
        .Method("ShowFailUI", &SuccessUI::ShowFailUI)
        .Method("ActivateAdSafety", &SuccessUI::ActivateAdSafety)
        .Method("DeactivateAdSafety", &SuccessUI::DeactivateAdSafety)
        .Method("ShowSuccessUICall", &SuccessUI::ShowSuccessUICall)
        .Method("ShowFailUICall", &SuccessUI::ShowFailUICall)
        .Method("NextLevel", &SuccessUI::NextLevel)
        .Method("Rewind", &SuccessUI::Rewind)
        // Buttons call without an argument; the reward ignores it anyway.
        .Method("GetRewarded", &SuccessUI::GetRewardedFromButton)
        .Method("HideSuccessUI", &SuccessUI::HideSuccessUI)
        .Method("HideSuccessUICustomCall", &SuccessUI::HideSuccessUICustomCall)
        .Method("AdResume", &SuccessUI::AdResume);
    // There is no Base call here, as the needle derives straight from engine::Component, while
    // SuccessUI names ScriptBase. The private swingTime_ is left out, so it begins at its in-class
    // 0.
    r.Register<MultiplierNeedle>("MultiplierNeedle")
        .Field("maxAngle", &MultiplierNeedle::maxAngle)
        .Field("degreesPerSecond", &MultiplierNeedle::degreesPerSecond)
        .Field("radius", &MultiplierNeedle::radius)
        .Field("marker", &MultiplierNeedle::marker)
        .Field("group", &MultiplierNeedle::group);
}

}  // namespace game
