/*
 * Runs a timing meter: a value that touches set moving, normally between 0 and 1, and that is
 * reported once it has come to rest. One task in moveTask_ changes the value, and completion
 * callbacks chain its laps or hand over to the decrease. Stopping starts a second task that lowers
 * the shared dynamicSpeed_, which the move reads again each frame. When that speed reaches 0,
 * Decide ends the move and sends the value to the listeners and the event bus. Startover then
 * prepares the next round.
 */
#include "framework/TapTiming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/runtime/Runtime.h"
#include "framework/Events.h"

namespace OrvGameBase {

namespace {
// Speed of a push in RepetitiveTap: a 0.2 s move.
constexpr float kPushSpeed = 5.0f;
// Share of stopTime that is always waited after a push; the rest shrinks as the value rises.
constexpr float kStopWaitFixed = 0.3f;
constexpr float kStopWaitByValue = 0.7f;
}  // namespace

// Turns seconds into progress per second: 0.2 s gives 5. Zero, negative and NaN durations give
// infinity, which the move and glide tasks treat as finishing in one step.
float TapTiming::DurationToSpeed(float duration) {
    if (!(duration > 0.0f)) return INFINITY;
    return 1.0f / duration;
}

float TapTiming::FrameTime() const {
    return GetTime().frameTime;
}

// RepetitiveTap and HoldAndRelease subscribe nothing here, so their input waits for ActivateInput
// or Startover. onInitialize comes last, when a SingleTap movement has already been started.
void TapTiming::OnEnabled() {
    switch (tapType) {
        case TapType::Custom:
            if (autoActivateInput) ActivateInput();
            break;
        case TapType::SingleTap:
            if (autoActivateInput) ActivateInput();
            MovementStart(lapDuration, nullptr, 0.0f);
            break;
        default:
            break;
    }
    onInitialize.Invoke(*this);
}

void TapTiming::OnFrame() {
    onUpdateEvent.Invoke(currentValue_);
}

void TapTiming::OnDisabled() {
    ScriptBase::OnDisabled();
    CancelCallLater("AutoStop");
}

void TapTiming::ActivateInput() {
    if (customInput || InputActive()) return;
    AddEvent(EventName::TouchBegin, ORV_LISTENER(&TapTiming::TouchBegin));
    AddEvent(EventName::TouchHold, ORV_LISTENER(&TapTiming::TouchHold));
    AddEvent(EventName::TouchEnd, ORV_LISTENER(&TapTiming::TouchEnd));
}

void TapTiming::DeactivateInput() {
    if (customInput) return;
    RemoveEvent(EventName::TouchBegin, ORV_LISTENER(&TapTiming::TouchBegin));
    RemoveEvent(EventName::TouchHold, ORV_LISTENER(&TapTiming::TouchHold));
    RemoveEvent(EventName::TouchEnd, ORV_LISTENER(&TapTiming::TouchEnd));
}

// Looks for the TouchEnd subscription alone, because the three touch events are added and removed
// together. A listener made afresh compares equal to the subscribed one, and this check keeps
// ActivateInput from subscribing twice.
bool TapTiming::InputActive() const {
    auto* self = const_cast<TapTiming*>(this);  // a listener names its target; nothing changes
    const EventRegistry end{EventName::TouchEnd, ORV_LISTENER_OF(self, &TapTiming::TouchEnd)};
    return std::find(eventList.begin(), eventList.end(), end) != eventList.end();
}

void TapTiming::TouchBegin(const engine::Arg&) {
    if (tapType == TapType::RepetitiveTap) {
        const float before = currentValue_;
        // Each push covers a share of the remaining distance: from 0.5 with movePercent 0.5 it
        // aims at 0.75.
        MoveForward((1.0f - before) * movePercent, kPushSpeed, [this] { AutoDecrease(); });
        // Every push restarts the countdown to AutoStop. The wait shrinks as the value rises: with
        // stopTime 1 it is 1 s from 0, 0.65 s from 0.5 and 0.3 s from 1.
        CancelCallLater("AutoStop");
        CallLater("AutoStop",
                  stopTime * kStopWaitFixed + (1.0f - before) * stopTime * kStopWaitByValue);
    } else if (tapType == TapType::HoldAndRelease) {
        MovementStart(movementDuration, nullptr, 0.0f);
    }
}

void TapTiming::TouchHold(const engine::Arg&) {}

void TapTiming::TouchEnd(const engine::Arg&) {
    // RepetitiveTap is left out because lifting the finger between pushes must not end the round;
    // AutoStop does that.
    if (tapType == TapType::SingleTap || tapType == TapType::HoldAndRelease ||
        tapType == TapType::Custom) {
        Stop(DurationToSpeed(stopDuration), nullptr);
    }
}

void TapTiming::TouchEndCustomCall() {
    TouchEnd(engine::Arg());
}

void TapTiming::MovementStart(float lap, const Callback&, float startFrom) {
    StopMove();
    lapDuration = lap;
    currentValue_ = startFrom;
    onStartEvent.Invoke(startFrom);
    AutoMoveForward();
}

void TapTiming::AutoMoveForward() {
    StopMove();
    StartMove(1.0f, DurationToSpeed(lapDuration), nullptr, nullptr, [this] { AutoMoveBackward(); });
}

void TapTiming::AutoMoveBackward() {
    // Other tap types swing back and forth between 1 and 0. For HoldAndRelease, OneShot rests at 1
    // until the touch ends, Startover jumps to 0 and climbs again, and any other loop type swings
    // too.
    if (tapType == TapType::HoldAndRelease) {
        if (loopType == LoopType::OneShot) return;
        if (loopType == LoopType::Startover) {
            currentValue_ = 0.0f;
            AutoMoveForward();
            return;
        }
    }
    StopMove();
    StartMove(0.0f, DurationToSpeed(lapDuration), nullptr, nullptr, [this] { AutoMoveForward(); });
}

void TapTiming::MoveForward(float amount, float speed, Callback onComplete) {
    StopMove();
    StartMove(std::min(currentValue_ + amount, 1.0f), speed, nullptr, nullptr,
              std::move(onComplete));
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::SoftImpact,
                          GetTime().unscaledTime);
}

