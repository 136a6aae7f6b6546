#pragma once
// TapTiming: the logic of a timing meter. A needle value in 0..1 moves by itself or in answer
// to touches and is stopped by the player; the value it comes to rest at is the decision.
//
//   SingleTap       sweeps 0 -> 1 -> 0 ... from the moment it is enabled; lifting stops it.
//   HoldAndRelease  a touch restarts it at 0 and it sweeps while held (at 1: loopType).
//   RepetitiveTap   each touch pushes it up; it decays between touches and stops by itself
//                   when no touch comes in time.
//   Custom          the owner sets the value (CustomValueSet); lifting stops it.
//   Slider, DoubleSlider  no behaviour.
//
// A stop lowers the speed of the running move to 0 over `stopDuration` along an ease-out sine,
// so the needle glides to rest; then the decision is reported through onDecisionComplete, the
// one-shot listeners of customDecisionComplete (cleared after each decision) and the bus event
// TapTimingDecisionComplete, with a heavy haptic pulse. Touch input is subscribed by
// ActivateInput and released by DeactivateInput (and by a stop).
#include <functional>

#include "engine/core/TimedTask.h"
#include "framework/Easings.h"
#include "framework/FloatEvent.h"
#include "framework/ScriptBase.h"
#include "framework/TapTimingEvent.h"

namespace OrvGameBase {

class TapTiming : public ScriptBase {
public:
    enum class TapType : int {
        SingleTap = 0,
        HoldAndRelease = 1,
        RepetitiveTap = 2,
        Slider = 3,
        DoubleSlider = 4,
        Custom = 5,
    };
    enum class LoopType : int { OneShot = 0, Yoyo = 1, Startover = 2 };
    using Callback = std::function<void()>;

    TapType tapType = TapType::SingleTap;
    Easing easingType = Easing::InOutSine;
    float stopDuration = 0.1f;
    TapTimingEvent onInitialize;
    FloatEvent onDecisionComplete;
    FloatEvent customDecisionComplete;
    FloatEvent onStartEvent;
    FloatEvent onUpdateEvent;
    FloatEvent onMoveBeginEvent;
    FloatEvent onMoveUpdateEvent;
    FloatEvent onMoveEndEvent;
    FloatEvent onDecrease;
    FloatEvent onStartOver;
    float lapDuration = 1.0f;
    float movementDuration = 1.0f;
    LoopType loopType = LoopType::Yoyo;
    float movePercent = 0.12f;
    float decreaseSpeed = 0.1f;
    float stopTime = 0.5f;
    bool customInput = false;
    bool isWaitingInput = false;
    bool autoActivateInput = false;

    void OnEnabled() override;
    void OnFrame() override;
    void OnDisabled() override;

    // Subscribes the touch handlers unless `customInput`. Already subscribed: nothing more
    // (one touch end makes one decision however often input was activated).
    void ActivateInput();
    void DeactivateInput();
    bool InputActive() const;

    void TouchBegin(const engine::Arg& arg);
    void TouchHold(const engine::Arg& arg);
    void TouchEnd(const engine::Arg& arg);
    void TouchEndCustomCall();

    void MovementStart(float lap, const Callback& onStart, float startFrom);
    void AutoMoveForward();
    void AutoMoveBackward();
    void MoveForward(float amount, float speed, Callback onComplete);
    void MoveBackward(float amount, float speed, Callback onComplete);
    void AutoDecrease();
    void AutoStop();
    // Brings the needle to rest and then decides. A stop while one is already gliding is
    // ignored, so one stop makes one decision.
    void Stop(float stopSpeed, Callback onStop);
    void CustomValueSet(float value);
    void Startover();
    void AddCustomDecisionCompleteEvent(FloatEvent::Callback listener);
    void SetCustomDecisionCompleteEvent(const FloatEvent& event);
    // 1 / duration; a duration of 0 or less reads as an instant move (infinite speed).
    static float DurationToSpeed(float duration);

    float CurrentValue() const { return currentValue_; }
    float DynamicSpeed() const { return dynamicSpeed_; }
    bool IsStopping() const { return stopTask_.IsRunning(); }

private:
    void StopMove();
    void StartMove(float target, float speed, Callback onStart, Callback onUpdate,
                   Callback onComplete);
    engine::TimedTask MoveTask(float target, float speed, Callback onStart, Callback onUpdate,
                               Callback onComplete);
    engine::TimedTask DecreaseTask();
    engine::TimedTask GlideTask(float stopSpeed, Callback onStop);
    void Decide(const Callback& onStop);
    float FrameTime() const;

    float currentValue_ = 0.0f;
    float dynamicSpeed_ = 0.0f;
    engine::TaskHandle moveTask_;
    engine::TaskHandle stopTask_;
};

}  // namespace OrvGameBase
