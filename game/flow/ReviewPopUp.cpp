/*
 * Gates the store review request behind the remote level, the stored flag and review mode, all in
 * static code that needs no instance; the component itself only publishes and withdraws its
 * pointer.
 */
#include "game/flow/ReviewPopUp.h"

#include "engine/platform/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/services/ReviewPrompt.h"
#include "framework/RunState.h"
#include "game/flow/OrvRemoteConfig.h"

namespace game {

ReviewPopUp* ReviewPopUp::_Instance = nullptr;

namespace {
using OrvGameBase::RunState;
[[maybe_unused]] const bool kRunState[] = {
    RunState::Owns("ReviewPopUp::_Instance", ReviewPopUp::_Instance, nullptr),
};
}  // namespace

bool ReviewPopUp::IsReviewPopUpShown() {
    return engine::Runtime::Active().Prefs().GetInt("IsReviewPopUpShown", 0) == 1;
}

void ReviewPopUp::SetIsReviewPopUpShown(bool value) {
    engine::Runtime::Active().Prefs().SetInt("IsReviewPopUpShown", value ? 1 : 0);
}

void ReviewPopUp::AskReview(int currentLevel) {
    // The built-in level is the largest int, so no ordinary level passes until that value is
    // lowered.
    if (currentLevel < OrvRemoteConfig::RequestReviewLevel) return;
    if (IsReviewPopUpShown() || OrvRemoteConfig::ReviewMode) return;
    // Stored before the request, so a process stopped in between does not ask again.
    SetIsReviewPopUpShown(true);
    engine::Runtime& rt = engine::Runtime::Active();
    rt.Service<engine::ReviewPrompt>().RequestReview(rt.GetTime().unscaledTime);
}

void ReviewPopUp::OnCreate() {
    _Instance = this;
}

void ReviewPopUp::OnDestroyed() {
    if (_Instance == this) _Instance = nullptr;
}

}  // namespace game