void TapTiming::MoveBackward(float amount, float speed, Callback onComplete) {
    StopMove();
    StartMove(std::max(currentValue_ + amount, 0.0f), speed, nullptr, nullptr,
              std::move(onComplete));
}

void TapTiming::AutoDecrease() {
    StopMove();
    moveTask_ = StartTask(DecreaseTask());
}

void TapTiming::AutoStop() {
    Stop(DurationToSpeed(stopDuration), nullptr);
}

void TapTiming::Stop(float stopSpeed, Callback onStop) {
    DeactivateInput();
    // While a glide runs, a further Stop is ignored and its onStop is dropped, so one round is not
    // decided twice.
    if (!IsLive() || stopTask_.IsRunning()) return;
    stopTask_ = StartTask(GlideTask(stopSpeed, std::move(onStop)));
}

void TapTiming::CustomValueSet(float value) {
    if (tapType != TapType::Custom) return;
    currentValue_ = value;
    onMoveUpdateEvent.Invoke(currentValue_);
}

void TapTiming::Startover() {
    DeactivateInput();
    // A glide still running belongs to the round that is being replaced: its decision would
    // end the new round at once.
    StopTask(stopTask_);
    currentValue_ = 0.0f;
    onStartOver.Invoke(0.0f);
    ActivateInput();
    isWaitingInput = true;
}

void TapTiming::AddCustomDecisionCompleteEvent(FloatEvent::Callback listener) {
    customDecisionComplete.AddListener(std::move(listener));
}

void TapTiming::SetCustomDecisionCompleteEvent(const FloatEvent& event) {
    customDecisionComplete = event;
}

void TapTiming::StopMove() {
    StopTask(moveTask_);
}

void TapTiming::StartMove(float target, float speed, Callback onStart, Callback onUpdate,
                          Callback onComplete) {
    moveTask_ = StartTask(
        MoveTask(target, speed, std::move(onStart), std::move(onUpdate), std::move(onComplete)));
}

