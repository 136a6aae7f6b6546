/*
 * Describes the framework's components, events and enumerations to the engine's type registry in a
 * single pass. Each class is entered under a string name with a chain of its base, its fields and
 * its methods, given as member pointers; each enumeration is entered as pairs of text and number.
 * Event names are taken from the shared event table, while the other enumerations are spelled out
 * in place. Enumerations and event types are entered ahead of the tap timing component, and base
 * classes ahead of the classes that name them. A static flag turns repeated calls into no-ops.
 */
#include "framework/FrameworkTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "framework/Easings.h"
#include "framework/EventName.h"
#include "framework/FloatEvent.h"
#include "framework/MultiTouchHandler.h"
#include "framework/SceneCall.h"
#include "framework/ScriptBase.h"
#include "framework/StateBase.h"
#include "framework/TapTiming.h"
#include "framework/TapTimingEvent.h"
#include "framework/TapTimingSuccess.h"
#include "framework/TimeControl.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"
#include "framework/TouchType.h"

namespace OrvGameBase {

void RegisterFrameworkTypes() {
    // Lives for the whole process, so the types are entered once however many callers ask for it.
    // It is a plain bool without a lock, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    // Set before the work rather than after it, so a call arriving while registration is still
    // running returns at once instead of entering everything twice.
    done = true;

    auto& r = engine::TypeRegistry::Get();

    // Built from the event table instead of a second list, so an event added there appears here
    // without an edit. The pairs own their text as std::string and follow declaration order, not
    // numeric order: {"CoinCollected", 5} is followed by {"OtherCurrencyEarned", 31}.
    std::vector<std::pair<std::string, int>> eventNames;
    for (const EventNameEntry& e : AllEventNames()) {
        eventNames.emplace_back(e.text, static_cast<int>(e.name));
    }
    // The vector is given away here and must not be read afterwards. Undefined is part of the
    // list, so -1 is a registered value too.
    r.RegisterEnum<EventName>("EventName", std::move(eventNames));
    // The numbers are cast from the enumerators, so they cannot differ from the header, but the
    // list itself is kept by hand and a new curve needs its own line. The number counts, not the
    // position: InExpo stands fifth and is registered as 17.
    r.RegisterEnum<Easing>("Easing", {
                                         {"Linear", static_cast<int>(Easing::Linear)},
                                         {"InSine", static_cast<int>(Easing::InSine)},
                                         {"OutSine", static_cast<int>(Easing::OutSine)},
                                         {"InOutSine", static_cast<int>(Easing::InOutSine)},
                                         {"InExpo", static_cast<int>(Easing::InExpo)},
                                         {"OutExpo", static_cast<int>(Easing::OutExpo)},
                                         {"InCirc", static_cast<int>(Easing::InCirc)},
                                         {"OutCirc", static_cast<int>(Easing::OutCirc)},
                                         {"InOutCirc", static_cast<int>(Easing::InOutCirc)},
                                         {"OutBack", static_cast<int>(Easing::OutBack)},
                                     });

    // The bases are registered so that game types can declare them with Base<>().
    r.Register<ScriptBase>("ScriptBase").Method("RemoveAllEvents", &ScriptBase::RemoveAllEvents);
    r.Register<StateBase>("StateBase").Method("RemoveAllEvents", &StateBase::RemoveAllEvents);
    // Base<ScriptBase>() refers to a type entered just above; keep bases ahead of the types
    // derived from them. The strings are independent of the C++ identifiers, so renaming a method
    // in code leaves its registered name as it is until the string is changed too.
    r.Register<TouchController>("TouchController")
        .Base<ScriptBase>()
        .Method("TouchBegin", &TouchController::TouchBegin)
        .Method("TouchHold", &TouchController::TouchHold)
        .Method("TouchEnd", &TouchController::TouchEnd);
    // Unlike the easing list, these numbers are written as literals, so nothing ties them to the
    // enumerators: a change to the enumeration has to be repeated here by hand. The name is
    // registered without the enclosing class.
    r.RegisterEnum<TimeControl::ControlType>(
        "ControlType", {{"StartIfNotWorking", 0}, {"AddToQueue", 1}, {"Immediate", 2}});
    r.Register<TimeController>("TimeController")
        .Base<ScriptBase>()
        .Field("soundEffectMixerGroup", &TimeController::soundEffectMixerGroup)
        .Field("musicMixerGroup", &TimeController::musicMixerGroup)
        .Method("StopAll", &TimeController::StopAll)
        .Method("ResetMixers", &TimeController::ResetMixers);
    // Designer-wired events: a list of target + method calls.
    r.Register<SceneCall>("SceneCall")
        .Field("target", &SceneCall::target)
        .Field("method", &SceneCall::method);
    // The scene calls are the registered part of the event. Listeners added by code sit in a
    // private vector and are left out, so they exist only at run time. The element type of the
    // list, SceneCall, is entered right before this.
    r.Register<FloatEvent>("FloatEvent").Field("calls", &FloatEvent::calls);
    r.Register<TapTimingEvent>("TapTimingEvent").Field("calls", &TapTimingEvent::calls);

    // Literal numbers again, and not in order: Hold is 12 and TapAndHoldUpdate is 11, though they
    // stand beside Tap and TapAndHold. Together the fourteen entries cover -1 to 12 without a gap
    // or a repeat, so the next free number upwards is 13. Reordering the lines is harmless,
    // whereas renumbering them changes what a stored number means.
    r.RegisterEnum<TouchType>("TouchType", {{"Defence", -1},
                                            {"FalseInput", 0},
                                            {"Tap", 1},
                                            {"Hold", 12},
                                            {"TapAndHold", 2},
                                            {"TapAndHoldUpdate", 11},
                                            {"SwipeUp", 3},
                                            {"SwipeDown", 4},
                                            {"SwipeRight", 5},
                                            {"SwipeLeft", 6},
                                            {"SwipeUpRight", 7},
                                            {"SwipeUpLeft", 8},
                                            {"SwipeDownRight", 9},
                                            {"SwipeDownLeft", 10}});
    // TouchBegin, TouchHold and TouchEnd are also registered for TouchController and TapTiming.
    // Each entry belongs to its own type and carries that class's member pointer, so the shared
    // names do not mix.
    r.Register<MultiTouchHandler>("MultiTouchHandler")
        .Base<ScriptBase>()
        .Field("activeFinger", &MultiTouchHandler::activeFinger)
        .Field("minSwipeMagnitude", &MultiTouchHandler::minSwipeMagnitude)
        .Field("inputActive", &MultiTouchHandler::inputActive)
        .Method("TouchBegin", &MultiTouchHandler::TouchBegin)
        .Method("TouchHold", &MultiTouchHandler::TouchHold)
        .Method("TouchEnd", &MultiTouchHandler::TouchEnd)
        .Method("ActivateInput", &MultiTouchHandler::ActivateInput)
        .Method("ActivateInvoke", &MultiTouchHandler::ActivateInvoke)
        .Method("DeactivateInput", &MultiTouchHandler::DeactivateInput);

    // Numbered from 0 to 7 in list order, with Perfect at 0, so a larger number is not a better
    // result.
    r.RegisterEnum<TapTimingSuccess>("TapTimingSuccess", {{"Perfect", 0},
                                                          {"Great", 1},
                                                          {"Cool", 2},
                                                          {"Good", 3},
                                                          {"NotBad", 4},
                                                          {"Bad", 5},
                                                          {"Painful", 6},
                                                          {"Weak", 7}});
    r.RegisterEnum<TapTiming::TapType>("TapType", {{"SingleTap", 0},
                                                   {"HoldAndRelease", 1},
                                                   {"RepetitiveTap", 2},
                                                   {"Slider", 3},
                                                   {"DoubleSlider", 4},
                                                   {"Custom", 5}});
    // Registered under a longer name than the nested C++ type, LoopType, so a search for the type
    // by its C++ name alone will miss the string.
    r.RegisterEnum<TapTiming::LoopType>("TapTimingLoopType",
                                        {{"OneShot", 0}, {"Yoyo", 1}, {"Startover", 2}});
    // The largest entry, joining settings, event fields and methods in one chain. A member left
    // out of the chain still works in C++ but is absent from this type's registration, so a new
    // field or method that scenes should reach needs its own line here.
    r.Register<TapTiming>("TapTiming")
        .Base<ScriptBase>()
        .Field("tapType", &TapTiming::tapType)
        .Field("easingType", &TapTiming::easingType)
        .Field("stopDuration", &TapTiming::stopDuration)
        .Field("onInitialize", &TapTiming::onInitialize)
        .Field("onDecisionComplete", &TapTiming::onDecisionComplete)
        .Field("customDecisionComplete", &TapTiming::customDecisionComplete)
        .Field("onStartEvent", &TapTiming::onStartEvent)
        .Field("onUpdateEvent", &TapTiming::onUpdateEvent)
        .Field("onMoveBeginEvent", &TapTiming::onMoveBeginEvent)
        .Field("onMoveUpdateEvent", &TapTiming::onMoveUpdateEvent)
        .Field("onMoveEndEvent", &TapTiming::onMoveEndEvent)
        .Field("onDecrease", &TapTiming::onDecrease)
        .Field("onStartOver", &TapTiming::onStartOver)
        .Field("lapDuration", &TapTiming::lapDuration)
        .Field("movementDuration", &TapTiming::movementDuration)
        .Field("loopType", &TapTiming::loopType)
        .Field("movePercent", &TapTiming::movePercent)
        .Field("decreaseSpeed", &TapTiming::decreaseSpeed)
        .Field("stopTime", &TapTiming::stopTime)
        .Field("customInput", &TapTiming::customInput)
        .Field("isWaitingInput", &TapTiming::isWaitingInput)
        .Field("autoActivateInput", &TapTiming::autoActivateInput)
        .Method("ActivateInput", &TapTiming::ActivateInput)
        .Method("DeactivateInput", &TapTiming::DeactivateInput)
        .Method("TouchBegin", &TapTiming::TouchBegin)
        .Method("TouchHold", &TapTiming::TouchHold)
        .Method("TouchEnd", &TapTiming::TouchEnd)
        .Method("TouchEndCustomCall", &TapTiming::TouchEndCustomCall)
        .Method("AutoMoveForward", &TapTiming::AutoMoveForward)
        .Method("AutoMoveBackward", &TapTiming::AutoMoveBackward)
        .Method("AutoDecrease", &TapTiming::AutoDecrease)
        .Method("AutoStop", &TapTiming::AutoStop)
        .Method("CustomValueSet", &TapTiming::CustomValueSet)
        .Method("Startover", &TapTiming::Startover);
}

}  // namespace OrvGameBase
