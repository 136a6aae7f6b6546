#include "framework/FrameworkTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"
#include "framework/Easings.h"
#include "framework/EventName.h"
#include "framework/ScriptBase.h"
#include "framework/StateBase.h"
#include "framework/TimeControl.h"
#include "framework/TimeController.h"
#include "framework/TouchController.h"

namespace OrvGameBase {

void RegisterFrameworkTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    auto& r = engine::TypeRegistry::Get();

    std::vector<std::pair<std::string, int>> eventNames;
    for (const EventNameEntry& e : AllEventNames()) {
        eventNames.emplace_back(e.text, static_cast<int>(e.name));
    }
    r.RegisterEnum<EventName>("EventName", std::move(eventNames));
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
    r.Register<TouchController>("TouchController")
        .Base<ScriptBase>()
        .Method("TouchBegin", &TouchController::TouchBegin)
        .Method("TouchHold", &TouchController::TouchHold)
        .Method("TouchEnd", &TouchController::TouchEnd);
    r.RegisterEnum<TimeControl::ControlType>(
        "ControlType", {{"StartIfNotWorking", 0}, {"AddToQueue", 1}, {"Immediate", 2}});
    r.Register<TimeController>("TimeController")
        .Base<ScriptBase>()
        .Field("soundEffectMixerGroup", &TimeController::soundEffectMixerGroup)
        .Field("musicMixerGroup", &TimeController::musicMixerGroup)
        .Method("StopAll", &TimeController::StopAll)
        .Method("ResetMixers", &TimeController::ResetMixers);
}

}  // namespace OrvGameBase