engine::TimedTask TapTiming::MoveTask(float target, float speed, Callback onStart,
                                      Callback onUpdate, Callback onComplete) {
    if (onStart) onStart();
    onMoveBeginEvent.Invoke(currentValue_);
    // Read after the callbacks above, so a value they set becomes the starting point. If it
    // already equals the target, the loop is skipped and the move completes without waiting for a
    // frame.
    const float begin = currentValue_;
    float progress = 0.0f;
    const bool forward = begin <= target;
    // The speed applies to progress, not to distance: at 5 a push takes 0.2 s however far it goes.
    // GlideTask lowers this field while the move runs.
    dynamicSpeed_ = speed;
    while ((forward && currentValue_ < target) || (!forward && currentValue_ > target)) {
        co_await engine::EndOfFrame();
        // An instant move (zero duration) completes in one step whatever the frame time,
        // rather than multiplying 0 by infinity.
        const float step = std::isinf(dynamicSpeed_) ? 1.0f : FrameTime() * dynamicSpeed_;
        progress = std::min(progress + step, 1.0f);
        // The clamp keeps a curve that overshoots from carrying the value past either end of the
        // move.
        const float e = std::clamp(Easings::Ease(progress, easingType), 0.0f, 1.0f);
        currentValue_ = begin + (target - begin) * e;
        if (onUpdate) onUpdate();
        onMoveUpdateEvent.Invoke(currentValue_);
        if (progress >= 1.0f) break;  // a curve that ends a hair short still ends
    }
    currentValue_ = target;
    if (onComplete) onComplete();
    onMoveEndEvent.Invoke(currentValue_);
}

engine::TimedTask TapTiming::DecreaseTask() {
    // Here dynamicSpeed_ is only a switch: the loop ends once a glide has brought it to 0, and the
    // rate of fall ignores it. A value at 0 stays there and still raises onDecrease each frame.
    while (dynamicSpeed_ > 0.0f && currentValue_ >= 0.0f) {
        // The fall quickens as the value drops: with decreaseSpeed 0.4 it loses 0.1 per second at
        // 0.75 and 0.3 at 0.25. At exactly 1 it does not fall.
        currentValue_ =
            std::max(currentValue_ - FrameTime() * decreaseSpeed * (1.0f - currentValue_), 0.0f);
        onDecrease.Invoke(currentValue_);
        co_await engine::EndOfFrame();
    }
}

engine::TimedTask TapTiming::GlideTask(float stopSpeed, Callback onStop) {
    // Each step is computed from this starting speed, so a lap that turns during the glide and
    // sets dynamicSpeed_ back to full is overruled by the next step. If the speed is already 0,
    // the decision follows at once.
    const float startSpeed = dynamicSpeed_;
    float t = 0.0f;
    while (dynamicSpeed_ > 0.0f) {
        t = std::min(t + (std::isinf(stopSpeed) ? 1.0f : FrameTime() * stopSpeed), 1.0f);
        // At the end the speed is set to 0 outright: 1 - sin(pi/2) in floats may be a hair
        // above 0, which would keep the glide going for ever.
        dynamicSpeed_ = t >= 1.0f ? 0.0f : startSpeed * (1.0f - std::sin(t * Easings::kPi * 0.5f));
        co_await engine::EndOfFrame();
    }
    Decide(onStop);
}

void TapTiming::Decide(const Callback& onStop) {
    // The move is stopped first: a listener that starts the next round keeps its new move.
    StopMove();
    isWaitingInput = false;
    if (onStop) onStop();
    // Copied before the listeners run, so that all of them get this round's result even if one
    // calls Startover, which sets currentValue_ to 0.
    const float value = currentValue_;
    onDecisionComplete.Invoke(value);
    customDecisionComplete.InvokeOnce(value);
    Events::InvokeEvent(EventName::TapTimingDecisionComplete, engine::Arg(value));
    engine::Haptics::Play(GetRuntime().GetPlatform(), engine::HapticPattern::HeavyImpact,
                          GetTime().unscaledTime);
}

}  // namespace OrvGameBase
