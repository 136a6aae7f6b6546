/*
 * Enters six flow components into the shared type registry, each under a string name with the
 * base, fields and methods chosen for it. Each Register call starts a chain that adds to that one
 * type. The compiler checks the member pointers but not the strings, so a renamed member fails to
 * build here while a mistyped name does not.
 */
#include "game/flow/FlowTypes.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Reflection.h"
#include "framework/ScriptBase.h"
#include "game/flow/Ads.h"
#include "game/flow/Analytics.h"
#include "game/flow/CommonAudio.h"
#include "game/flow/FrameRateLimiter.h"
#include "game/flow/Notifications.h"
#include "game/flow/ReviewPopUp.h"

namespace game {

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::Get();
    // The display and result handlers are bound as instance methods; the last three entries are
    // static and need no Ads object, hence StaticMethod.
    r.Register<Ads>("Ads")
        .Base<OrvGameBase::ScriptBase>()
        .Method("SetAdEvents", &Ads::SetAdEvents)
        .Method("OnInterstitialDisplay", &Ads::OnInterstitialDisplay)
        .Method("OnInterstitialClose", &Ads::OnInterstitialClose)
        .Method("OnInterstitialFail", &Ads::OnInterstitialFail)
        .Method("OnRewardedDisplay", &Ads::OnRewardedDisplay)
        .Method("OnRewardedSuccess", &Ads::OnRewardedSuccess)
        .Method("OnRewardedFailed", &Ads::OnRewardedFailed)
        .Method("OnRewardedCancelled", &Ads::OnRewardedCancelled)
        .StaticMethod("ResetInterstitialQueue", &Ads::ResetInterstitialQueue)
        .StaticMethod("StopGame", &Ads::StopGame)
        .StaticMethod("ResumeGame", &Ads::ResumeGame);
    r.Register<Analytics>("Analytics")
        .Base<OrvGameBase::ScriptBase>()
        .Field("customStageBasedEventNumber", &Analytics::customStageBasedEventNumber)
        .Method("LogLevelStart", &Analytics::LogLevelStart)
        .Method("LogLevelSuccess", &Analytics::LogLevelSuccess)
        .Method("LogLevelFail", &Analytics::LogLevelFail)
        .Method("LogInsterstitialShown", &Analytics::LogInsterstitialShown)
        .Method("LogRewardedShown", &Analytics::LogRewardedShown)
        .Method("LogRewardedComplete", &Analytics::LogRewardedComplete)
        .Method("LogRewardedFail", &Analytics::LogRewardedFail)
        .Method("LogStageStart", &Analytics::LogStageStart)
        .Method("LogStageSuccess", &Analytics::LogStageSuccess)
        .Method("LogStageFail", &Analytics::LogStageFail);
    // Only the type name is registered; GameLoop adds this component in code, along with Ads,
    // Analytics and Notifications.
    r.Register<ReviewPopUp>("ReviewPopUp");
    r.Register<Notifications>("Notifications")
        .Base<OrvGameBase::ScriptBase>()
        .Method("CancelAllNotifications", &Notifications::CancelAllNotifications);
    // The class derives straight from engine::Component, so no ScriptBase is named. The overloaded
    // PlaySound is left out, and only operations without parameters are listed. The two clip lists
    // that no operation plays stay registered as scene fields.
    r.Register<CommonAudio>("CommonAudio")
        .Field("failSound", &CommonAudio::failSound)
        .Field("successSound", &CommonAudio::successSound)
        .Field("chatBoxSound", &CommonAudio::chatBoxSound)
        .Field("chatBubbleSound", &CommonAudio::chatBubbleSound)
        .Field("chatOptionClickSound", &CommonAudio::chatOptionClickSound)
        .Field("crySound", &CommonAudio::crySound)
        .Field("footSteps", &CommonAudio::footSteps)
        .Field("positiveSound", &CommonAudio::positiveSound)
        .Field("audioSource", &CommonAudio::audioSource)
        .StaticMethod("PlaySuccess", &CommonAudio::PlaySuccess)
        .StaticMethod("PlayFail", &CommonAudio::PlayFail)
        .StaticMethod("PlayPositiveSound", &CommonAudio::PlayPositiveSound)
        .StaticMethod("PlayChatBox", &CommonAudio::PlayChatBox)
        .StaticMethod("PlayChatBubble", &CommonAudio::PlayChatBubble)
        .StaticMethod("PlayChatClick", &CommonAudio::PlayChatClick);
    // Left unset, MaxFrames stays 9999, which is above 60 and so limits nothing.
    r.Register<FrameRateLimiter>("FrameRateLimiter")
        .Field("MaxFrames", &FrameRateLimiter::MaxFrames);
}

}  // namespace game
