/*
 * Listens to level and ad events on the bus and reports them to the analytics service, and for
 * ordinary levels to the publisher's SDK as well. LogLevelStart stores the level and bonus
 * numbers, and the success and fail reports reuse them, so a start has to come first for their
 * names to fit. Ad reports carry the last stage number and the placement taken from the event.
 */
#include "game/flow/Analytics.h"

#include <cstdio>
#include <cstdlib>

#include "engine/runtime/Runtime.h"
#include "engine/services/GameAnalytics.h"
#include "engine/services/PublisherSdk.h"
#include "framework/EventName.h"
#include "framework/RunState.h"
#include "game/flow/GameLoop.h"

namespace game {

using engine::AdAction;
using engine::AdType;
using engine::Arg;
using engine::ProgressionStatus;
using OrvGameBase::EventName;

int Analytics::activeLevel = 0;
int Analytics::activeStage = 0;
int Analytics::activeBonus = 0;
bool Analytics::isConstructed = false;
// The initialiser exists for its side effect: it registers each static together with its starting
// value.
const bool Analytics::runStateOwned = [] {
    using OrvGameBase::RunState;
    RunState::Owns("Analytics::activeLevel", activeLevel, 0);
    RunState::Owns("Analytics::activeStage", activeStage, 0);
    RunState::Owns("Analytics::activeBonus", activeBonus, 0);
    RunState::Owns("Analytics::isConstructed", isConstructed, false);
    return true;
}();

namespace {

// Decimal, zero-padded to at least `digits` digits, a minus sign in front of the padding.
std::string Padded(long long value, int digits) {
    char buf[32];
    // The sign is printed apart so that the width counts digits only: -5 with 5 digits gives
    // "-00005", where a plain zero-padded width would give "-0005". As the value is widened to
    // long long, even the lowest int has a magnitude that llabs can return.
    std::snprintf(buf, sizeof buf, "%s%0*lld", value < 0 ? "-" : "", digits, std::llabs(value));
    return buf;
}

engine::GameAnalytics& Service(engine::Runtime& rt) {
    return rt.Service<engine::GameAnalytics>();
}

}  // namespace

std::string Analytics::GetLevelNumber(int level) {
    return Padded(level, 5);
}

std::string Analytics::GetLevelString(int level) {
    return "level_" + GetLevelNumber(level);
}

std::string Analytics::GetLevelString3Digits() {
    // Three digits are a minimum, not a limit: level 1234 gives "level_1234".
    return "level_" + Padded(activeLevel, 3);
}

std::string Analytics::GetStageString() {
    return "stage_" + std::to_string(activeStage);
}

int Analytics::GetCombinedLevelNumber() {
    // Level 7 with stage 2 gives 7002. The number is unique only while stages stay below 1000. It
    // uses the stored level, not `activeLevel`.
    return GameLoop::Level() * 1000 + activeStage;
}

std::string Analytics::PlacementOf(const Arg& obj) {
    // Ads raises its events with an empty argument when no placement is known; those are reported
    // as "undefined".
    if (auto s = obj.As<std::string>()) return *s;
    return "undefined";
}

void Analytics::OnCreate() {
    if (isConstructed) {
        // OnEnabled reads this flag, so a duplicate adds no listeners even if it is enabled after
        // asking to be destroyed. Otherwise each event would be reported twice.
        isDuplicate_ = true;
        GetRuntime().Destroy(this);
        return;
    }
    isConstructed = true;
    Service(GetRuntime()).Initialize();
}

// The LogStage methods are not bound here, and a completed interstitial has no report; only its
// showing does.
void Analytics::OnEnabled() {
    if (isDuplicate_) return;
    AddEvent(EventName::LevelBegin, ORV_LISTENER(&Analytics::LogLevelStart));
    AddEvent(EventName::LevelEnd, ORV_LISTENER(&Analytics::LogLevelSuccess));
    AddEvent(EventName::LevelFail, ORV_LISTENER(&Analytics::LogLevelFail));
    AddEvent(EventName::AdShown_INTERSTITIAL, ORV_LISTENER(&Analytics::LogInsterstitialShown));
    AddEvent(EventName::AdShown_REWARDED, ORV_LISTENER(&Analytics::LogRewardedShown));
    AddEvent(EventName::AdSuccess_REWARDED, ORV_LISTENER(&Analytics::LogRewardedComplete));
    AddEvent(EventName::AdFail_REWARDED, ORV_LISTENER(&Analytics::LogRewardedFail));
}

std::string Analytics::ProgressionName() {
    if (activeBonus > 0) return "bonus_" + GetLevelNumber(activeBonus);
    return GetLevelNumber(activeLevel);
}

// A bonus stage is reported to the game-analytics service under its own name; the publisher
// counts levels only, so it hears nothing of it.
void Analytics::LogLevelStart(const Arg& obj) {
    // LevelBegin always carries the level number; anything else keeps the last one.
    if (auto level = obj.As<int>()) activeLevel = *level;
    activeStage = 0;
    // Fixed at the start, before ProgressionName reads it, so that the end of the run is reported
    // under the same name even if GameLoop has moved on by then.
    activeBonus = GameLoop::InCycleBonus() ? GameLoop::BonusStagesReached() : 0;
    Service(GetRuntime()).ProgressionEvent(ProgressionStatus::Start, ProgressionName());
    if (activeBonus == 0)
        GetRuntime().Service<engine::PublisherSdk>().ReportLevelStarted(activeLevel);
}

// The event's argument is ignored; name and number come from the last LogLevelStart.
void Analytics::LogLevelSuccess(const Arg&) {
    Service(GetRuntime()).ProgressionEvent(ProgressionStatus::Complete, ProgressionName());
    if (activeBonus == 0)
        GetRuntime().Service<engine::PublisherSdk>().ReportLevelCompleted(activeLevel);
}

void Analytics::LogLevelFail(const Arg&) {
    Service(GetRuntime()).ProgressionEvent(ProgressionStatus::Fail, ProgressionName());
    if (activeBonus == 0)
        GetRuntime().Service<engine::PublisherSdk>().ReportLevelFailed(activeLevel);
}

// The padded stage number is "00000" until a stage start has set it.
void Analytics::AdEvent(AdAction action, AdType type, const Arg& obj) {
    Service(GetRuntime())
        .AdEvent(action, type, GetLevelNumber(customStageBasedEventNumber), PlacementOf(obj));
}

void Analytics::LogInsterstitialShown(const Arg& obj) {
    AdEvent(AdAction::Show, AdType::Interstitial, obj);
}

void Analytics::LogRewardedShown(const Arg& obj) {
    AdEvent(AdAction::Show, AdType::RewardedVideo, obj);
}

void Analytics::LogRewardedComplete(const Arg& obj) {
    AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, obj);
}

// Also covers cancelled ads, since Ads raises the same event for a failure and a cancellation.
void Analytics::LogRewardedFail(const Arg& obj) {
    AdEvent(AdAction::FailedShow, AdType::RewardedVideo, obj);
}

void Analytics::LogStageStart(const Arg& obj) {
    // An argument that is no int keeps the previous number. The stage success and fail reports and
    // later ad events use it too; `activeStage` is not touched.
    if (auto stage = obj.As<int>()) customStageBasedEventNumber = *stage;
    Service(GetRuntime())
        .ProgressionEvent(ProgressionStatus::Start, GetLevelNumber(customStageBasedEventNumber));
}

// Relies on the number set by LogStageStart. The publisher's SDK is told nothing of stages.
void Analytics::LogStageSuccess(const Arg&) {
    Service(GetRuntime())
        .ProgressionEvent(ProgressionStatus::Complete, GetLevelNumber(customStageBasedEventNumber));
}

void Analytics::LogStageFail(const Arg&) {
    Service(GetRuntime())
        .ProgressionEvent(ProgressionStatus::Fail, GetLevelNumber(customStageBasedEventNumber));
}

}  // namespace game
